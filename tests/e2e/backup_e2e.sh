#!/usr/bin/env bash
# The store tool beside the running program: a copy made while the program
# runs is sound, a restore is refused while the program holds the store, and
# after the program has ended the restore puts the copy back and keeps the
# store it replaces. Run under xvfb-run; arguments: the program, the store
# probe and the store tool.
set -u

PROGRAM=$1
PROBE=$2
TOOL=$3
source "$(dirname "$0")/e2e_world.sh"
"$PROBE" seed 300 || fail "cannot seed the store"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" >"$WORK/app.log" 2>&1 &
APP=$!
STARTED_PIDS+=("$APP")
wait_for 30 started || fail "the program did not start"
wait_for 30 lock_taken || fail "the program holds no lock on the store"

COPY=$("$TOOL" backup) || fail "no copy while the program runs: $COPY"
[ -f "$COPY" ] || fail "the copy $COPY is not there"
"$TOOL" backups | grep -q "  sound$" || fail "the copy is not listed as sound: $("$TOOL" backups)"
DATE=$(basename "$COPY" .sqlite3)

OUT=$("$TOOL" restore "$DATE" 2>&1)
STATUS=$?
[ "$STATUS" -eq 2 ] || fail "a restore under the running program ended with $STATUS: $OUT"
case $OUT in
*"Dayledger is running on"*) ;;
*) fail "the refusal does not say why: $OUT" ;;
esac
ls "$DAYLEDGER_STORE".before-restore-* >/dev/null 2>&1 && fail "the refused restore moved the store"

kill -TERM "$APP"
wait_for 30 ended "$APP" || fail "the program did not end on SIGTERM"
OUT=$("$TOOL" restore "$DATE" 2>&1) || fail "the restore after the end failed: $OUT"
ls "$DAYLEDGER_STORE".before-restore-* >/dev/null 2>&1 || fail "the replaced store was not kept"
"$TOOL" get CurTime Day >/dev/null || fail "the restored store cannot be read"
echo "PASS"
