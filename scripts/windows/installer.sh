#!/usr/bin/env bash
# Builds the installer from the portable folder with makensis: lists the folder's files for the installer's script,
# which puts them in place, and for its uninstaller, which deletes exactly them and nothing else.
# Usage: installer.sh PORTABLE_FOLDER INSTALLER_NSI OUT_FOLDER
set -euo pipefail
src="$(cd "$1" && pwd)"
nsi="$2"
mkdir -p "$3"
out="$(cd "$3" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# NSIS would read a $ as a variable and a " as the end of a string.
if (cd "$src" && find . -name '*[$"]*' | grep -q .); then
    echo "a file name in $src holds \$ or \": the installer's script cannot name it" >&2
    exit 1
fi
win() { printf '%s' "${1#.}" | tr / '\\'; }

: >"$work/files.nsh"
: >"$work/unfiles.nsh"
while IFS= read -r dir; do
    echo "SetOutPath \"\$INSTDIR$(win "$dir")\"" >>"$work/files.nsh"
    while IFS= read -r file; do
        echo "File \"$src/${file#./}\"" >>"$work/files.nsh"
        echo "Delete \"\$INSTDIR$(win "$file")\"" >>"$work/unfiles.nsh"
    done < <(cd "$src" && find "$dir" -mindepth 1 -maxdepth 1 -type f | sort)
done < <(cd "$src" && find . -type d | sort)
# Folders deepest first, each only once it is empty; the install folder itself goes last, after the uninstaller.
while IFS= read -r dir; do
    echo "RMDir \"\$INSTDIR$(win "$dir")\"" >>"$work/unfiles.nsh"
done < <(cd "$src" && find . -mindepth 1 -type d | sort -r)

makensis -V2 -DSOURCE="$src" -DFILES="$work/files.nsh" -DUNFILES="$work/unfiles.nsh" -DOUTDIR="$out" "$nsi"
