#!/usr/bin/env bash
# Measures the real program against a bare Qt tray program (bench_bare_tray)
# on a virtual X server with a tray host, both started from the same warm
# cache, interleaved run by run:
#   - time from process start to the tray icon being shown (and the age of
#     the process then, which leaves out the start of the process itself),
#   - resident memory once settled (SETTLE_SECONDS after the icon),
#   - CPU time and wakeups (voluntary context switches of all threads) per
#     second over QUIET_SECONDS quietly in the tray, of the last run's pair
#     (one copy of each, alone: more icons in the tray host wake every copy),
# and prints the medians of both and their ratios against the targets.
# Usage: bench/program/program_bench.sh <build dir>   (run by hand; needs xvfb-run, trayer)
#   RUNS (7, at least 6), QUIET_SECONDS (120), SETTLE_SECONDS (3),
#   PROGRAM (the program to measure; default <build dir>/bin/dayledger, so an
#   older build's program can be measured against the same bare one),
#   BUILD_FIRST (1; 0 measures what is built without building it first),
#   SESSION_BUS (0; 1 runs both on a private session bus, as on a desktop).
set -euo pipefail
BUILD=$(realpath "${1:-build}")
RUNS=${RUNS:-7}
QUIET_SECONDS=${QUIET_SECONDS:-120}
SETTLE_SECONDS=${SETTLE_SECONDS:-3}
PROGRAM=$(realpath "${PROGRAM:-$BUILD/bin/dayledger}")
[ "${BUILD_FIRST:-1}" = 0 ] || cmake --build "$BUILD" --target dayledger program_bench_store bench_bare_tray >/dev/null

SUPPORT=$(realpath "$(dirname "$0")/../support")

exec xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$BUILD" "$RUNS" "$QUIET_SECONDS" "$SETTLE_SECONDS" \
    "$PROGRAM" "$SUPPORT" <<'INNER'
set -euo pipefail
BUILD=$1 RUNS=$2 QUIET_SECONDS=$3 SETTLE_SECONDS=$4 PROGRAM=$5
source "$6/desktop.sh"

"$BUILD/bin/program_bench_store" "$WORK/ten-years.sqlite3"
echo "program: $PROGRAM"
echo "store file: $(du -m "$WORK/ten-years.sqlite3" | cut -f1) MB"

