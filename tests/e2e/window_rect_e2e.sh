#!/usr/bin/env bash
# The main window's remembered rectangle is its frame on the screen, title bar
# and borders included, as the registry of the other desktop held it: a
# rectangle imported from a registry export opens exactly there under a
# window manager that draws frames, and the full save writes it back unchanged.
# Run under xvfb-run; arguments: the program, the store probe and the store tool.
set -u

PROGRAM=$1
PROBE=$2
STORE_TOOL=$3

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

command -v openbox >/dev/null || { echo "SKIP: no openbox"; exit 77; }

"$PROBE" seed 300 || fail "cannot seed the store"
# Left 100, top 120, right 800, bottom 620: 700 x 500 with the frame.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\Window]\r\n"WndL"=dword:00000064\r\n"WndT"=dword:00000078\r\n"WndR"=dword:00000320\r\n"WndB"=dword:0000026c\r\n"ShowCmd"=dword:00000001\r\n"Minimize"=dword:00000000\r\n"Maximize"=dword:00000000\r\n\r\n' >"$WORK/window.reg"
"$STORE_TOOL" import "$WORK/window.reg" || fail "the store tool did not import the rectangle"

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
openbox --sm-disable >/dev/null 2>&1 &
STARTED_PIDS+=("$!")
wait_for 20 wm_running || fail "the window manager did not come up"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" -popup >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
wait_for 30 window_shown || fail "the main window did not come up"
MAIN=$(shown_windows | head -1)

# The frame of the main window as "left top width height": its client area
# from xwininfo, widened by the frame extents the window manager announces.
FRAME=
read_frame() {
    local extents x y w h l r t b
    extents=$(xprop -id "$MAIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r l r t b <<<"$extents"
    x=$(xwininfo -id "$MAIN" | awk '/Absolute upper-left X/ { print $NF }')
    y=$(xwininfo -id "$MAIN" | awk '/Absolute upper-left Y/ { print $NF }')
    w=$(xwininfo -id "$MAIN" | awk '/Width:/ { print $NF }')
    h=$(xwininfo -id "$MAIN" | awk '/Height:/ { print $NF }')
    FRAME="$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
    [ "$t" -gt 0 ]
}
frame_is_remembered() { read_frame && [ "$FRAME" = "100 120 700 500" ]; }
wait_for 15 frame_is_remembered || fail "the main window's frame is at $FRAME, not at 100 120 700 500"
echo "frame: $FRAME"

# The full save on SIGTERM writes the rectangle back.
kill -TERM "$APP_PID"
wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
for edge in "WndL 100" "WndT 120" "WndR 800" "WndB 620"; do
    read -r name expected <<<"$edge"
    stored=$("$STORE_TOOL" get Window "$name")
    [ "$stored" = "$expected" ] || fail "the full save wrote $name = $stored, not $expected"
done
echo "PASS"
