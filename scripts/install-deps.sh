#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Dayledger.
# Safe to run again: it only calls apt-get when a package is missing.
# Packages named as arguments are installed as well (the fuzz script's compiler).
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qt6-translations-l10n
    libsqlite3-dev sqlite3
    libx11-dev libxi-dev
    xvfb xauth xdotool trayer x11-utils imagemagick faketime
    dbus-x11 tzdata procps fonts-dejavu-core
    libreoffice-calc-nogui
    desktop-file-utils file dpkg-dev
    at-spi2-core python3-gi gir1.2-atspi-2.0
    libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols libsystemd-dev
    sway wtype kwin-wayland mutter dbus-daemon
    "$@"
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
