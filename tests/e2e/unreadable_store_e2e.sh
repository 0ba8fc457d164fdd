#!/usr/bin/env bash
# A store on a file system that is full before the program starts cannot even
# be read (its write-ahead log needs room). The program says so in a message
# box and ends without writing; once there is room again it finds everything.
# Run under xvfb-run as root (it mounts a small tmpfs); arguments: the program
# and the store probe. Exits 77 (skipped) where mounting is not permitted.
set -u

PROGRAM=$1
PROBE=$2
source "$(dirname "$0")/e2e_world.sh"

DISK=$WORK/disk
mkdir "$DISK"
if ! mount -t tmpfs -o size=4m,mode=0700 tmpfs "$DISK" 2>/dev/null; then
    echo "SKIP: cannot mount a tmpfs here"
    exit 77
fi
unmount_disk() {
    for pid in "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    umount "$DISK" 2>/dev/null || umount -l "$DISK" 2>/dev/null
    cleanup
}
trap unmount_disk EXIT

export DAYLEDGER_STORE=$DISK/store.sqlite3
"$PROBE" seed 300 || fail "cannot seed the store"
BEFORE=$(sha256sum <"$DAYLEDGER_STORE")
dd if=/dev/zero of="$DISK/filler" bs=64k 2>/dev/null
dd if=/dev/zero of="$DISK/filler2" bs=512 2>/dev/null

APP_LOG=$WORK/app-full.log
"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
wait_for 30 window_shown || fail "no message box about the unreadable store"
BOX=$(shown_windows | head -1)
# The box's text, as far as the accessibility-free X server lets us see it: the
# program's own diagnostic words are not there, so the store is checked instead.
xdotool windowactivate --sync "$BOX" 2>/dev/null
xdotool key --window "$BOX" Return
wait_for 30 ended "$APP_PID" || fail "the program did not end after the message"
wait "$APP_PID"
STATUS=$?
[ "$STATUS" -ne 0 ] || fail "the program ended with status 0 on an unreadable store"
[ "$(sha256sum <"$DAYLEDGER_STORE")" = "$BEFORE" ] || fail "the store file was changed"
echo "full disk: told, ended with status $STATUS, store unchanged"

rm -f "$DISK/filler" "$DISK/filler2"
APP_LOG=$WORK/app-room.log
"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
# A box at start would hold the start back: the store would not be written.
wait_for 30 started || fail "the program did not start once there was room"
window_shown && fail "a message box came up although the store is readable"
kill -TERM "$APP_PID"
wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
wait "$APP_PID"
"$PROBE" saved || fail "the restarted program did not save into the store"
[ "$("$PROBE" curtime-day)" = "$(date +%-d)" ] || fail "the store's current time is not today's"
echo "room again: started without a message and saved"
echo "PASS"
