#!/usr/bin/env bash
# Fuzzes the registry export reader: builds the fuzz targets with clang
# (libFuzzer + AddressSanitizer) in build-fuzz and runs the reader alone and the
# round trip through two stores, each for a fixed number of inputs seeded from
# the store tool's test files. A crash or a failed round trip fails the script
# and leaves the input in build-fuzz/artifacts.
#   FUZZ_PARSE_RUNS, FUZZ_ROUND_TRIP_RUNS  inputs per target
#   FUZZ_SEED                              libFuzzer's random seed (fixed: a CI run is repeatable)
#   JOBS                                   build jobs (2)
set -euo pipefail
cd "$(dirname "$0")/.."

# clang 14 with its libFuzzer and sanitizer runtimes (Debian 12).
bash scripts/install-deps.sh clang libclang-rt-14-dev

# The tree of the fuzz preset (CMakePresets.json).
cmake --preset fuzz
cmake --build --preset fuzz --parallel "${JOBS:-2}"

seeds=tests/tools/fixtures
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
run() {
    local target=$1 runs=$2
    # New inputs go to a corpus of the build tree; the seed folder stays as committed.
    local corpus=build-fuzz/corpus-$target
    mkdir -p "$corpus"
    local start=$SECONDS
    echo "fuzz: $target, $runs inputs"
    "build-fuzz/bin/$target" -runs="$runs" -seed="${FUZZ_SEED:-1}" -max_len=4096 \
        -dict=fuzz/regfile.dict -artifact_prefix="$artifacts/$target-" -print_final_stats=1 \
        "$corpus" "$seeds"
    echo "fuzz: $target done in $((SECONDS - start)) s"
}
run regfile_fuzz_parse "${FUZZ_PARSE_RUNS:-300000}"
run regfile_fuzz_roundtrip "${FUZZ_ROUND_TRIP_RUNS:-60000}"
