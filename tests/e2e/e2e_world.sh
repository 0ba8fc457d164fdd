# Sourced by the end-to-end scripts: a private world for the program (its
# store, its lock folder, English texts, no session bus so the tray icon goes
# to the X tray host), clean-up of what was started, and small helpers.
# Set APP_LOG to have it printed when a check fails.

WORK=$(mktemp -d)
STARTED_PIDS=()
APP_LOG=
cleanup() {
    for pid in "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -n "$APP_LOG" ] && [ -f "$APP_LOG" ]; then
        echo "--- program output"
        cat "$APP_LOG"
    fi
    exit 1
}

# Polls a command until it succeeds; false after the timeout (seconds).
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# The program holds its one-copy lock (it has started and owns the store).
lock_taken() { [ -S "$DAYLEDGER_STORE.instance/socket" ]; }

# A tray host on the top right of the screen; its pid in TRAY_PID.
TRAY_PID=
panel_exists() { xwininfo -root -tree 2>/dev/null | grep -q '("panel" "trayer")'; }
start_tray_host() {
    trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
    TRAY_PID=$!
    STARTED_PIDS+=("$TRAY_PID")
    wait_for 20 panel_exists
}

# The program's tray icon: its small window embedded in the tray host. Sets
# ICON to "<window id> <width> <height> <+x+y>".
ICON=
find_icon() {
    ICON=$(xwininfo -root -tree 2>/dev/null |
        awk '/\("dayledger" "Dayledger"\)/ { split($(NF-1), size, /[x+]/); if (size[1] <= 64 && size[2] <= 64) { print $1, size[1], size[2], $NF; exit } }')
    [ -n "$ICON" ]
}
no_icon() { ! find_icon; }

export DAYLEDGER_STORE=$WORK/store.sqlite3
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES DBUS_SESSION_BUS_ADDRESS
