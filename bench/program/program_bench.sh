#!/usr/bin/env bash
# Measures the real program on a virtual X server with a tray host:
#   - time from process start to the tray icon being shown (median of RUNS),
#   - resident memory after start on the ten-year store,
#   - CPU time over QUIET_SECONDS (default 300) quietly in the tray.
# Usage: bench/program/program_bench.sh <build dir>   (run by hand; needs xvfb-run, trayer)
set -euo pipefail
BUILD=$(realpath "${1:-build}")
RUNS=${RUNS:-7}
QUIET_SECONDS=${QUIET_SECONDS:-300}
cmake --build "$BUILD" --target dayledger program_bench_store >/dev/null

exec xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$BUILD" "$RUNS" "$QUIET_SECONDS" <<'INNER'
set -euo pipefail
BUILD=$1 RUNS=$2 QUIET_SECONDS=$3
WORK=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$WORK/run LANG=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
sleep 1

export DAYLEDGER_STORE=$WORK/ten-years.sqlite3
"$BUILD/bin/program_bench_store" "$DAYLEDGER_STORE"
echo "store file: $(du -m "$DAYLEDGER_STORE" | cut -f1) MB"

# Starts the program, waits for its tray line; prints "<pid> <ms to tray> <ms since exec>".
start_program() {
    local log=$WORK/app-$1.log
    local started
    started=$(date +%s%N)
    # Its output must not hold the caller's $(...) open.
    DAYLEDGER_TRACE_STARTUP=1 "$BUILD/bin/dayledger" >/dev/null 2>"$log" &
    local pid=$!
    for _ in $(seq 1 200); do
        grep -q tray-shown "$log" && break
        sleep 0.05
    done
    local line
    line=$(grep tray-shown "$log") || { echo "no tray icon" >&2; cat "$log" >&2; exit 1; }
    local shown=${line#*realtime-ns=}
    shown=${shown%% *}
    echo "$pid $(((shown - started) / 1000000)) ${line##*since-exec-ms=}"
}

# The program is not a child of this shell (it was started inside $(...)).
stop_program() {
    kill -TERM "$1"
    for _ in $(seq 1 200); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    echo "program $1 did not end" >&2
    exit 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

to_tray=()
since_exec=()
for run in $(seq 1 "$RUNS"); do
    read -r pid ms exec_ms <<<"$(start_program "$run")"
    to_tray+=("$ms")
    since_exec+=("$exec_ms")
    stop_program "$pid"
done
echo "start to tray icon, $RUNS runs: median $(printf '%s\n' "${to_tray[@]}" | median) ms" \
     "(all: ${to_tray[*]}; process age when shown: median $(printf '%s\n' "${since_exec[@]}" | median) ms)"

read -r pid _ <<<"$(start_program quiet)"
sleep 3
echo "resident memory after start: $(awk '/VmRSS/ { printf "%.1f MB", $2 / 1024 }' /proc/$pid/status)" \
     "(peak $(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' /proc/$pid/status))"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$pid")
sleep "$QUIET_SECONDS"
after=$(ticks "$pid")
awk -v t=$((after - before)) -v hz="$hz" -v s="$QUIET_SECONDS" \
    'BEGIN { printf "CPU quietly in the tray: %.2f s in %d s = %.3f%% of one core\n", t / hz, s, 100 * t / hz / s }'
echo "resident memory after ${QUIET_SECONDS} s: $(awk '/VmRSS/ { printf "%.1f MB", $2 / 1024 }' /proc/$pid/status)"
stop_program "$pid"
INNER
