#!/usr/bin/env bash
# A gap since the last run shared out as a person does it: the program last
# saved its time two hours ago; at start the notice comes first, then the
# change-current-task dialog; pick task 1 and task 2, OK. Today's log holds
# both entries with the times the dialog showed and a fresh end-of-work
# entry. Run under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
TASK1="Discussion"
TASK2="Technical support"
DIALOG="Change/select current work task"

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

"$PROBE" seed 7200 || fail "cannot seed the store"
SEEDED=$("$PROBE" seeded-time)

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")


# The notice that the program was not running comes before the dialog.
wait_for 30 control_shown --prefix "The Dayledger was working over 15 minutes ago" ||
    fail "no notice of the time the program was not running"
named_window "$DIALOG" && fail "the dialog opened before the notice was closed"
# Over the main window: both are titled "Dayledger".
[ "$(shown_windows | wc -l)" -ge 2 ] || fail "the notice is not over the main window"
# The dialog takes its times once the notice is closed.
NOW=$(date +%H:%M)
click_control "OK" || fail "cannot close the notice"
wait_for 20 named_window "$DIALOG" || fail "the change-current-task dialog did not open"
wait_for 20 control_shown "Work task 1:" || fail "the dialog shows no task lists"
window_shown || fail "the main window is not shown with the dialog"

# Each list opens with a click; typing the start of an item's text finds it.
list_open() { [ "$(xdotool search --onlyvisible --classname dayledger 2>/dev/null | wc -l)" -gt "$WINDOWS" ]; }
list_closed() { ! list_open; }
pick_task() {
    WINDOWS=$(xdotool search --onlyvisible --classname dayledger 2>/dev/null | wc -l)
    click_control --in "$DIALOG" --role "combo box" "$1" || return 1
    wait_for 10 list_open || return 1
    xdotool type --delay 50 "* $2"
    xdotool key Return
    wait_for 10 list_closed || return 1
    wait_for 10 control_shown --in "$DIALOG" --named "combo box" "* $2"
}
pick_task 1 "$TASK1" || fail "cannot pick '$TASK1' as task 1"
pick_task 2 "$TASK2" || fail "cannot pick '$TASK2' as task 2"
click_control --in "$DIALOG" "OK" || fail "no OK button in the dialog"
wait_for 20 no_named_window "$DIALOG" || fail "the dialog did not close"

shared_out() { [ "$("$PROBE" today | wc -l)" -ge 3 ]; }
wait_for 15 shared_out || fail "today's log holds: $("$PROBE" today | tr '\n' '|')"
mapfile -t ENTRIES < <("$PROBE" today)
echo "today: ${ENTRIES[*]}"
[ "${#ENTRIES[@]}" -eq 3 ] || fail "today's log has ${#ENTRIES[@]} entries, not 3"
[ "${ENTRIES[0]}" = "$SEEDED $TASK1" ] || fail "entry 1 is '${ENTRIES[0]}', not '$SEEDED $TASK1'"
# Task 2 starts when the dialog opened, not before the notice was closed.
T2_TIME=${ENTRIES[1]%% *}
[ "${ENTRIES[1]#* }" = "$TASK2" ] || fail "entry 2 is '${ENTRIES[1]}', not '$TASK2'"
[ "$T2_TIME" \< "$NOW" ] && fail "task 2 starts at $T2_TIME, before the dialog opened at $NOW"
[ "${ENTRIES[2]#* }" = "Ending of work" ] || fail "the log does not end with a fresh end-of-work entry"
[ "${ENTRIES[2]%% *}" \< "$T2_TIME" ] && fail "the end of work ${ENTRIES[2]} is before task 2"
[ "$("$PROBE" current-task)" = "$TASK2" ] || fail "the current task is '$("$PROBE" current-task)'"

kill -TERM "$APP_PID"
wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
echo "PASS"
