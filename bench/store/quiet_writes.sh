#!/usr/bin/env bash
# What a quiet program writes to its store: starts the real program on the
# ten-year store on a virtual X server with a tray host, leaves it alone in the
# tray and counts its page writes and syncs (strace) over QUIET_SECONDS (default 185,
# three periodic saves of the one-minute period). Run by hand; needs xvfb-run,
# trayer and strace.
# Usage: bench/store/quiet_writes.sh <build dir>
set -euo pipefail
BUILD=$(realpath "${1:-build}")
SECONDS_QUIET=${QUIET_SECONDS:-185}
# A copied set of binaries (no build tree) is measured as it is.
if [ -f "$BUILD/CMakeCache.txt" ]; then
    cmake --build "$BUILD" --target dayledger program_bench_store >/dev/null
fi
SUPPORT=$(realpath "$(dirname "$0")/../support")

exec xvfb-run -a -s "-screen 0 1024x768x24" env TRACE_OUT="${TRACE_OUT:-}" bash -s "$BUILD" "$SECONDS_QUIET" \
    "$SUPPORT" <<'INNER'
set -euo pipefail
BUILD=$1 QUIET=$2
source "$3/desktop.sh"

# The bench store holds a run earlier today (no first-launch question, no gap)
# and a report written today (no reminder box).
export DAYLEDGER_STORE=$WORK/ten-years.sqlite3
"$BUILD/bin/program_bench_store" "$DAYLEDGER_STORE"
echo "store file: $(du -m "$DAYLEDGER_STORE" | cut -f1) MB"

strace -f -qq -ttt -e trace=pwrite64,fdatasync,fsync -o "$WORK/trace" "$BUILD/bin/dayledger" >/dev/null 2>&1 &
tracer=$!
# The start's own writes are not counted: the window opens once it has settled.
sleep 5
from=$(date +%s.%N)
sleep "$QUIET"
to=$(date +%s.%N)
# The program is strace's child: end it the way a logout does, then the tracer.
pid=$(pgrep -P "$tracer" | head -n 1 || true)
[ -n "$pid" ] && kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.1
done
kill "$tracer" 2>/dev/null || true

# TRACE_OUT names a file that keeps the whole trace.
[ -n "${TRACE_OUT:-}" ] && cp "$WORK/trace" "$TRACE_OUT"
# SQLite writes its files with pwrite64 only, so these are the store's writes.
awk -v from="$from" -v to="$to" -v q="$QUIET" '
    $2 >= from && $2 <= to && $3 ~ /^pwrite64\(/ { writes++ }
    $2 >= from && $2 <= to && $3 ~ /^f(data)?sync\(/ { syncs++ }
    END {
        printf "quiet in the tray for %d s: %d pwrite64, %d fdatasync/fsync\n", q, writes, syncs
        printf "per minute: %.1f page writes, %.1f syncs\n", writes * 60 / q, syncs * 60 / q
    }' "$WORK/trace"
INNER
