#!/usr/bin/env bash
# A second copy of the program on the same store does not run beside the
# first: it shows the first copy's main window and ends at once, also when
# it names the store through a linked folder and has no runtime folder. Run under
# xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
source "$(dirname "$0")/e2e_world.sh"
"$PROBE" seed 300 || fail "cannot seed the store"
start_tray_host || fail "the tray host did not come up"

APP_LOG=$WORK/first.log
"$PROGRAM" >"$APP_LOG" 2>&1 &
FIRST=$!
STARTED_PIDS+=("$FIRST")
wait_for 30 started || fail "the first copy did not start"
# The icon is put in the tray by the event loop, after the start has settled
# whether the window shows.
wait_for 30 find_icon || fail "the first copy has no tray icon"
window_shown && fail "the first copy should start hidden in the tray"

ln -s "$WORK" "$WORK/linked"
timeout 20 env -u XDG_RUNTIME_DIR DAYLEDGER_STORE="$WORK/linked/./store.sqlite3" \
    "$PROGRAM" >"$WORK/second.log" 2>&1
STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the second copy ended with status $STATUS"
wait_for 15 window_shown || fail "the first copy's main window was not shown"
kill -0 "$FIRST" 2>/dev/null || fail "the first copy is gone"
echo "PASS"
