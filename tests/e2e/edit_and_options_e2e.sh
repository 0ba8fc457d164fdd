#!/usr/bin/env bash
# Edits one entry of today's log with a double click, then changes the save
# period in "Program Options..." of the tray menu and kills the program at
# once: the store holds both. Controls are found by what a screen reader
# reads on the accessibility bus and used with the mouse and keyboard. Run
# under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

# Not the first launch of the day, and no gap: the window opens quietly.
"$PROBE" seed 300 || fail "cannot seed the store"
NEW_START=$("$PROBE" seed-today)
case $? in
0) ;;
77) echo "SKIP: $NEW_START"; exit 77 ;;
*) fail "cannot seed today's log" ;;
esac

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" -popup >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
wait_for 30 window_shown || fail "the main window did not come up"
wait_for 30 started || fail "the program did not start on the seeded store"

# The centre of a control: "ui_object.py <window> <name> [<role>]" into X and Y.
X=
Y=
locate() {
    local at
    at=$(/usr/bin/python3 "$E2E_DIR/ui_object.py" "$@" 2>/dev/null) || return 1
    read -r X Y <<<"$at"
}
click_on() {
    wait_for 15 locate "$@" || fail "no '$2' in the window '$1'"
    xdotool mousemove --sync "$X" "$Y" click 1
}
titled_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
titled_gone() { ! titled_shown "$1"; }

# Today's second entry, the running one: a double click opens it.
wait_for 15 locate Dayledger "==> Review" "table cell" || fail "no row 'Review' in the work list"
xdotool mousemove --sync "$X" "$Y" click --repeat 2 --delay 80 1
wait_for 15 titled_shown "Editing work task" || fail "a double click did not open the edit dialog"

# One minute earlier: the minute of the start picker stepped down.
click_on "Editing work task" "" "spin button"
xdotool key End Down
# Another task: the last one of the list.
click_on "Editing work task" "" "combo box"
xdotool key End Return
wait_for 15 locate "Editing work task" "* Discussion" "combo box" || fail "the task list did not take 'Discussion'"
click_on "Editing work task" "OK" "push button"
wait_for 15 titled_gone "Editing work task" || fail "the edit dialog did not close on OK"

edited() { [ "$("$PROBE" entry 1)" = "Discussion $NEW_START" ]; }
wait_for 15 edited || fail "today's second entry is '$("$PROBE" entry 1)', not 'Discussion $NEW_START'"

# The options from the tray menu.
[ "$("$PROBE" option SaveTimeType)" = "-1" ] || fail "the save period was stored before the options were changed"
wait_for 30 find_icon || fail "no tray icon"
open_tray_menu || fail "the tray menu did not open"
choose_menu_item "Program Options..." || fail "no item 'Program Options...' in the tray menu"
wait_for 15 titled_shown "Program Options" || fail "the options dialog did not open"
click_on "Program Options" "Every 10 minutes" "radio button"
click_on "Program Options" "OK" "push button"
wait_for 15 titled_gone "Program Options" || fail "the options dialog did not close on OK"

# No exit, no periodic save: killed right after OK.
kill -KILL "$APP_PID"
wait_for 15 ended "$APP_PID" || fail "the program did not end on SIGKILL"
[ "$("$PROBE" option SaveTimeType)" = "1" ] ||
    fail "the store holds SaveTimeType '$("$PROBE" option SaveTimeType)', not 1"
[ "$("$PROBE" entry 1)" = "Discussion $NEW_START" ] || fail "the edited entry did not survive"
echo "PASS"
