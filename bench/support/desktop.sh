# Sourced by the benchmark scripts inside xvfb-run: a work folder that goes at
# the end, a private runtime folder, no session bus (as on a bare login) unless
# SESSION_BUS=1 asks for a private one (as on a desktop), and a tray host wide
# enough for the icons of every copy a benchmark starts.
WORK=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
unset DBUS_SESSION_BUS_ADDRESS
if [ "${SESSION_BUS:-0}" = 1 ]; then
    eval "$(dbus-launch --sh-syntax)"
    trap 'kill $(jobs -p) "$DBUS_SESSION_BUS_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
fi
export XDG_RUNTIME_DIR=$WORK/run LANG=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
trayer --edge top --align right --widthtype pixel --width 600 --height 32 >/dev/null 2>&1 &
sleep 1
