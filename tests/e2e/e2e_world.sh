# Sourced by the end-to-end scripts: a private world for the program (its
# store, its lock folder, English texts, no session bus so the tray icon goes
# to the X tray host), clean-up of what was started, and small helpers.
# Set APP_LOG to have it printed when a check fails. Every wait is for
# something to be seen (a window, a process, a store value), never a sleep.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

# Process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# The program's windows that are shown: the main window and message boxes
# have the title "Dayledger" (menus have none).
shown_windows() { xdotool search --onlyvisible --name '^Dayledger$' 2>/dev/null; }
window_shown() { [ -n "$(shown_windows)" ]; }
no_window_shown() { [ -z "$(shown_windows)" ]; }
# A shown window of the program titled exactly $1 (a dialog's caption).
named_window() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
no_named_window() { ! named_window "$1"; }

# A clock that runs on from $1 (a date as `date -d` reads it) in every
# process started through `faked`: an offset, not a frozen time.
LIBFAKETIME=
OFFSET=0
fake_clock_from() {
    LIBFAKETIME=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
    [ -n "$LIBFAKETIME" ] || fail "libfaketime is not installed"
    OFFSET=$(($(date -d "$1" +%s) - $(date +%s)))
}
faked() { LD_PRELOAD=$LIBFAKETIME FAKETIME="$OFFSET" "$@"; }

# The program has loaded the store and run its start: it wrote "CurTime"
# again after "$PROBE" seed. A box open at start holds this back.
started() { "$PROBE" started >/dev/null 2>&1; }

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

# The tray menu opened with a right click on the icon found by find_icon.
# The menu is a window of the program's class without a title: it is open
# while more of them are shown than before the click.
visible_program_windows() { xdotool search --onlyvisible --classname dayledger 2>/dev/null | wc -l; }
tray_menu_open() { [ "$(visible_program_windows)" -gt "$TRAY_MENU_BEFORE" ]; }
tray_menu_closed() { [ "$(visible_program_windows)" -le "$TRAY_MENU_BEFORE" ]; }
open_tray_menu() {
    local id w h pos x y
    read -r id w h pos <<<"$ICON"
    IFS=+ read -r _ x y <<<"$pos"
    TRAY_MENU_BEFORE=$(visible_program_windows)
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
    wait_for 15 tray_menu_open
}

# A private session bus with the accessibility bus behind it, so that a
# script reads the texts of the program's menus as a screen reader does. The
# tray icon still goes to the X tray host: no tray watcher is on this bus.
# A listener is there before the program starts: the program learns of
# listeners that come later only after a while, and would keep its first
# menu's events to itself.
start_accessibility_bus() {
    eval "$(dbus-launch --sh-syntax)" || return 1
    STARTED_PIDS+=("$DBUS_SESSION_BUS_PID")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/bin/python3 "$E2E_DIR/menu_item.py" --listen >"$WORK/listener.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_for 20 grep -q listening "$WORK/listener.log"
}

# In the program's open menu, chooses the item with the text $1 (Debian's
# python3, which has the accessibility bindings).
choose_menu_item() { /usr/bin/python3 "$E2E_DIR/menu_item.py" "$1"; }

# Clicks the shown control that a screen reader names $1 (or, with
# --prefix, whose name begins with $2) in its middle.
control_shown() { /usr/bin/python3 "$E2E_DIR/control_at.py" "$@" >/dev/null; }
click_control() {
    local point
    point=$(/usr/bin/python3 "$E2E_DIR/control_at.py" "$@") || return 1
    # shellcheck disable=SC2086
    xdotool mousemove --sync $point click 1
}

export DAYLEDGER_STORE=$WORK/store.sqlite3
# A first start writes the autostart entry: into the world, not the user's home.
export XDG_CONFIG_HOME=$WORK/config
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES DBUS_SESSION_BUS_ADDRESS
