#!/usr/bin/env bash
# Installs what is missing, builds Dayledger for /usr (Release) in build/,
# makes the Debian package build/dayledger_VERSION_ARCH.deb with cpack and
# checks it with lintian. Install it with: apt-get install ./build/dayledger_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) computes the dependencies; lintian checks the result.
bash scripts/install-deps.sh dpkg-dev lintian

# The tree of the package preset (CMakePresets.json), in build/ or BUILD_DIR.
# A build preset builds only its own folder: another one is built by its path.
BUILD_DIR=${BUILD_DIR:-build}
build=(--preset package)
[ "$BUILD_DIR" = build ] || build=("$BUILD_DIR")
# Only what the package holds is built; cpack must not build the tests first.
cmake --preset package -B "$BUILD_DIR"
cmake --build "${build[@]}" --parallel "${JOBS:-2}" \
    --target dayledger dayledger-store nimbrel DayledgerEng dayledger_docs
rm -f "$BUILD_DIR"/dayledger_*.deb
(cd "$BUILD_DIR" && cpack -G DEB)
DEB=$(ls "$BUILD_DIR"/dayledger_*.deb)
echo "package: $DEB"

# Errors fail the script; the warnings kept are listed in the log of the change.
lintian --fail-on error "$DEB"
