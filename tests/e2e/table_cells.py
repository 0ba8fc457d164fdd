#!/usr/bin/python3
# Prints the cells of the first table in the program's window of the given
# title as a screen reader reads them: one line per row, the cells separated
# by tabs. Exits 1 when there is no such table.
#
#   table_cells.py <window title>
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAX_DEPTH = 10


def find_table(node, depth):
    if node is None or depth > MAX_DEPTH:
        return None
    try:
        if node.get_role() == Atspi.Role.TABLE:
            return node
        for i in range(node.get_child_count()):
            found = find_table(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
    except GLib.Error:
        return None
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: table_cells.py <window title>", file=sys.stderr)
        return 2
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name().lower() != "dayledger":
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or window.get_name() != sys.argv[1]:
                continue
            table = find_table(window, 0)
            if table is None:
                continue
            for row in range(Atspi.Table.get_n_rows(table)):
                cells = []
                for column in range(Atspi.Table.get_n_columns(table)):
                    cell = Atspi.Table.get_accessible_at(table, row, column)
                    cells.append(cell.get_name() if cell is not None else "")
                print("\t".join(cells))
            return 0
    print(f"no table in a window '{sys.argv[1]}'", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