# Starts $2 with log $1, waits for its tray line; prints "<pid> <ms to tray> <ms since exec>".
start_traced() {
    local log=$WORK/$1.log
    local started
    started=$(date +%s%N)
    # Its output must not hold the caller's $(...) open.
    DAYLEDGER_TRACE_STARTUP=1 "$2" >/dev/null 2>"$log" &
    local pid=$!
    for _ in $(seq 1 200); do
        grep -q tray-shown "$log" && break
        sleep 0.01
    done
    local line
    line=$(grep tray-shown "$log") || { echo "no tray icon from $2" >&2; cat "$log" >&2; exit 1; }
    local shown=${line#*realtime-ns=}
    shown=${shown%% *}
    echo "$pid $(((shown - started) / 1000000)) ${line##*since-exec-ms=}"
}

# The programs are not children of this shell (they were started inside $(...)).
stop_program() {
    kill -TERM "$1" 2>/dev/null || return 0
    for _ in $(seq 1 200); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    echo "program $1 did not end" >&2
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rss_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
# CPU nanoseconds and voluntary context switches of every thread of $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }

declare -A tray age rss pids last
for kind in program bare; do
    tray[$kind]="" age[$kind]="" rss[$kind]="" pids[$kind]=""
done
for run in $(seq 1 "$RUNS"); do
    # Each copy of the program has a store of its own (one copy per store).
    cp "$WORK/ten-years.sqlite3" "$WORK/store-$run.sqlite3"
    # Who starts first alternates, so neither always meets the colder cache.
    order="program bare"
    [ $((run % 2)) -eq 0 ] && order="bare program"
    for kind in $order; do
        if [ "$kind" = program ]; then
            read -r pid ms exec_ms <<<"$(DAYLEDGER_STORE=$WORK/store-$run.sqlite3 start_traced "program-$run" "$PROGRAM")"
        else
            read -r pid ms exec_ms <<<"$(start_traced "bare-$run" "$BUILD/bin/bench_bare_tray")"
        fi
        tray[$kind]+="$ms "
        age[$kind]+="$exec_ms "
        pids[$kind]+="$pid "
        last[$kind]=$pid
    done
    sleep "$SETTLE_SECONDS"
    for kind in program bare; do
        rss[$kind]+="$(rss_kb "${last[$kind]}") "
    done
    if [ "$run" -lt "$RUNS" ]; then
        stop_program "${last[program]}"
        stop_program "${last[bare]}"
    fi
done

# The last pair sits quietly in the tray.
pids[program]=${last[program]} pids[bare]=${last[bare]}
declare -A cpu0 wake0
for pid in ${pids[program]} ${pids[bare]}; do
    cpu0[$pid]=$(cpu_ns "$pid") wake0[$pid]=$(wakeups "$pid")
done
# Where the program's wakeups come from: per thread.
first=${pids[program]}
declare -A threadWake0
for task in /proc/"$first"/task/*; do
    threadWake0[$task]=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")
done
sleep "$QUIET_SECONDS"
declare -A cpu wake
for kind in program bare; do
    cpu[$kind]="" wake[$kind]=""
    for pid in ${pids[$kind]}; do
        cpu[$kind]+="$(awk -v a="${cpu0[$pid]}" -v b="$(cpu_ns "$pid")" -v s="$QUIET_SECONDS" \
            'BEGIN { printf "%.4f", 100 * (b - a) / 1e9 / s }') "
        wake[$kind]+="$(awk -v a="${wake0[$pid]}" -v b="$(wakeups "$pid")" -v s="$QUIET_SECONDS" \
            'BEGIN { printf "%.3f", (b - a) / s }') "
    done
done
# A box or the window would make the figures those of a program in use.
if xdotool search --onlyvisible --name '^Dayledger$' >/dev/null 2>&1; then
    echo "warning: the program showed a window during the quiet window"
fi
echo "wakeups per second by thread of one copy of the program:"
for task in /proc/"$first"/task/*; do
    now=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")
    awk -v n="$(cat "$task/comm")" -v a="${threadWake0[$task]:-0}" -v b="$now" -v s="$QUIET_SECONDS" \
        'BEGIN { printf "  %-16s %.3f\n", n, (b - a) / s }'
done
for pid in ${pids[program]} ${pids[bare]}; do
    stop_program "$pid"
done

m() { printf '%s\n' $1 | median; }
report() {
    printf '%-28s program %10s   bare %10s   (all: %s| %s)\n' "$1" "$(m "$2")" "$(m "$3")" "$2" "$3"
}
echo "$RUNS runs each (medians), quiet window ${QUIET_SECONDS} s of one copy each:"
report "start to tray icon (ms)" "${tray[program]}" "${tray[bare]}"
report "process age at the icon (ms)" "${age[program]}" "${age[bare]}"
report "resident memory (kB)" "${rss[program]}" "${rss[bare]}"
report "quiet CPU (% of a core)" "${cpu[program]}" "${cpu[bare]}"
report "quiet wakeups (per s)" "${wake[program]}" "${wake[bare]}"
awk -v pt="$(m "${tray[program]}")" -v bt="$(m "${tray[bare]}")" \
    -v pr="$(m "${rss[program]}")" -v br="$(m "${rss[bare]}")" \
    -v pc="$(m "${cpu[program]}")" -v pw="$(m "${wake[program]}")" 'BEGIN {
    printf "start ratio %.2f (target <= 2): %s\n", pt / bt, pt <= 2 * bt ? "met" : "MISSED"
    printf "memory above bare %.1f MB (target <= 8): %s\n", (pr - br) / 1024, pr - br <= 8192 ? "met" : "MISSED"
    printf "quiet CPU %.4f%% (target <= 0.03): %s\n", pc, pc <= 0.03 ? "met" : "MISSED"
    printf "wakeups %.3f/s (target <= 1.1): %s\n", pw, pw <= 1.1 ? "met" : "MISSED"
}'
INNER
