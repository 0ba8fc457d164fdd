#!/usr/bin/env bash
# A main window that is shown but covered by another window comes to the
# front on a left click on the tray icon, on "Main window..." of the tray
# menu, and on the right click that opens the menu. Run under xvfb-run;
# arguments: the program and the store probe.
set -u

PROGRAM=$1
PROBE=$2

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

# Not the first launch of the day, and no gap: the program starts quietly in the tray.
"$PROBE" seed 300 || fail "cannot seed the store"

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")

wait_for 30 find_icon || fail "no tray icon"
read -r _ W H POS <<<"$ICON"
IFS=+ read -r _ X Y <<<"$POS"
click_icon() { xdotool mousemove --sync $((X + W / 2)) $((Y + H / 2)) click "$1"; }

click_icon 1
wait_for 15 window_shown || fail "a click on the tray icon did not show the main window"
MAIN=$(shown_windows | head -1)

# Another window on top of the main window, as large as the screen.
xmessage -name cover -title cover -geometry 1000x700+0+40 "cover" >/dev/null 2>&1 &
STARTED_PIDS+=("$!")
cover_shown() { COVER=$(xdotool search --onlyvisible --name '^cover$' 2>/dev/null | head -1) && [ -n "$COVER" ]; }
wait_for 15 cover_shown || fail "the covering window did not come up"

# xwininfo lists the root's children top first.
main_on_top() {
    local main cover
    main=$(printf '0x%x' "$MAIN")
    cover=$(printf '0x%x' "$COVER")
    xwininfo -root -children | awk -v m="$main" -v c="$cover" '
        $1 == m { mi = NR } $1 == c { ci = NR }
        END { exit !(mi && ci && mi < ci) }'
}
cover_on_top() { ! main_on_top; }
cover_again() {
    xdotool windowraise "$COVER"
    wait_for 10 cover_on_top || fail "the covering window did not go on top ($1)"
}

cover_again "before the left click"
click_icon 1
wait_for 10 main_on_top || fail "a left click on the tray icon left the main window covered"

cover_again "before the right click"
open_tray_menu || fail "the tray menu did not open"
wait_for 10 main_on_top || fail "the right click on the tray icon left the main window covered"
choose_menu_item "Main window..." || fail "no item 'Main window...' in the tray menu"
wait_for 15 tray_menu_closed || fail "the tray menu did not close"

cover_again "before Main window..."
# The menu opens over the covering window and the main window comes forward
# with it; the item then keeps it there.
open_tray_menu || fail "the tray menu did not open the second time"
xdotool windowraise "$COVER"
choose_menu_item "Main window..." || fail "no item 'Main window...' in the tray menu"
wait_for 15 tray_menu_closed || fail "the tray menu did not close"
wait_for 10 main_on_top || fail "'Main window...' left the main window covered"

kill -TERM "$APP_PID"
wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
echo "PASS"
