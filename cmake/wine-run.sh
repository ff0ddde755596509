#!/bin/sh
# Runs a cross-built Windows program under Wine with the Qt and MinGW-w64 runtime libraries on its search path:
# the emulator CTest puts before every test of the windows preset.
triplet=x86_64-w64-mingw32
qt="${TARROWBY_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/tarrowby/qt6-mingw64}"
gcc_dir="$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")"
# Wine's drive Z: is the root of the file system.
win() { printf 'Z:%s' "$1" | tr / '\\'; }
WINEPATH="$(win "$qt/bin");$(win "$gcc_dir");$(win "/usr/$triplet/lib")"
export WINEPATH
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tarrowby/wine}"
wine=wine64
command -v wine >/dev/null 2>&1 && wine=wine

# Under Wine a QTest suite writes its log only to a terminal: the log goes through a file so that CTest shows it.
case "$(basename "$1")" in
tst_*.exe)
    log="$(mktemp)"
    "$wine" "$@" -o "$(win "$log"),txt"
    status=$?
    cat "$log"
    rm -f "$log"
    exit $status
    ;;
esac
exec "$wine" "$@"
