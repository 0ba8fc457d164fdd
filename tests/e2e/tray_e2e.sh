#!/usr/bin/env bash
# Drives the real program through its tray icon on a virtual X server with a
# tray host: pick a task from the tray menu by its text, exit through the
# menu, then read the store. Menu items are found by the text the program
# gives them on the accessibility bus. Run under xvfb-run; arguments: the
# program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
TASK_TITLE=Dinner

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

# Not the first launch of the day, and no gap: the program starts quietly in the tray.
"$PROBE" seed 300 || fail "cannot seed the store"

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")

wait_for 30 find_icon || fail "no tray icon"
echo "tray icon $ICON"

open_tray_menu || fail "the tray menu did not open"
choose_menu_item "* $TASK_TITLE" || fail "no item '* $TASK_TITLE' in the tray menu"
wait_for 15 tray_menu_closed || fail "the tray menu did not close after choosing a task"
task_switched() { [ "$("$PROBE" current-task)" = "$TASK_TITLE" ]; }
wait_for 15 task_switched || fail "the current task is '$("$PROBE" current-task)', not '$TASK_TITLE'"

open_tray_menu || fail "the tray menu did not open the second time"
choose_menu_item "Exit" || fail "no item 'Exit' in the tray menu"

wait_for 30 ended "$APP_PID" || fail "the program did not end after Exit"
wait "$APP_PID"
STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the program ended with status $STATUS"

"$PROBE" check "$TASK_TITLE" || fail "the store does not hold what the tray menu did"
echo "PASS"
