#!/usr/bin/env bash
# Checks the installer under Wine as a user's machine would see it, in a fresh Wine prefix (WINEPREFIX, made anew
# by the caller) on a display of its own (run it under xvfb-run): installs silently, compares the installed files
# with the portable folder, runs the installed checker on the installed demo folder, checks the Start-menu entry,
# the entry in the list of installed programs and the icon and version resource of the installed tarrowby.exe,
# starts the program from its Start-menu entry and sees its dialog and, after Enter on GAME_FOLDER, its editor
# window, uninstalls silently and checks that nothing of it is left. Screenshots go to SHOTS.
# Usage: installer-check.sh SETUP_EXE PORTABLE_FOLDER BUILT_ICO VERSION GAME_FOLDER SHOTS -- WINE
set -euo pipefail
setup="$1"
portable="$2"
built_ico="$3"
version="$4"
game="$5"
shots="$6"
shift 7
wine="$1"
: "${WINEPREFIX:?the fresh Wine prefix to install into}"
# No menu entries or file associations on this machine's desktop for what is installed in the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

wineserver="$(dirname "$(command -v "$wine")")/wineserver"
[ -x "$wineserver" ] || wineserver=wineserver
drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Tarrowby"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarrowby.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarrowby'
work="$(mktemp -d)"
program=
cleanup() {
    # Whatever still runs in the prefix goes with the check.
    [ -z "$program" ] || "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
win() { printf 'Z:%s' "$1" | tr / '\\'; }
# What is on drive C:, without Wine's own folder and the temporary folders.
files_on_c() {
    (cd "$drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}
reg_value() {
    "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v { $1 = $2 = ""; sub(/^ +/, ""); print }'
}
# Waits for a window whose title holds $1: a Latin part of it, since in the C locale xdotool matches no pattern
# with Cyrillic letters.
window() {
    local id
    for _ in $(seq 1 120); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
        [ -z "$id" ] || { echo "$id"; return; }
        sleep 0.5
    done
    return 1
}
shot() {
    mkdir -p "$shots"
    import -window root "$shots/$1.png"
}

files_on_c >"$work/before"

echo "Installing silently: $(basename "$setup")"
"$wine" "$setup" /S || fail "the installer ended with $?"
"$wineserver" -w

# Exactly the portable folder's files, and the uninstaller.
if [ -d "$install_dir" ]; then
    (cd "$portable" && find . -type f | sort) >"$work/expected"
    echo ./uninstall.exe >>"$work/expected"
    sort -o "$work/expected" "$work/expected"
    (cd "$install_dir" && find . -type f | sort) >"$work/installed"
    diff -u "$work/expected" "$work/installed" >&2 || fail "the installed files are not the portable folder's"
    (cd "$portable" && find . -type f) | while IFS= read -r f; do
        cmp -s "$portable/$f" "$install_dir/$f" || echo "differs: $f"
    done >"$work/differ"
    [ ! -s "$work/differ" ] || fail "installed files differ from the portable folder's: $(cat "$work/differ")"
else
    fail "nothing in C:\\Program Files\\Tarrowby"
fi

# The demo game folder beside the program, where the guides send a newcomer, and the installed checker, run as a
# user runs it from a console, finds nothing in it.
if [ -f "$install_dir/demo/data/vehicles.ide" ] && [ -f "$install_dir/demo/data/handling.cfg" ]; then
    if report="$(env -u WINEPATH "$wine" 'C:\Program Files\Tarrowby\tarrowby-check.exe' \
        'C:\Program Files\Tarrowby\demo' | tr -d '\r')"; then
        if [ "$(printf '%s\n' "$report" | wc -l)" -eq 1 ]; then
            echo "installed demo folder: $report"
        else
            fail "the installed tarrowby-check.exe found something in the installed demo folder: $report"
        fi
    else
        fail "the installed tarrowby-check.exe found errors in the installed demo folder: $report"
    fi
else
    fail "no demo folder in C:\\Program Files\\Tarrowby"
fi

# The Start-menu entry points at the installed program.
if [ -f "$shortcut" ]; then
    strings -e l "$shortcut" | grep -qi 'Program Files\\Tarrowby\\tarrowby.exe' ||
        strings "$shortcut" | grep -qi 'Program Files\\Tarrowby\\tarrowby.exe' ||
        fail "the Start-menu entry does not name C:\\Program Files\\Tarrowby\\tarrowby.exe"
else
    fail "no Start-menu entry Tarrowby.lnk"
fi

# The entry in the list of installed programs.
[ "$(reg_value DisplayName)" = "Tarrowby" ] || fail "installed programs: DisplayName is '$(reg_value DisplayName)'"
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "installed programs: DisplayVersion is '$(reg_value DisplayVersion)'"
[ "$(reg_value DisplayIcon)" = 'C:\Program Files\Tarrowby\tarrowby.exe,0' ] ||
    fail "installed programs: DisplayIcon is '$(reg_value DisplayIcon)'"
[ "$(reg_value UninstallString)" = '"C:\Program Files\Tarrowby\uninstall.exe"' ] ||
    fail "installed programs: UninstallString is '$(reg_value UninstallString)'"

# The installed program's icon is the one the build drew, at every size; its version resource names the product
# and the version.
exe="$install_dir/tarrowby.exe"
mkdir -p "$work/exe" "$work/built"
cp "$built_ico" "$work/built/icon.ico"
if wrestool -x --type=group_icon -o "$work/exe/icon.ico" "$exe" && [ -s "$work/exe/icon.ico" ]; then
    # The images of both, one PNG file each, named by their place and size.
    icotool -x -o "$work/exe" "$work/exe/icon.ico"
    icotool -x -o "$work/built" "$work/built/icon.ico"
    rm "$work/exe/icon.ico" "$work/built/icon.ico"
    if diff -r "$work/built" "$work/exe" >&2; then
        echo "icon: $(ls "$work/exe" | sed 's/^icon_[0-9]*_\([0-9]*\)x.*/\1/' | sort -n | tr '\n' ' ')pixels, as drawn"
    else
        fail "tarrowby.exe's icon is not the one the build drew"
    fi
else
    fail "tarrowby.exe has no icon"
fi
wrestool -x --raw --type=version "$exe" >"$work/version.bin" || true
strings -e l -n 1 "$work/version.bin" >"$work/version.txt"
value() { awk -v k="$1" 'found { print; exit } $0 == k { found = 1 }' "$work/version.txt"; }
if [ "$(value ProductName)" = "Tarrowby" ] && [ "$(value ProductVersion)" = "$version" ] &&
    [ "$(value FileVersion)" = "$version" ] && [ -n "$(value FileDescription)" ] &&
    value LegalCopyright | grep -q '^Copyright '; then
    echo "version resource: $(value ProductName) $(value ProductVersion), \"$(value FileDescription)\", $(value LegalCopyright)"
else
    fail "tarrowby.exe's version resource:$(tr '\n' '|' <"$work/version.txt")"
fi

# Started from its Start-menu entry with nothing but what was installed, the program shows its dialog; Enter on
# the game folder opens the editor, and closing the editor ends the program.
echo "Starting the installed program from its Start-menu entry"
env -u WINEPATH "$wine" start /wait 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Tarrowby.lnk' &
program=$!
if dialog="$(window "San Andreas")"; then
    xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog" || true
    sleep 1
    xdotool type --delay 30 "$(win "$game")"
    sleep 0.5
    shot installed-dialog
    xdotool key --clearmodifiers Return
    if editor="$(window "Tarrowby :: ")"; then
        sleep 1
        shot installed-editor
        xdotool windowfocus "$editor" 2>/dev/null || true
        xdotool key --clearmodifiers alt+F4
        for _ in $(seq 1 40); do
            kill -0 "$program" 2>/dev/null || break
            sleep 0.5
        done
        kill -0 "$program" 2>/dev/null && fail "the installed program did not end when its window was closed"
        echo "the installed program showed its dialog and, after Enter, its editor window"
    else
        shot installed-no-editor
        fail "Enter in the installed program's dialog did not open the editor"
    fi
else
    shot installed-no-dialog
    fail "the installed program's dialog did not show"
fi
if kill -0 "$program" 2>/dev/null; then
    "$wineserver" -k || true
fi
wait "$program" 2>/dev/null || true
program=
"$wineserver" -w

echo "Uninstalling silently"
"$wine" 'C:\Program Files\Tarrowby\uninstall.exe' /S || fail "the uninstaller ended with $?"
# The uninstaller runs on from a copy of itself: wait for every program of the prefix to end.
"$wineserver" -w
files_on_c >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "files on C: differ from before the installation"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller left the entry in the installed programs"
for hive in HKLM HKCU; do
    "$wine" reg export "$hive\\Software" "$(win "$work/$hive.reg")" /y >/dev/null 2>&1 ||
        fail "cannot read $hive\\Software"
    if iconv -f UTF-16 -t UTF-8 "$work/$hive.reg" | grep -i tarrowby >&2; then
        fail "the uninstaller left registry values naming Tarrowby in $hive\\Software"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "installer: installs, starts from the Start menu and uninstalls without a trace"
