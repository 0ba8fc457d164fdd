#!/usr/bin/env bash
# The task list editor as a person uses it: open the main window, press
# "Task:", add a task with "Select as current", OK; the store holds the task
# in the catalogue and as the current task, and the tray menu lists it. Run
# under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
NEW_TASK="Quarterly plan"

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

# Not the first launch of the day, and no gap: nothing is asked at start.
"$PROBE" seed 300 || fail "cannot seed the store"

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" -popup >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")

wait_for 30 started || fail "the program did not start"
wait_for 30 window_shown || fail "no main window"
wait_for 30 control_shown "Task:" || fail "no 'Task:' button in the main window"


click_control "Task:" || fail "cannot press 'Task:'"
wait_for 20 named_window "Task list editor" || fail "the task list editor did not open"

wait_for 20 control_shown "Add new..." || fail "no 'Add new...' button in the editor"
click_control "Add new..." || fail "cannot press 'Add new...'"
wait_for 20 named_window "Add new task" || fail "the task name dialog did not open"

# The title edit has the focus when the name dialog opens; its "Select as
# current" check box comes next (the editor behind has one of the same name).
xdotool type --delay 30 "$NEW_TASK"
xdotool key Tab space Return
wait_for 20 no_named_window "Add new task" || fail "the task name dialog did not close"

wait_for 20 control_shown "OK" || fail "no OK button in the editor"
click_control "OK" || fail "cannot press OK in the editor"
wait_for 20 no_named_window "Task list editor" || fail "the task list editor did not close"

has_new_task() { "$PROBE" user-tasks | grep -qx "$NEW_TASK"; }
wait_for 15 has_new_task || fail "the stored catalogue holds: $("$PROBE" user-tasks | tr '\n' '|')"
is_current() { [ "$("$PROBE" current-task)" = "$NEW_TASK" ]; }
wait_for 15 is_current || fail "the current task is '$("$PROBE" current-task)', not '$NEW_TASK'"

# The tray menu lists the new task: choosing it (the current task) changes nothing.
wait_for 30 find_icon || fail "no tray icon"
open_tray_menu || fail "the tray menu did not open"
choose_menu_item "$NEW_TASK" || fail "the tray menu does not list '$NEW_TASK'"
wait_for 15 tray_menu_closed || fail "the tray menu did not close"
open_tray_menu || fail "the tray menu did not open the second time"
choose_menu_item "Exit" || fail "no item 'Exit' in the tray menu"

wait_for 30 ended "$APP_PID" || fail "the program did not end after Exit"
wait "$APP_PID"
STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the program ended with status $STATUS"

"$PROBE" check "$NEW_TASK" || fail "the store does not hold the switch to '$NEW_TASK'"
echo "PASS"
