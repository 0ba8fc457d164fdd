#!/usr/bin/python3
# Chooses an item of the program's open popup menu by its text, as a person
# using a screen reader would: presses Down and listens on the accessibility
# bus for the item that gets the highlight, until it is the one named, then
# presses Return. Exits 1 when the menu has no such item (or tells nothing).
#
#   menu_item.py <item text>
#   menu_item.py --checked    chooses nothing: walks the menu once round and
#                             prints the items that carry a check mark
#   menu_item.py --listen     only listens, until ended, so that a program
#                             started afterwards knows from its start that
#                             someone wants these events
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MENU_ITEM_ROLES = {
    Atspi.Role.MENU_ITEM,
    Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.RADIO_MENU_ITEM,
}
# Every item and then some: a menu that wraps round repeats its first item.
MAX_STEPS = 60
EVENT_WAIT_S = 2.0
MAX_MISSES = 5


def listen():
    listener = Atspi.EventListener.new(lambda event: None)
    listener.register("object:state-changed:focused")
    print("listening", flush=True)
    Atspi.event_main()
    return 0


def main():
    if len(sys.argv) != 2:
        print("usage: menu_item.py <item text> | --checked | --listen", file=sys.stderr)
        return 2
    wanted = sys.argv[1]
    highlighted = []
    if wanted == "--listen":
        return listen()

    def on_focus(event):
        try:
            if event.detail1 and event.source.get_role() in MENU_ITEM_ROLES:
                highlighted.append(event.source)
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    context = GLib.MainContext.default()

    def next_highlight():
        count = len(highlighted)
        subprocess.run(["xdotool", "key", "Down"], check=True)
        deadline = time.monotonic() + EVENT_WAIT_S
        while len(highlighted) == count and time.monotonic() < deadline:
            context.iteration(False)
            time.sleep(0.02)
        return highlighted[-1] if len(highlighted) > count else None

    def still_highlighted(item):
        try:
            return item.get_state_set().contains(Atspi.StateType.FOCUSED)
        except GLib.Error:
            return False

    seen = []
    checked = []
    misses = 0
    for _ in range(MAX_STEPS):
        item = next_highlight()
        if item is None:
            # The program may learn of this listener only after the first key.
            misses += 1
            if misses > MAX_MISSES:
                print(f"no highlighted menu item was told after {seen}", file=sys.stderr)
                return 1
            continue
        name = item.get_name()
        if wanted == "--checked":
            try:
                if name not in seen and item.get_state_set().contains(Atspi.StateType.CHECKED):
                    checked.append(name)
            except GLib.Error:
                pass
        # Asked again right before choosing: a late event must not choose.
        elif name == wanted and still_highlighted(item):
            subprocess.run(["xdotool", "key", "Return"], check=True)
            print(f"chose '{name}' after {seen}")
            return 0
        if name in seen:
            if len(seen) > 1 and name == seen[0]:
                break
            continue
        seen.append(name)
    if wanted == "--checked" and seen:
        for name in checked:
            print(name)
        return 0
    print(f"no item '{wanted}' in the menu: {seen}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
