#!/usr/bin/python3
# Finds a shown control of the program by the text a screen reader tells for
# it and prints the screen point in its middle ("x y"), so that a script
# clicks it with xdotool as a person would. Exits 1 when none is shown.
#
#   control_at.py <text>            the control named exactly <text>
#   control_at.py --prefix <text>   the first control whose name begins with it
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAX_DEPTH = 40


def controls(node, depth=0):
    if node is None or depth > MAX_DEPTH:
        return
    yield node
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        yield from controls(child, depth + 1)


def shown(node):
    try:
        states = node.get_state_set()
        return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)
    except GLib.Error:
        return False


def main():
    args = sys.argv[1:]
    prefix = bool(args) and args[0] == "--prefix"
    if prefix:
        args = args[1:]
    if len(args) != 1:
        print("usage: control_at.py [--prefix] <text>", file=sys.stderr)
        return 2
    wanted = args[0]
    desktop = Atspi.get_desktop(0)
    for a in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(a)
        if app is None or "dayledger" not in (app.get_name() or "").lower():
            continue
        for node in controls(app):
            try:
                name = node.get_name() or ""
            except GLib.Error:
                continue
            matches = name.startswith(wanted) if prefix else name == wanted
            if matches and shown(node):
                rect = node.get_extents(Atspi.CoordType.SCREEN)
                if rect.width > 0 and rect.height > 0:
                    print(rect.x + rect.width // 2, rect.y + rect.height // 2)
                    return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
