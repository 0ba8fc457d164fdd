#!/usr/bin/env bash
# Makes the .deb from the build tree with cpack (into a temporary folder) and
# checks it as an installation would see it. Arguments: the build folder, the
# source folder, the library folder of our two libraries (relative to /usr).
# Skipped (77) where dpkg-deb is missing.
set -u

BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
PKGLIBDIR=$3

command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }

WORK=$(mktemp -d)
PROGRAM_PID=
cleanup() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; echo "FAIL: cpack"; exit 1; }
DEB=$(ls "$WORK"/out/dayledger_*.deb 2>/dev/null | head -n 1)
[ -f "$DEB" ] || { cat "$WORK/cpack.log"; echo "FAIL: no dayledger_*.deb"; exit 1; }
echo "package: $(basename "$DEB")"

# The files list: what must be there, and everything under /usr but not /usr/local.
dpkg-deb -c "$DEB" | awk '{ print $NF }' | sed 's|^\./|/|' >"$WORK/files"
for path in /usr/bin/dayledger /usr/bin/dayledger-store /usr/bin/dayledger-ctl \
    "/usr/$PKGLIBDIR/libNimbrel.so" "/usr/$PKGLIBDIR/libDayledgerEng.so" \
    /usr/share/applications/dayledger.desktop \
    /usr/share/icons/hicolor/scalable/apps/dayledger.svg \
    /usr/share/man/man1/dayledger.1.gz /usr/share/man/man1/dayledger-store.1.gz \
    /usr/share/man/man1/dayledger-ctl.1.gz \
    /usr/share/dbus-1/interfaces/org.ambermoor.Dayledger1.xml \
    /usr/share/doc/dayledger/examples/waybar-config.jsonc /usr/share/doc/dayledger/examples/pick-task.sh \
    /usr/share/doc/dayledger/copyright /usr/share/doc/dayledger/changelog.gz; do
    grep -qxF "$path" "$WORK/files" || fail "$path is not in the package"
done
grep -v -e '^/$' -e '^/usr/$' -e '^/usr/' "$WORK/files" | sed 's/^/outside \/usr: /'
grep -v -e '^/$' -e '^/usr/$' -e '^/usr/' -q "$WORK/files" && fail "files outside /usr"
grep '^/usr/local' "$WORK/files" && fail "files under /usr/local"

# Depends: computed from the binaries (Qt 6, SQLite, X11) plus what is loaded at run time.
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
for name in libqt6widgets6 libqt6core6 libsqlite3-0 libx11-6 libxi6 qt6-translations-l10n; do
    grep -qE "(^|, )$name( |,|$)" <<<"$DEPENDS" || fail "Depends does not name $name"
done

ROOT=$WORK/root
dpkg-deb -x "$DEB" "$ROOT"

# Nothing in the package points back at the build or source folder: no
# RUNPATH, no path in any file's text.
if grep -rlF -e "$BUILD" -e "$SOURCE" "$ROOT"; then
    fail "files above name the build or source folder"
fi

# The menu's desktop entry is valid and names the class the program's windows
# carry (WM_CLASS "dayledger", "Dayledger": the application name).
DESKTOP=$ROOT/usr/share/applications/dayledger.desktop
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$DESKTOP" || fail "desktop-file-validate: dayledger.desktop"
fi
grep -qx 'StartupWMClass=Dayledger' "$DESKTOP" || fail "dayledger.desktop: no StartupWMClass=Dayledger"

# The program's RUNPATH is relative to the program and leads to both libraries
# inside the unpacked root.
RUNPATH=$(readelf -d "$ROOT/usr/bin/dayledger" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
echo "dayledger RUNPATH: $RUNPATH"
[ -n "$RUNPATH" ] || fail "the program has no RUNPATH"
case "$RUNPATH" in
'$ORIGIN/'*) ;;
*) fail "RUNPATH '$RUNPATH' does not start at the program's folder" ;;
esac
RESOLVED=$(realpath -m "$ROOT/usr/bin/${RUNPATH#\$ORIGIN/}")
[ "$RESOLVED" = "$(realpath -m "$ROOT/usr/$PKGLIBDIR")" ] || fail "RUNPATH resolves to $RESOLVED"
for lib in libNimbrel.so libDayledgerEng.so; do
    [ -f "$RESOLVED/$lib" ] || fail "$lib is not where the RUNPATH leads"
