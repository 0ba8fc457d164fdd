#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The tree of the default preset (CMakePresets.json), in build/ or BUILD_DIR.
# A build preset builds only its own folder: another one is built by its path.
BUILD_DIR=${BUILD_DIR:-build}
build=(--preset default)
[ "$BUILD_DIR" = build ] || build=("$BUILD_DIR")
cmake --preset default -B "$BUILD_DIR"
cmake --build "${build[@]}" --parallel "${JOBS:-2}"
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 600 -j "${JOBS:-2}"
