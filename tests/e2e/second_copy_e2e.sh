#!/usr/bin/env bash
# A second copy of the program on the same store does not run beside the
# first: it shows the first copy's main window and ends at once. Run under
# xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
WORK=$(mktemp -d)
FIRST=
cleanup() {
    [ -n "$FIRST" ] && kill "$FIRST" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

export DAYLEDGER_STORE=$WORK/store.sqlite3
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES DBUS_SESSION_BUS_ADDRESS
"$PROBE" seed 300 || fail "cannot seed the store"

"$PROGRAM" >"$WORK/first.log" 2>&1 &
FIRST=$!
main_window_shown() { xdotool search --onlyvisible --name '^Dayledger$' >/dev/null 2>&1; }
lock_taken() { [ -S "$(ls "$XDG_RUNTIME_DIR"/dayledger-*.sock 2>/dev/null | head -1)" ]; }
wait_for 30 lock_taken || fail "the first copy did not start"
sleep 1
main_window_shown && fail "the first copy should start hidden in the tray"

timeout 20 "$PROGRAM" >"$WORK/second.log" 2>&1
STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the second copy ended with status $STATUS"
wait_for 15 main_window_shown || fail "the first copy's main window was not shown"
kill -0 "$FIRST" 2>/dev/null || fail "the first copy is gone"
echo "PASS"
