#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Dayledger.
# Packages named as arguments are installed as well (the fuzz script's
# compiler, the package script's lintian).
#
# On a prepared machine it asks no package manager: each package is known by
# the commands or files of it that we use, and the shell alone looks for them.
# Only packages not found that way are looked up, with one dpkg-query call for
# all of them (a package that dpkg knows as installed is left alone), and only
# those dpkg does not have are installed: one apt-get update, one apt-get install.
set -euo pipefail

PACKAGES=()
declare -A MARKS=()
# mark PACKAGE MARK...: the package is there when each mark is: a command on
# PATH, or an absolute path (a glob) of a file it installs.
mark() {
    local package=$1
    shift
    MARKS[$package]="$*"
}
# need PACKAGE MARK...: one of the packages installed by default.
need() {
    PACKAGES+=("$1")
    mark "$@"
}

# Building every tree (CMakeLists.txt, CMakePresets.json): the compilers, CMake
# with Ninja, pkg-config for SQLite, Wayland and sd-bus.
need build-essential g++ make
need cmake cmake ctest cpack
need ninja-build ninja
need pkg-config pkg-config
# The program: Qt Widgets with moc and rcc (src/gui, src/app), Qt SVG for the
# icon renderer run at build time (src/gui), Qt's own Russian texts loaded at
# run time (the package's Depends, tests/gui QtTranslationTest).
need qt6-base-dev '/usr/lib/*/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake'
need qt6-base-dev-tools /usr/lib/qt6/libexec/moc /usr/lib/qt6/libexec/rcc
need libqt6svg6 '/usr/lib/*/libQt6Svg.so.6'
need qt6-svg-dev '/usr/lib/*/cmake/Qt6Svg/Qt6SvgConfig.cmake'
need qt6-translations-l10n /usr/share/qt6/translations/qtbase_ru.qm
# The store (src/store, tests/store, tests/presenter).
need libsqlite3-dev /usr/include/sqlite3.h
# The activity library (src/idle): X11 with XInput 2, the Wayland client and
# wayland-scanner with the ext-idle-notify and KDE idle protocols, sd-bus.
need libx11-dev /usr/include/X11/Xlib.h
need libxi-dev /usr/include/X11/extensions/XInput2.h
need libwayland-dev /usr/include/wayland-client.h
need libwayland-bin wayland-scanner
need wayland-protocols /usr/share/wayland-protocols/staging/ext-idle-notify/ext-idle-notify-v1.xml
need plasma-wayland-protocols '/usr/lib/*/cmake/PlasmaWaylandProtocols/PlasmaWaylandProtocolsConfig.cmake'
need libsystemd-dev /usr/include/systemd/sd-bus.h
# Every test binary: GoogleTest (tests/support), in the zone the test main sets
# (Europe/Berlin), with a font for Qt to lay out and draw the dialogs' texts.
need libgtest-dev /usr/include/gtest/gtest.h '/usr/lib/*/libgtest.a'
need tzdata /usr/share/zoneinfo/Europe/Berlin
need fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# The activity library's sessions (tests/idle PrivateSession): sway with wtype,
# KWin, Mutter on a bus of its own; X11 under Xvfb (nimbrel_x11).
need sway sway
need wtype wtype
need kwin-wayland kwin_wayland
need mutter mutter
need dbus-daemon dbus-daemon dbus-run-session
# The command-line client's tests: which files `status --json` opens (strace);
# its bench sets it beside a trivial call of the bus (gdbus).
need strace strace
need libglib2.0-bin gdbus
# End to end on a virtual X server (tests/e2e, scripts/run.sh, bench): xvfb-run
# with its xauth, the tray host, xdotool for input and window lookup, xwininfo
# (x11-utils), dbus-launch for the accessibility bus, pgrep (procps),
# libfaketime for the midnight and report runs, import (imagemagick) for
# run.sh's screenshot, a window manager that draws frames (openbox) for the
# remembered window rectangles, xprop (x11-utils) to read the frames.
need xvfb xvfb-run Xvfb
need xauth xauth
need trayer trayer
need xdotool xdotool
need x11-utils xwininfo xprop
need dbus-x11 dbus-launch
need procps pgrep
need faketime faketime '/usr/lib/*/faketime/libfaketime.so.1'
need imagemagick import
need openbox openbox
# The menus' and controls' texts read as a screen reader does (tests/e2e/*.py).
need at-spi2-core /usr/libexec/at-spi-bus-launcher
need python3-gi /usr/lib/python3/dist-packages/gi/__init__.py
need gir1.2-atspi-2.0 '/usr/lib/*/girepository-1.0/Atspi-2.0.typelib'
# The report files opened by a spreadsheet (tests/report SpreadsheetReadTest).
need libreoffice-calc-nogui soffice /usr/lib/libreoffice/program/libsclo.so
# Desktop entries checked (tests/presenter AutostartTest, tests/package); the
# package test's cpack run: file and dpkg-shlibdeps for the Depends line.
need desktop-file-utils desktop-file-validate
need file file
need dpkg-dev dpkg-shlibdeps

# Named by the other scripts: clang 14 with libFuzzer (scripts/fuzz.sh),
# lintian (scripts/package.sh).
mark clang clang clang++
mark libclang-rt-14-dev "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-$HOSTTYPE.a"
mark lintian lintian

PACKAGES+=("$@")

# Whether every mark of package $1 is there; false for a package without marks.
found() {
    local marks=${MARKS[$1]:-} item
    [ -n "$marks" ] || return 1
    set -f # the marks are split into words here; their globs are for compgen
    for item in $marks; do
        if [[ $item == /* ]]; then
            compgen -G "$item" >/dev/null || { set +f; return 1; }
        else
            command -v "$item" >/dev/null || { set +f; return 1; }
        fi
    done
    set +f
}

unsure=()
declare -A seen=()
for pkg in "${PACKAGES[@]}"; do
    [ -z "${seen[$pkg]:-}" ] || continue
    seen[$pkg]=1
    found "$pkg" || unsure+=("$pkg")
done
if [ ${#unsure[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

# One question to dpkg for all of them; it names only those it knows.
declare -A installed=()
while read -r name status; do
    [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${unsure[@]}" 2>/dev/null || true)
missing=()
for pkg in "${unsure[@]}"; do
    [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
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