done
# The store tool links nothing of ours and needs no search path.
readelf -d "$ROOT/usr/bin/dayledger-store" | grep -q -e RUNPATH -e RPATH && fail "dayledger-store has a search path"

# The examples' scripts are installed runnable.
[ -x "$ROOT/usr/share/doc/dayledger/examples/pick-task.sh" ] || fail "pick-task.sh is not executable"

# The program answers --help and --version from the unpacked root, without a
# display, in English through its RUNPATH's English module.
VERSION=$(env -u LD_LIBRARY_PATH -u DISPLAY LANG=C.UTF-8 DAYLEDGER_STORE="$WORK/none.sqlite3" \
    "$ROOT/usr/bin/dayledger" --version 2>&1)
[[ $VERSION == "dayledger "[0-9]* ]] || fail "dayledger --version: $VERSION"
HELP=$(env -u LD_LIBRARY_PATH -u DISPLAY LANG=C.UTF-8 DAYLEDGER_STORE="$WORK/none.sqlite3" \
    "$ROOT/usr/bin/dayledger" --help 2>&1)
grep -q '^Usage: dayledger' <<<"$HELP" || fail "dayledger --help: $HELP"
# So does the command-line client.
HELP=$(env -u LD_LIBRARY_PATH LANG=C.UTF-8 DAYLEDGER_STORE="$WORK/none.sqlite3" \
    "$ROOT/usr/bin/dayledger-ctl" --help 2>&1)
grep -qi 'usage: dayledger-ctl' <<<"$HELP" || fail "dayledger-ctl --help: $HELP"
[ ! -e "$WORK/none.sqlite3" ] || fail "asking for help created the store"

# The store tool runs from the unpacked root.
HELP=$(env -u LD_LIBRARY_PATH "$ROOT/usr/bin/dayledger-store" --help 2>&1)
grep -q 'usage: dayledger-store list' <<<"$HELP" || fail "dayledger-store --help: $HELP"

# The program loads both libraries as it always does (the activity library by
# its path beside the program's library folder, the English module by its
# bare name, which only the RUNPATH can resolve), with LD_LIBRARY_PATH unset.
# The dynamic loader's own trace says which file each load found. On a first
# start the program also writes its autostart entry: the unpacked program.
mkdir -p "$WORK/run" "$WORK/config"
chmod 700 "$WORK/run"
env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" \
    DAYLEDGER_STORE="$WORK/store.sqlite3" LANG=C.UTF-8 \
    LD_DEBUG=libs LD_DEBUG_OUTPUT="$WORK/ld" \
    "$ROOT/usr/bin/dayledger" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
ENTRY=$WORK/config/autostart/dayledger.desktop
for _ in $(seq 1 150); do
    [ -f "$ENTRY" ] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.2
done
kill -TERM "$PROGRAM_PID" 2>/dev/null
wait "$PROGRAM_PID"
PROGRAM_PID=
cat "$WORK"/ld.* >"$WORK/ld.all" 2>/dev/null
for lib in libNimbrel.so libDayledgerEng.so; do
    grep -q "calling init: $(realpath "$ROOT/usr/$PKGLIBDIR")/$lib\$" "$WORK/ld.all" ||
        grep -q "calling init: .*/$PKGLIBDIR/$lib\$" "$WORK/ld.all" ||
        fail "the program did not load $lib"
    loaded=$(sed -n "s|.*calling init: \(.*/$lib\)\$|\1|p" "$WORK/ld.all" | head -n 1)
    echo "$lib loaded from: $loaded"
    [ "$(realpath "$loaded" 2>/dev/null)" = "$(realpath "$ROOT/usr/$PKGLIBDIR/$lib")" ] ||
        fail "$lib came from $loaded, not from the unpacked root"
done
grep -q "RUNPATH from file $ROOT/usr/bin/dayledger" "$WORK/ld.all" ||
    fail "the English module's bare name was not looked up through the program's RUNPATH"
if [ -f "$ENTRY" ]; then
    grep -qxF "Exec=$ROOT/usr/bin/dayledger" "$ENTRY" || fail "autostart entry: $(cat "$ENTRY")"
else
    fail "the first start wrote no autostart entry"
    cat "$WORK/program.log"
fi

[ "$FAILED" -eq 0 ] || exit 1
echo "PASS"
