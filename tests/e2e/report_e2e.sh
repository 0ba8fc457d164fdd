#!/usr/bin/env bash
# Writes the weekly report from the tray menu: "Generate Report...", the
# worker's name and two plans typed, the folder typed into the folder
# browser, OK. Both files hold the week's entries in windows-1251 with ";",
# "ReportTime" is today, and the report reminder that would come a minute
# after the start stays away. The clock is faked (libfaketime) to a
# Wednesday afternoon. Run under xvfb-run; arguments: the program and the
# store probe.
set -u

PROGRAM=$1
PROBE=$2
NAME="Ivan Ivanov"

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log
export TZ=UTC
REPORTS=$WORK/reports
mkdir "$REPORTS"

fake_clock_from "2026-03-11 14:00:00"

# Not the first launch of the day, no gap; Monday to today hold work; never
# reported, so the reminder (once a day, the default) is due after a minute.
faked "$PROBE" seed 300 || fail "cannot seed the store"
faked "$PROBE" seed-week || fail "cannot seed the week"

start_accessibility_bus || fail "no session bus for the accessibility bus"
start_tray_host || fail "the tray host did not come up"

faked "$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
# The probe judges "today" by its own clock: the faked one.
started_today() { faked "$PROBE" started >/dev/null 2>&1; }
wait_for 30 started_today || fail "the program did not start on the seeded store"
wait_for 30 find_icon || fail "no tray icon"
open_tray_menu || fail "the tray menu did not open"
choose_menu_item "Generate Report..." || fail "no item 'Generate Report...' in the tray menu"

# Windows by their title; without a window manager one gets the keyboard only when told.
WINDOW=
titled() { WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$WINDOW" ]; }
untitled() { ! titled "$1"; }
keys_to() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window" "$@"
}
wait_for 15 titled "report for current week" || fail "the report dialog did not open"
DIALOG=$WINDOW

keys_to "$DIALOG" key alt+n
xdotool type --delay 30 "$NAME"
keys_to "$DIALOG" key alt+b
wait_for 15 titled "Select folder for saving report" || fail "the folder browser did not open"
BROWSER=$WINDOW
# The browser's own name field takes a typed path; the first Return may only close its completion list.
keys_to "$BROWSER" key ctrl+a
xdotool type --delay 30 "$REPORTS"
for _ in 1 2 3; do
    xdotool key Return
    wait_for 3 untitled "Select folder for saving report" && break
done
untitled "Select folder for saving report" || fail "the folder browser did not take '$REPORTS'"

# The plans field fills the dialog's width at three quarters of its height
# (140 + 60 / 2 of the template's 228 dialog units); a click puts the caret there.
# The dialog takes input again only once the browser's modal loop has ended: a
# shortcut it answers shows that, before the click that must move the caret.
keys_to "$DIALOG" key alt+n
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 170 / 228)) click 1
sleep 0.3
xdotool type --delay 30 "Plan A"
xdotool key Return
xdotool type --delay 30 "Plan B"
# Return in the plans starts a new line; in the name field it is OK.
keys_to "$DIALOG" key alt+n Return
wait_for 15 untitled "report for current week" || fail "the report dialog did not close on OK"

MAIN="$REPORTS/$NAME 2026.03.09 - 2026.03.11.txt"
SUMMARY="$REPORTS/_$NAME 2026.03.09 - 2026.03.11.txt"
# The main file, the message that it was saved, and after its OK the summary file.
wait_for 15 test -f "$MAIN" || fail "no main file: $(ls "$REPORTS")"
wait_for 15 window_shown || fail "no message after the main file was written"
keys_to "$(shown_windows | head -1)" key Return
wait_for 15 no_window_shown || fail "the saved message did not close"
wait_for 15 test -f "$SUMMARY" || fail "no summary file: $(ls "$REPORTS")"

# The bytes: windows-1251 ("Отчёт" is \xce\xf2\xf7\xb8\xf2), ";" and "\r\n", no
# byte-order mark. "bytes_are begins|ends|holds FILE TEXT", TEXT with \r, \n, \xNN.
bytes_are() {
    /usr/bin/python3 - "$@" <<'PY'
import sys
how, path, text = sys.argv[1:]
data = open(path, "rb").read()
want = text.encode("latin-1").decode("unicode_escape").encode("latin-1")
ok = {"begins": data.startswith, "ends": data.endswith, "holds": data.__contains__}[how](want)
if not ok:
    print(f"{path} does not {how[:-1]} {want!r}:\n{data!r}")
sys.exit(0 if ok else 1)
PY
}
# One entry row of two hours: day of March, title, start.
row() { echo "$NAME;2026.03.$1;\"$2\";$3;02:00;0;\"\";\r\n"; }
bytes_are begins "$MAIN" "$(row 09 Coding 09:00)$(row 09 '\xce\xf2\xf7\xb8\xf2' 11:00)\r\n" ||
    fail "Monday's rows are not the main file's first lines"
bytes_are holds "$MAIN" "\r\n\r\n$(row 11 Coding 09:00)" || fail "today's first row is not in the main file"
bytes_are ends "$MAIN" "\"$NAME\";;\"Plan A\"\r\n;;\"Plan B\"\r\n" || fail "the plans are not the main file's end"
bytes_are begins "$SUMMARY" ";;;" || fail "the summary file does not begin with its totals line"
bytes_are holds "$SUMMARY" "\"Coding\";;06 : 00;\r\n;09.03.2026;02 : 00;\"\";\r\n;10.03.2026;02 : 00;\"\";\r\n;11.03.2026;02 : 00;\"\";\r\n\r\n" ||
    fail "the summary's group 'Coding' is not as expected"
[ "$("$PROBE" report-time)" = "2026.03.11" ] || fail "ReportTime is $("$PROBE" report-time), not today"

# Disarmed: the reminder, due a minute of free ticks after the start, never comes.
if wait_for 75 window_shown; then
    fail "a box came up after the report: $(xdotool getwindowname "$(shown_windows | head -1)")"
fi
kill -0 "$APP_PID" || fail "the program is gone"
echo "PASS"
