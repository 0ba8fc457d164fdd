#!/usr/bin/env bash
# Every hotkey and status bar example of data/examples, its command run as the
# example writes it (dayledger-ctl found on PATH) against the real program on a
# session bus, and its output checked for the shape the desktop or bar reads.
# Run under xvfb-run; arguments: the program, the store probe and dayledger-ctl.
set -u

PROGRAM=$1
PROBE=$2
CTL=$3

source "$(dirname "$0")/e2e_world.sh"
APP_LOG=$WORK/app.log
EXAMPLES=$(cd "$E2E_DIR/../../data/examples" && pwd)

# The examples name the command as installed, and the menus a picker offers.
mkdir -p "$WORK/bin"
ln -s "$(realpath "$CTL")" "$WORK/bin/dayledger-ctl"
cat >"$WORK/bin/wofi" <<'MENU'
#!/bin/sh
# A menu that picks "Dinner" when it is offered.
grep -qx Dinner && echo Dinner
MENU
chmod +x "$WORK/bin/wofi"
export PATH=$WORK/bin:$PATH

"$PROBE" seed 300 || fail "cannot seed the store"
start_accessibility_bus || fail "no session bus"
start_tray_host || fail "the tray host did not come up"
"$PROGRAM" >"$APP_LOG" 2>&1 &
STARTED_PIDS+=("$!")
answers() { dayledger-ctl status >/dev/null 2>&1; }
wait_for 30 answers || fail "the program does not answer: $(dayledger-ctl status 2>&1)"

current() { dayledger-ctl status --format '{task}'; }
# Runs a command line as a desktop would (through sh).
run() { sh -c "$1" || fail "'$1' failed with $?"; }
# The first line a following command prints (it runs on; it is stopped here).
first_line() {
    timeout 5 sh -c "$1" | head -n 1
}

# Hotkeys: the switch lands, the other keys answer.
grep -q '^bindsym ' "$EXAMPLES/sway.config" || fail "sway.config has no bindsym"
while read -r _ key _ command; do
    command=${command//\/usr\/share\/doc\/dayledger\/examples/$EXAMPLES}
    echo "sway $key: $command"
    run "$command"
done < <(grep '^bindsym .* exec ' "$EXAMPLES/sway.config")
[ "$(current)" = Dinner ] || fail "after the sway keys the task is '$(current)'"
wait_for 15 window_shown || fail "the sway key for the main window showed nothing"

sh -n "$EXAMPLES/gnome-hotkey.sh" || fail "gnome-hotkey.sh is no valid shell script"
GNOME=$(sed -n 's/.* command "\(.*\)"$/\1/p' "$EXAMPLES/gnome-hotkey.sh")
[ -n "$GNOME" ] || fail "gnome-hotkey.sh sets no command"
echo "GNOME: $GNOME"
run "$GNOME"
[ "$(current)" = Discussion ] || fail "after the GNOME shortcut the task is '$(current)'"

DESKTOP=$EXAMPLES/dayledger-technical-support.desktop
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$DESKTOP" || fail "desktop-file-validate: $DESKTOP"
fi
KDE=$(sed -n 's/^Exec=//p' "$DESKTOP")
echo "KDE: $KDE"
run "$KDE"
[ "$(current)" = "Technical support" ] || fail "after the KDE shortcut the task is '$(current)'"

run "$EXAMPLES/pick-task.sh"
[ "$(current)" = Dinner ] || fail "after pick-task.sh the task is '$(current)'"

# Status bars: the first line of each, in the shape its bar reads.
WAYBAR=$(sed 's|^ *//.*||' "$EXAMPLES/waybar-config.jsonc")
mapfile -t MODULE < <(/usr/bin/python3 -c '
import json, sys
module = json.loads(sys.argv[1])["custom/dayledger"]
assert module["return-type"] == "json"
print(module["exec"])
print(module["on-click"])' "$WAYBAR")
[ "${#MODULE[@]}" -eq 2 ] || fail "waybar-config.jsonc is not the JSON waybar reads"
EXEC=${MODULE[0]} CLICK=${MODULE[1]}
echo "waybar: $EXEC"
LINE=$(first_line "$EXEC")
/usr/bin/python3 - "$LINE" <<'PY' || fail "waybar line: $LINE"
import json, sys
line = json.loads(sys.argv[1])
assert sorted(line) == ["alt", "class", "text", "tooltip"], line
assert line["class"] == "non-work" and line["text"].startswith("Dinner "), line
PY
run "$CLICK"
grep -q '#custom-dayledger.non-work' "$EXAMPLES/waybar-style.css" || fail "waybar-style.css has no rule for a kind"

POLYBAR=$(sed -n 's/^exec = //p' "$EXAMPLES/polybar.ini")
grep -qx 'tail = true' "$EXAMPLES/polybar.ini" || fail "polybar.ini does not follow the command's lines"
echo "polybar: $POLYBAR"
LINE=$(first_line "$POLYBAR")
[[ $LINE =~ ^Dinner\ [0-9]+:[0-5][0-9]\ \|\ [0-9]+:[0-5][0-9]$ ]] || fail "polybar line: '$LINE'"
run "$(sed -n 's/^click-left = //p' "$EXAMPLES/polybar.ini")"

I3BLOCKS=$(sed -n 's/^command=//p' "$EXAMPLES/i3blocks.conf")
grep -qx 'interval=persist' "$EXAMPLES/i3blocks.conf" || fail "i3blocks.conf does not keep the command running"
echo "i3blocks: $I3BLOCKS"
LINE=$(first_line "$I3BLOCKS")
[[ $LINE =~ ^Dinner\ [0-9]+:[0-5][0-9]\ ?$ ]] || fail "i3blocks line: '$LINE'"
echo "PASS"
