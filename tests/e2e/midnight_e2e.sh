#!/usr/bin/env bash
# At midnight the running program says that the day has changed and starts a
# fresh copy of itself with -popup, which begins the new day. The clock is
# faked (libfaketime) to start five seconds before midnight and keeps running
# across the restart. Run under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$(realpath "$1")
PROBE=$2
source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log
export TZ=UTC

restarted_copy() { pgrep -f -- "^$PROGRAM -popup" | head -1; }
stop_restarted_copy() {
    local pid
    pid=$(restarted_copy)
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
}
trap 'stop_restarted_copy; cleanup' EXIT

# The evening's earlier run, so the start asks nothing.
faketime -f "@2026-03-12 23:54:00" "$PROBE" seed 0 || fail "cannot seed the store"

# The library itself rather than the faketime wrapper, so that $! is the program.
LIBFAKETIME=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$LIBFAKETIME" ] || fail "libfaketime is not installed"
# An offset, not a start time: the restarted copy, a new program, computes the
# same fake time from it.
OFFSET=$(($(date -d "2026-03-12 23:59:55" +%s) - $(date +%s)))
LD_PRELOAD=$LIBFAKETIME FAKETIME="$OFFSET" "$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
wait_for 30 lock_taken || fail "the program did not start"

# The day-change box comes up a few seconds later; OK ends this copy.
day_change_box() { [ "$(shown_windows | wc -l)" -ge 2 ]; }
wait_for 30 day_change_box || fail "no day-change message at midnight"
# The box is the smaller of the two windows; without a window manager it gets
# the keyboard only when told.
smallest_window() {
    for window in $(shown_windows); do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        echo "$((WIDTH * HEIGHT)) $window"
    done | sort -n | head -1 | cut -d' ' -f2
}
xdotool windowfocus --sync "$(smallest_window)" key Return
wait_for 30 ended "$APP_PID" || fail "the program did not end after the day-change message"
wait "$APP_PID"
STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the ending copy ended with status $STATUS"

# The fresh copy runs on the new day: it stores the start of its run, dated the 13th.
has_restarted() { [ -n "$(restarted_copy)" ]; }
wait_for 30 has_restarted || fail "no fresh copy was started with -popup"
new_day_started() { [ "$("$PROBE" curtime-day 2>/dev/null)" = "13" ]; }
wait_for 30 new_day_started || fail "the fresh copy did not start the new day (CurTime day $("$PROBE" curtime-day))"
echo "PASS"
