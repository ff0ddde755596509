#!/bin/sh
# Runs a cross-built Windows program under Wine with the Qt and MinGW-w64 runtime libraries on its search path:
# the emulator CTest puts before every test of the windows preset.
. "$(dirname "$0")/../scripts/windows/common.sh"
triplet=x86_64-w64-mingw32
qt="$TARROWBY_QT_WINDOWS"
libgcc="$($triplet-g++-posix -print-libgcc-file-name)" || exit 1
gcc_dir="$(dirname "$libgcc")"
WINEPATH="$(win_path "$qt/bin");$(win_path "$gcc_dir");$(win_path "/usr/$triplet/lib")"
export WINEPATH
wine="$(find_wine)" || exit 1

# Under Wine a QTest suite writes its log only to a terminal: the log goes through a file so that CTest shows it.
case "$(basename "$1")" in
tst_*.exe)
    log="$(mktemp)"
    "$wine" "$@" -o "$(win_path "$log"),txt"
    status=$?
    cat "$log"
    rm -f "$log"
    exit $status
    ;;
esac
exec "$wine" "$@"
