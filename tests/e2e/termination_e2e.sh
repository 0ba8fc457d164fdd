#!/usr/bin/env bash
# A logout or shutdown ends the program with SIGTERM (SIGHUP when its terminal
# goes): the full save runs before it ends, so nothing of the day is lost.
# Run under xvfb-run; arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2
source "$(dirname "$0")/e2e_world.sh"

for signal in TERM HUP; do
    rm -f "$DAYLEDGER_STORE"*
    "$PROBE" seed 300 || fail "cannot seed the store"
    "$PROBE" saved >/dev/null && fail "the seed already holds what only the full save writes"

    APP_LOG=$WORK/app-$signal.log
    "$PROGRAM" >"$APP_LOG" 2>&1 &
    APP_PID=$!
    STARTED_PIDS+=("$APP_PID")
    # The full save needs a loaded store: the signal comes once the start is done.
    wait_for 30 started || fail "the program did not start"

    kill -"$signal" "$APP_PID"
    wait_for 30 ended "$APP_PID" || fail "the program did not end on SIG$signal"
    wait "$APP_PID"
    STATUS=$?
    [ "$STATUS" -eq 0 ] || fail "the program ended with status $STATUS on SIG$signal"
    "$PROBE" saved || fail "SIG$signal ended the program without the full save"
    echo "SIG$signal: saved"
done
echo "PASS"
