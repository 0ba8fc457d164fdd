#!/usr/bin/env bash
# The command line of the running program on a real session bus: a switch
# writes what a tray pick writes and moves the tray's check mark; a follower
# hears a tray pick and nothing in a quiet minute; refusals and hostile input
# change nothing; with the program gone, status says so at once and export
# still reads the store. Run under xvfb-run; arguments: the program, the store
# probe and dayledger-ctl.
set -u

PROGRAM=$1
PROBE=$2
CTL=$3

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log

"$PROBE" seed 300 || fail "cannot seed the store"
# The accessibility bus's session bus is the session bus of the run.
start_accessibility_bus || fail "no session bus"
start_tray_host || fail "the tray host did not come up"

# Before the program: not running, at once, and the JSON still has every key.
"$CTL" status >"$WORK/out" 2>"$WORK/err"
[ $? -eq 3 ] || fail "status without the program: not 3 ($(cat "$WORK/err"))"
grep -q "not running" "$WORK/out" || fail "status without the program says: $(cat "$WORK/out" "$WORK/err")"

"$PROGRAM" >"$APP_LOG" 2>&1 &
APP_PID=$!
STARTED_PIDS+=("$APP_PID")
wait_for 30 find_icon || fail "no tray icon"
answers() { "$CTL" status >/dev/null 2>&1; }
wait_for 30 answers || fail "status does not answer: $("$CTL" status 2>&1)"

# A follower of the task alone: one line now and one per change, nothing else.
"$CTL" follow --format '{task}' >"$WORK/follow.out" 2>"$WORK/follow.err" &
FOLLOW_PID=$!
STARTED_PIDS+=("$FOLLOW_PID")
lines() { wc -l <"$WORK/follow.out"; }
printed() { [ "$(lines)" -ge 1 ]; }
wait_for 10 printed || fail "follow printed nothing at start"

# A pick in the tray menu reaches the follower.
open_tray_menu || fail "the tray menu did not open"
choose_menu_item "* Dinner" || fail "no item '* Dinner' in the tray menu"
wait_for 15 tray_menu_closed || fail "the tray menu did not close"
heard() { [ "$(tail -n 1 "$WORK/follow.out")" = "$1" ]; }
wait_for 10 heard Dinner || fail "follow did not print the tray's pick: $(cat "$WORK/follow.out")"
# Today's last entry before the end of work, as "HH:MM title".
last_entry() { "$PROBE" today | grep -v ' Ending of work$' | tail -n 1; }
TRAY_ENTRY=$(last_entry)
[[ $TRAY_ENTRY == [0-2][0-9]:[0-5][0-9]" Dinner" ]] || fail "the tray pick wrote '$TRAY_ENTRY'"

# A switch from the command line: the same kind of entry, at once in the store.
"$CTL" switch -- Discussion || fail "switch to Discussion failed"
CTL_ENTRY=$(last_entry)
[ "${CTL_ENTRY#* }" = Discussion ] || fail "the switch wrote '$CTL_ENTRY'"
[ "${CTL_ENTRY%% *}" \> "${TRAY_ENTRY%% *}" ] || [ "${CTL_ENTRY%% *}" = "${TRAY_ENTRY%% *}" ] ||
    fail "the switch's entry '$CTL_ENTRY' starts before the tray's '$TRAY_ENTRY'"
[ "$("$PROBE" current-task)" = Discussion ] || fail "the store's current task is $("$PROBE" current-task)"
wait_for 10 heard Discussion || fail "follow did not print the switch"
STATUS=$("$CTL" status --json) || fail "status --json failed"
/usr/bin/python3 - "$STATUS" <<'PY' || fail "status --json: $STATUS"
import json, sys
s = json.loads(sys.argv[1])
assert s["running"] is True and s["task"] == "Discussion" and s["kind"] == "work", s
assert sorted(s) == ["away", "elapsed", "kind", "running", "start", "task", "today", "version"], s
PY
# The tray's check mark moved with it.
open_tray_menu || fail "the tray menu did not open to look at the check mark"
CHECKED=$(/usr/bin/python3 "$E2E_DIR/menu_item.py" --checked) || fail "no tray menu items to read"
xdotool key Escape
wait_for 15 tray_menu_closed || fail "the tray menu did not close on Escape"
[ "$CHECKED" = "* Discussion" ] || fail "the tray menu checks '$CHECKED'"

