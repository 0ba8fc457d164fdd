#!/usr/bin/env bash
# dayledger-ctl against the real program on a private session bus, on a
# virtual X server with a tray host and the ten-year store:
#   - median wall time of `dayledger-ctl status --json` beside a trivial call
#     of the bus itself (gdbus, and busctl when installed: GetId of the bus),
#     interleaved run by run from the same warm cache, and their ratio
#     (the target: at most 2);
#   - median and worst time from a Switch call sent to the bus until a
#     follower (`follow --format '{task}'`) has printed the new task;
#   - median time of `status --json` once the program is gone (exit code 3).
# Usage: bench/ctl/ctl_bench.sh <build dir>   (run by hand; needs xvfb-run, trayer, dbus-launch, gdbus)
#   RUNS (200 calls of each), SWITCHES (30), BUILD_FIRST (1; 0 measures what is built)
set -euo pipefail
BUILD=$(realpath "${1:-build}")
RUNS=${RUNS:-200}
SWITCHES=${SWITCHES:-30}
[ "${BUILD_FIRST:-1}" = 0 ] ||
    cmake --build "$BUILD" --target dayledger dayledger-ctl program_bench_store >/dev/null
SUPPORT=$(realpath "$(dirname "$0")/../support")

exec xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$BUILD" "$RUNS" "$SWITCHES" "$SUPPORT" <<'INNER'
set -euo pipefail
BUILD=$1 RUNS=$2 SWITCHES=$3
SESSION_BUS=1 source "$4/desktop.sh"
CTL=$BUILD/bin/dayledger-ctl
export DAYLEDGER_STORE=$WORK/store.sqlite3
"$BUILD/bin/program_bench_store" "$DAYLEDGER_STORE"
"$BUILD/bin/dayledger" >"$WORK/app.log" 2>&1 &
APP_PID=$!
for _ in $(seq 1 300); do
    "$CTL" status >/dev/null 2>&1 && break
    sleep 0.1
done
"$CTL" status

/usr/bin/python3 - "$CTL" "$RUNS" "$SWITCHES" <<'PY'
import os, select, shutil, statistics, subprocess, sys, time

ctl, runs, switches = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
commands = {
    "dayledger-ctl status --json": [ctl, "status", "--json"],
    "gdbus call GetId": ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                         "--object-path", "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetId"],
}
if shutil.which("busctl"):
    commands["busctl call GetId"] = ["busctl", "--user", "call", "org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"]
times = {name: [] for name in commands}
for name, argv in commands.items():  # warm the cache
    subprocess.run(argv, stdout=subprocess.DEVNULL, check=True)
for _ in range(runs):
    for name, argv in commands.items():
        started = time.perf_counter_ns()
        subprocess.run(argv, stdout=subprocess.DEVNULL, check=True)
        times[name].append((time.perf_counter_ns() - started) / 1e6)
medians = {name: statistics.median(values) for name, values in times.items()}
for name, median in medians.items():
    print(f"{name:32s} median {median:7.2f} ms over {runs} runs")
ours = medians["dayledger-ctl status --json"]
for name, median in medians.items():
    if name != "dayledger-ctl status --json":
        print(f"ratio status --json / {name}: {ours / median:.2f} (target <= 2)")

# Switch call to the follower's line.
follower = subprocess.Popen([ctl, "follow", "--format", "{task}"], stdout=subprocess.PIPE, text=True, bufsize=1)
follower.stdout.readline()
latencies = []
for i in range(switches):
    title = "Dinner" if i % 2 == 0 else "Discussion"
    started = time.perf_counter_ns()
    subprocess.Popen(["gdbus", "call", "--session", "--dest", "org.ambermoor.Dayledger", "--object-path",
                      "/org/ambermoor/Dayledger", "--method", "org.ambermoor.Dayledger1.Switch", title],
                     stdout=subprocess.DEVNULL)
    while True:
        ready, _, _ = select.select([follower.stdout], [], [], 5)
        if not ready:
            sys.exit(f"no line from follow after switch {i}")
        if follower.stdout.readline().strip() == title:
            break
    latencies.append((time.perf_counter_ns() - started) / 1e6)
    time.sleep(0.05)
follower.kill()
print(f"switch sent -> follower's line: median {statistics.median(latencies):.1f} ms, "
      f"worst {max(latencies):.1f} ms over {switches} switches (the call's own gdbus start included)")
PY

kill -TERM "$APP_PID"
wait "$APP_PID" || true
/usr/bin/python3 - "$CTL" <<'PY'
import statistics, subprocess, sys, time
times = []
for _ in range(50):
    started = time.perf_counter_ns()
    code = subprocess.run([sys.argv[1], "status", "--json"], stdout=subprocess.DEVNULL).returncode
    times.append((time.perf_counter_ns() - started) / 1e6)
    assert code == 3, code
print(f"status --json with the program gone: median {statistics.median(times):.2f} ms, exit code 3")
PY
INNER
