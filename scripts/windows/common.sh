# shellcheck shell=sh
# What the Windows scripts share: where the caches are, how Wine is found and how a path becomes a Wine path.
# Sourced by scripts/windows.sh, cmake/wine-run.sh and .ci/run; plain sh, as the emulator CTest runs is.

tarrowby_cache="${XDG_CACHE_HOME:-$HOME/.cache}/tarrowby"
TARROWBY_QT_WINDOWS="${TARROWBY_QT_WINDOWS:-$tarrowby_cache/qt6-mingw64}"
export TARROWBY_QT_WINDOWS
WINEPREFIX="${WINEPREFIX:-$tarrowby_cache/wine}"
export WINEPREFIX
WINEDEBUG="${WINEDEBUG:--all}"
export WINEDEBUG

# Prints the Wine loader to run 64-bit programs with: $WINE when it is set, else wine or wine64 on PATH, else
# Debian's own folder, where the wine64 package keeps its programs without putting any on PATH.
find_wine() {
    if [ -n "${WINE:-}" ]; then
        command -v "$WINE" && return 0
        echo "WINE=$WINE is not a program" >&2
        return 1
    fi
    command -v wine && return 0
    command -v wine64 && return 0
    if [ -x /usr/lib/wine/wine64 ]; then
        echo /usr/lib/wine/wine64
        return 0
    fi
    echo "Wine not found: no wine or wine64 on PATH and no /usr/lib/wine/wine64 (Debian: apt-get install wine wine64)" >&2
    return 1
}

# A Linux path as a Windows program sees it under Wine: drive Z: is the root of the file system.
win_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}

# The apt sources of this machine that serve release $2, as one-line entries of type $1 (deb or deb-src), from
# both the one-line lists and the deb822 .sources files. A subshell, so that its variables stay its own.
apt_source_lines() (
    type="$1"
    codename="$2"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v t="$type" -v c="$codename" '$1 == "deb" && $0 ~ (" " c "([ -]|$)") { $1 = t; print }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # deb822 stanzas: those whose Suites name this release, one line a suite.
        awk -v t="$type" -v c="$codename" '
            function flush() {
                if (uris != "" && types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " c "[ -]")) {
                    n = split(suites, s, " ")
                    for (i = 1; i <= n; i++) print t " " opts uris " " s[i] " " comps
                }
                types = uris = suites = comps = opts = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
            /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
            /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
            /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
            /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); opts = "[signed-by=" $0 "] " }
            END { flush() }' "$f"
    done
)
