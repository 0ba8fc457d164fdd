#!/usr/bin/env bash
# The main window comes up for everything that asks the user, also when the
# program started in the tray and has never shown it: the first launch of the
# day asks over the main window, a click on the tray icon shows it, and with
# the clock running 200 times as fast (libfaketime: its timers too) the
# report and no-task reminders and the inactivity dialog come up over it.
# Also checks that the program in the tray has loaded neither QtNetwork nor
# QtSvg nor the SVG image plugin. Run under xvfb-run; arguments: the program
# and the store probe.
set -u

PROGRAM=$1
PROBE=$2
DIALOG="Change/select current work task"
STORE_TOOL=$(dirname "$PROGRAM")/dayledger-store

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

LIBFAKETIME=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$LIBFAKETIME" ] || fail "libfaketime is not installed"
TODAY=$(date +%Y-%m-%d)
# Runs "$@" with the clock at $1 o'clock today, going $2 times as fast.
at_time() {
    local offset=$(($(date -d "$TODAY $1" +%s) - $(date +%s)))
    local speed=$2
    shift 2
    LD_PRELOAD=$LIBFAKETIME FAKETIME="$(printf '%+d' "$offset") x$speed" "$@"
}
# The program's last run saved its time at $1 today: no first launch, no gap.
seed_at() { faketime -f "@$TODAY $1" "$PROBE" seed 0 >/dev/null || fail "cannot seed the store"; }

# A box of the program with the main window shown under it (both are titled "Dayledger").
box_over_window() { [ "$(shown_windows | wc -l)" -ge 2 ]; }
window_alone() { [ "$(shown_windows | wc -l)" -eq 1 ]; }
start_program() {
    # exec: $! is the program itself, not a shell around it.
    at_time "$1" "$2" exec "$PROGRAM" >"$APP_LOG" 2>&1 &
    APP_PID=$!
    STARTED_PIDS+=("$APP_PID")
}
# Back to the tray first: the next start comes up as this one ends.
stop_program() {
    if window_shown; then
        click_control "Close" || fail "no Close button in the main window"
        wait_for 15 no_window_shown || fail "Close did not hide the main window"
    fi
    kill -TERM "$APP_PID"
    wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
}
# Nothing of the program is shown while it sits in the tray (the icon comes
# once the start has settled whether the window shows).
in_the_tray() {
    wait_for 30 find_icon || fail "no tray icon"
    window_shown && fail "the program should start hidden in the tray"
}

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

# 1. The first start of the day asks over the main window; "No" leaves it shown.
start_program 08:00:00 1
wait_for 30 control_shown --prefix "The Dayledger is launched first time today" ||
    fail "no first-launch question"
box_over_window || fail "the first-launch question is not over the main window"
click_control "No" || fail "cannot answer No"
wait_for 15 window_alone || fail "after No the main window is not shown"

# 2. Closed, it goes to the tray; a click on the tray icon brings it back.
click_control "Close" || fail "no Close button in the main window"
wait_for 15 no_window_shown || fail "Close did not hide the main window"
wait_for 30 find_icon || fail "no tray icon"
read -r _ W H POS <<<"$ICON"
IFS=+ read -r _ X Y <<<"$POS"
xdotool mousemove --sync $((X + W / 2)) $((Y + H / 2)) click 1
wait_for 15 window_shown || fail "a click on the tray icon did not show the main window"
stop_program

# 3. A store of its own, from the tray: the report reminder (never reported; due after a minute
# of ticks) comes over the main window. Back in the tray, an hour without a
# task: the task reminder brings the window up again. Keys pressed now and
# then keep the hour from counting as an absence.
export DAYLEDGER_STORE=$WORK/reminders.sqlite3
seed_at 08:05:00
start_program 08:06:00 200
while true; do
    xdotool key shift
    sleep 1
done &
KEYS=$!
STARTED_PIDS+=("$KEYS")
wait_for 30 control_shown --prefix "Week report was saved last time" || fail "no report reminder"
box_over_window || fail "the report reminder is not over the main window"
click_control "Cancel" || fail "cannot cancel the report reminder"
wait_for 15 window_alone || fail "the main window is not shown after the report reminder"
click_control "Close" || fail "no Close button in the main window"
wait_for 15 no_window_shown || fail "Close did not hide the main window"
wait_for 60 control_shown --prefix "No task was selected during last 60 minutes" || fail "no task reminder"
box_over_window || fail "the task reminder is not over the main window"
kill "$KEYS"
click_control "OK" || fail "cannot close the task reminder"
wait_for 15 window_alone || fail "the main window is not shown after the task reminder"
stop_program

# 4. A store of its own, from the tray, with no report reminder, 15 minutes
# without input: the notice and then the change-current-task dialog come up
# with the main window shown.
export DAYLEDGER_STORE=$WORK/inactivity.sqlite3
"$STORE_TOOL" set Options ReportRemindType --number 0 >/dev/null || fail "cannot switch the report reminder off"
seed_at 10:00:00
start_program 10:01:00 200
in_the_tray
# In the tray it needs neither the network nor SVG libraries. (Once a window
# with Qt's standard icons is shown, Qt itself asks every image plugin.)
MAPS=$(cat "/proc/$APP_PID/maps")
grep -q libQt6Widgets <<<"$MAPS" || fail "no memory map of the program itself"
for unwanted in libQt6Network libQt6Svg imageformats/libqsvg; do
    grep -q "$unwanted" <<<"$MAPS" && fail "the program has loaded $unwanted"
done
wait_for 60 control_shown --prefix "Inactivity for at least 15 minutes was detected" ||
    fail "no notice of the absence"
box_over_window || fail "the notice of the absence is not over the main window"
click_control "OK" || fail "cannot close the notice of the absence"
wait_for 20 named_window "$DIALOG" || fail "no change-current-task dialog after the notice"
window_shown || fail "the main window is not shown with the change-current-task dialog"
# The end of the session ends it with the dialog open.
kill -TERM "$APP_PID"
wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
echo "PASS"
