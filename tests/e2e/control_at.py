#!/usr/bin/python3
# Finds a shown control of the program by the text a screen reader tells for
# it and prints the screen point in its middle ("x y"), so that a script
# clicks it with xdotool as a person would. Exits 1 when none is shown.
#
#   control_at.py <text>            the control named exactly <text>
#   control_at.py --prefix <text>   the first control whose name begins with it
#   control_at.py --role <role> <n> the n-th shown control (from 1) of a role
#                                   ("combo box"), for controls named by their value
#   control_at.py --named <role> <text>  the control of a role named exactly <text>
#   control_at.py --in <window> ...  only inside the window with that title
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAX_DEPTH = 40
WINDOW_ROLES = {"dialog", "frame", "window"}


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


def middle(node):
    rect = node.get_extents(Atspi.CoordType.SCREEN)
    if rect.width > 0 and rect.height > 0:
        print(rect.x + rect.width // 2, rect.y + rect.height // 2)
        return True
    return False


def main():
    args = sys.argv[1:]
    window = None
    if len(args) > 2 and args[0] == "--in":
        window, args = args[1], args[2:]
    if len(args) == 3 and args[0] == "--role":
        role, wanted = args[1], int(args[2])
        test = lambda node, name: node.get_role_name() == role  # noqa: E731
    elif len(args) == 3 and args[0] == "--named":
        wanted = 1
        test = lambda node, name: node.get_role_name() == args[1] and name == args[2]  # noqa: E731
    elif len(args) == 2 and args[0] == "--prefix":
        wanted = 1
        test = lambda node, name: name.startswith(args[1])  # noqa: E731
    elif len(args) == 1:
        wanted = 1
        test = lambda node, name: name == args[0]  # noqa: E731
    else:
        print("usage: control_at.py [--in <window>] [--prefix] <text> | --role <role> <n> | --named <role> <text>",
              file=sys.stderr)
        return 2
    desktop = Atspi.get_desktop(0)
    found = 0
    for a in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(a)
        if app is None or "dayledger" not in (app.get_name() or "").lower():
            continue
        roots = [app]
        if window is not None:
            roots = [n for n in controls(app) if n.get_role_name() in WINDOW_ROLES and n.get_name() == window]
        for node in (n for root in roots for n in controls(root)):
            try:
                name = node.get_name() or ""
                matches = test(node, name)
            except GLib.Error:
                continue
            if matches and shown(node):
                found += 1
                if found == wanted:
                    return 0 if middle(node) else 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
