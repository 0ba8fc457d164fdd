#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# tree of its own and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The tree of the sanitize preset (CMakePresets.json), in build-sanitize/ or
# SANITIZE_BUILD_DIR. A build preset builds only its own folder: another one is
# built by its path.
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
build=(--preset sanitize)
[ "$BUILD_DIR" = build-sanitize ] || build=("$BUILD_DIR")
cmake --preset sanitize -B "$BUILD_DIR"
cmake --build "${build[@]}" --parallel "${JOBS:-2}"
# Leak checking is off: Qt and fontconfig keep caches for the life of the
# process and would be reported from every widget test.
# The midnight test preloads libfaketime ahead of the sanitizer runtime.
# (The sanitize test preset sets the same for a ctest run by hand.)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:verify_asan_link_order=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 900 -j "${JOBS:-2}"
