#!/usr/bin/python3
# Prints the screen centre "x y" of the first showing object in the program's
# window of the given title whose accessible name is the text given (and whose
# role is the one given, if any), as a screen reader sees it. Exits 1 when
# there is none.
#
#   ui_object.py <window title> <name> [<role name>]
#   e.g. ui_object.py Dayledger "==> Review" "table cell"
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAX_DEPTH = 12


def find(node, name, role, depth):
    if node is None or depth > MAX_DEPTH:
        return None
    try:
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            return None
        if node.get_name() == name and (role is None or node.get_role_name() == role):
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), name, role, depth + 1)
            if found is not None:
                return found
    except GLib.Error:
        return None
    return None


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: ui_object.py <window title> <name> [<role name>]", file=sys.stderr)
        return 2
    title = sys.argv[1]
    name = sys.argv[2]
    role = sys.argv[3] if len(sys.argv) == 4 else None
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name().lower() != "dayledger":
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or window.get_name() != title:
                continue
            found = find(window, name, role, 0)
            if found is not None:
                box = found.get_extents(Atspi.CoordType.SCREEN)
                print(box.x + box.width // 2, box.y + box.height // 2)
                return 0
    print(f"no showing object '{name}' in '{title}'", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
