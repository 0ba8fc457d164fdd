#!/usr/bin/python3
# Prints, one a line, the items of the program's open menus that carry a check
# mark, as a screen reader sees them. Exits 1 when no menu item is showing.
#
#   checked_items.py
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MENU_ITEM_ROLES = {
    Atspi.Role.MENU_ITEM,
    Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.RADIO_MENU_ITEM,
}
MAX_DEPTH = 8


def walk(node, depth, items):
    if node is None or depth > MAX_DEPTH:
        return
    try:
        states = node.get_state_set()
        if node.get_role() in MENU_ITEM_ROLES:
            if states.contains(Atspi.StateType.SHOWING):
                items.append((node.get_name(), states.contains(Atspi.StateType.CHECKED)))
            return
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), depth + 1, items)
    except GLib.Error:
        return


def main():
    desktop = Atspi.get_desktop(0)
    items = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name().lower() == "dayledger":
            walk(app, 0, items)
    if not items:
        print("no menu item is showing", file=sys.stderr)
        return 1
    for name, checked in items:
        if checked:
            print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
