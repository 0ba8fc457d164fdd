#!/usr/bin/env bash
# The week overview of the real program, read as a screen reader reads it: it
# opens from the tray menu on the seeded week, a switch made in the tray shows
# in it, and its copy gives the cells it shows. Run under xvfb-run; arguments:
# the program, the store probe and the clipboard reader.
set -u

PROGRAM=$1
PROBE=$2
CLIPBOARD=$3

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log
export TZ=UTC

# Wednesday 11 March 2026, 14:00: Monday, Tuesday and today are seeded.
fake_clock_from "2026-03-11 14:00:00"
faked "$PROBE" seed 300 || fail "cannot seed the store"
faked "$PROBE" seed-week || fail "cannot seed the week"

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"
faked "$PROGRAM" >"$APP_LOG" 2>&1 &
STARTED_PIDS+=("$!")
started_today() { faked "$PROBE" started >/dev/null 2>&1; }
wait_for 30 started_today || fail "the program did not start on the seeded store"
wait_for 30 find_icon || fail "no tray icon"

open_tray_menu || fail "the tray menu did not open"
choose_menu_item "Week Overview..." || fail "no item 'Week Overview...' in the tray menu"
wait_for 15 named_window "Week Overview" || fail "the week overview did not open"

cells() { /usr/bin/python3 "$E2E_DIR/table_cells.py" "Week Overview"; }
row() { cells | grep "^$1"$'\t'; }
has_row() { row "$1" >/dev/null; }
wait_for 15 has_row Coding || fail "the table has no Coding row: $(cells)"
# Monday and Tuesday as seeded; today up to now; the days to come empty.
[[ "$(row Coding)" == "Coding"$'\t'"02 : 00"$'\t'"02 : 00"$'\t'"02 : 00"$'\t\t\t\t\t'"06 : 00" ]] ||
    fail "Coding's row: $(row Coding | cat -A)"
[[ "$(row Отчёт)" == "Отчёт"$'\t'"02 : 00"$'\t'"02 : 00"$'\t'"03 : 0"?$'\t\t\t\t\t'"07 : 0"? ]] ||
    fail "Отчёт's row: $(row Отчёт | cat -A)"
[ "$(cells | wc -l)" -eq 6 ] || fail "the table has $(cells | wc -l) rows: $(cells)"

# A switch made in the tray shows in the open window.
open_tray_menu || fail "the tray menu did not open for the switch"
choose_menu_item "* Technical support" || fail "no item '* Technical support'"
wait_for 10 has_row "Technical support" || fail "the switch did not show: $(cells)"

# Copy gives the cells shown, the header row before them.
click_control --in "Week Overview" "Copy" || fail "no Copy button in the week overview"
copied() { "$CLIPBOARD" | grep -q '^Task'; }
wait_for 10 copied || fail "the clipboard holds: $("$CLIPBOARD")"
diff <("$CLIPBOARD" | tail -n +2) <(cells) >"$WORK/diff" || fail "the copy differs from the table: $(cat "$WORK/diff")"

xdotool key Escape
wait_for 15 no_named_window "Week Overview" || fail "Escape did not close the week overview"
echo "PASS"
