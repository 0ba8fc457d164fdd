#!/usr/bin/env bash
# The tray icon follows the tray host: a program started before any tray host
# puts its icon in as soon as one appears, and again after the host was ended
# and started anew. Run under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

"$PROBE" seed 300 || fail "cannot seed the store"
"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
wait_for 30 started || fail "the program did not start"
find_icon && fail "an icon without a tray host"

for round in first second; do
    start_tray_host || fail "the tray host did not come up ($round)"
    wait_for 20 find_icon || fail "no tray icon in the $round tray host"
    echo "icon in the $round tray host: $ICON"
    kill "$TRAY_PID"
    wait "$TRAY_PID" 2>/dev/null
    wait_for 20 no_icon || fail "the icon outlived the $round tray host"
done
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
