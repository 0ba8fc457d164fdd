#!/usr/bin/env bash
# Drives the real program through its tray icon on a virtual X server with a
# tray host: pick a task from the tray menu, exit through the menu, then read
# the store. Run under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
TASK_TITLE=Dinner

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

# Not the first launch of the day, and no gap: the program starts quietly in the tray.
"$PROBE" seed 300 || fail "cannot seed the store"

start_tray_host || fail "the tray host did not come up"

"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")

wait_for 30 find_icon || fail "no tray icon"
read -r ICON_ID ICON_W ICON_H ICON_POS <<<"$ICON"
IFS=+ read -r _ ICON_X ICON_Y <<<"$ICON_POS"
CLICK_X=$((ICON_X + ICON_W / 2))
CLICK_Y=$((ICON_Y + ICON_H / 2))
echo "tray icon $ICON_ID at $CLICK_X,$CLICK_Y"

visible_windows() { xdotool search --onlyvisible --classname dayledger 2>/dev/null | wc -l; }
BEFORE=$(visible_windows)
menu_open() { [ "$(visible_windows)" -gt "$BEFORE" ]; }
menu_closed() { [ "$(visible_windows)" -le "$BEFORE" ]; }

open_menu() {
    xdotool mousemove "$CLICK_X" "$CLICK_Y"
    sleep 0.2
    xdotool click 3
    wait_for 15 menu_open
}

# Menu: "Main window...", the tasks ("* Overtime", "* Dinner", ...), report, options, exit.
open_menu || fail "the tray menu did not open"
sleep 0.3
xdotool key Down Down Down Return
wait_for 15 menu_closed || fail "the tray menu did not close after choosing a task"

# "Exit" is the last item: Up from nothing selected wraps round to it.
sleep 0.5
open_menu || fail "the tray menu did not open the second time"
sleep 0.3
xdotool key Up Return

program_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_for 30 program_ended || fail "the program did not end after Exit"
wait "$APP_PID"
STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the program ended with status $STATUS"

"$PROBE" check "$TASK_TITLE" || fail "the store does not hold what the tray menu did"
echo "PASS"