# Refusals change nothing, and hostile input is turned away by the command line itself.
BEFORE=$("$PROBE" today)
expect_refusal() {
    local code=$1
    shift
    "$CTL" "$@" >"$WORK/out" 2>"$WORK/err"
    local rc=$?
    [ $rc -eq "$code" ] || fail "'$1 $2...' gave $rc, not $code: $(head -c 300 "$WORK/err")"
    [ -s "$WORK/err" ] || fail "'$1 $2...' refused without a word"
    [ "$(wc -c <"$WORK/err")" -lt 2000 ] || fail "'$1 $2...' wrote $(wc -c <"$WORK/err") bytes of error"
}
expect_refusal 1 switch -- Lunch
grep -q 'Lunch' "$WORK/err" || fail "the refusal does not name the title: $(cat "$WORK/err")"
expect_refusal 1 switch -- --help
expect_refusal 1 switch -- "$(head -c 4000 /dev/zero | tr '\0' 'y')"
expect_refusal 2 switch -- "$(head -c 100000 /dev/zero | tr '\0' 'x')"
expect_refusal 2 switch -- $'Din\xffner'
expect_refusal 2 switch -- $'Dinner\n\e[2J'
expect_refusal 2 switch --json
expect_refusal 2 switch
expect_refusal 2 status --format '{salary}'
# A window waiting for an answer: the options dialog.
open_tray_menu || fail "the tray menu did not open for the options"
choose_menu_item "Program Options..." || fail "no item 'Program Options...'"
wait_for 15 named_window "Program Options" || fail "the options dialog did not open"
expect_refusal 1 switch -- Dinner
grep -qi 'waiting for an answer' "$WORK/err" || fail "the busy refusal says: $(cat "$WORK/err")"
expect_refusal 1 report
xdotool key Escape
wait_for 15 no_named_window "Program Options" || fail "the options dialog did not close on Escape"
[ "$("$PROBE" today)" = "$BEFORE" ] || fail "a refused request changed today's log: $("$PROBE" today)"
[ "$("$PROBE" current-task)" = Discussion ] || fail "a refused request changed the current task"

# A quiet minute: the follower prints nothing and is not woken.
LINES=$(lines)
wakeups() { cat /proc/"$FOLLOW_PID"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
WAKE_BEFORE=$(wakeups)
sleep 60
WAKE_AFTER=$(wakeups)
echo "follow in a quiet minute: $((WAKE_AFTER - WAKE_BEFORE)) wakeups, $(($(lines) - LINES)) lines"
[ "$(lines)" -eq "$LINES" ] || fail "follow printed in a quiet minute: $(tail -n +$((LINES + 1)) "$WORK/follow.out")"
[ $((WAKE_AFTER - WAKE_BEFORE)) -eq 0 ] || fail "follow woke $((WAKE_AFTER - WAKE_BEFORE)) times in a quiet minute"

# The program ends: the follower says so, status at once, export reads on.
kill -TERM "$APP_PID"
wait_for 30 ended "$APP_PID" || fail "the program did not end on SIGTERM"
wait_for 10 heard "" || wait_for 1 grep -qi "not running" "$WORK/follow.out" ||
    fail "follow did not tell the end: $(tail -n 2 "$WORK/follow.out")"
"$CTL" status --json >"$WORK/out"
RC=$?
[ $RC -eq 3 ] || fail "status --json without the program gave $RC"
grep -q '"running":false' "$WORK/out" || fail "status --json without the program: $(cat "$WORK/out")"
EXPORT=$("$CTL" export --from today --to today --json) || fail "export without the program failed"
/usr/bin/python3 - "$EXPORT" <<'PY' || fail "export: $EXPORT"
import json, sys
e = json.loads(sys.argv[1])
titles = [entry["title"] for entry in e["entries"]]
assert titles[-2:] == ["Dinner", "Discussion"], titles
PY
kill "$FOLLOW_PID" 2>/dev/null
echo "PASS"
