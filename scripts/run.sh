#!/usr/bin/env bash
# Installs what is missing, builds Dayledger and starts it on your desktop.
# Without any display (a server), it starts a virtual X server with a tray
# host, runs the program there with its main window shown, and writes a
# screenshot of the screen to $SCREENSHOT (default: dayledger-screenshot.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The tree of the default preset (CMakePresets.json), in build/ or BUILD_DIR.
# A build preset builds only its own folder: another one is built by its path.
BUILD_DIR=${BUILD_DIR:-build}
build=(--preset default)
[ "$BUILD_DIR" = build ] || build=("$BUILD_DIR")
cmake --preset default -B "$BUILD_DIR" >/dev/null
cmake --build "${build[@]}" --target dayledger dayledger-store --parallel "${JOBS:-2}"
PROGRAM=$PWD/$BUILD_DIR/bin/dayledger

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting Dayledger; it lives in the tray (Exit is in the tray icon's menu)."
    exec "$PROGRAM" "$@"
fi

SCREENSHOT=$(realpath -m "${SCREENSHOT:-dayledger-screenshot.png}")
echo "No display: running Dayledger on a virtual X server."
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    unset DBUS_SESSION_BUS_ADDRESS
    trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
    tray=$!
    sleep 1
    "$1" -popup &
    app=$!
    # Let the window come up (the first start of a day asks a question in front of it).
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "^Dayledger$" >/dev/null 2>&1 && break
        sleep 0.2
    done
    sleep 2
    import -window root "$2"
    kill -TERM "$app"
    wait "$app"
    kill "$tray"
' run "$PROGRAM" "$SCREENSHOT"
echo "Screenshot of the main window: $SCREENSHOT"
