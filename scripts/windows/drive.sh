#!/usr/bin/env bash
# Drives the editor as a user does, with keys only, on a display of its own (run it under xvfb-run): types the game
# folder into the dialog and presses OK, renames vehicle 400's model, saves the vehicle file, goes to the Mass and
# size page, changes the first handling entry's mass, saves the handling file and exits. Screenshots of the
# windows go to SHOTS when it is given. A question the editor asks on the way (a message box titled "Tarrowby")
# stops the drive with its screenshot: none is expected, since every edit is saved before the next step.
# Windows are found by a Latin part of their titles: in the C locale, as a bare root or a minimal CI image has it,
# xdotool matches no pattern with Cyrillic letters.
# Usage: drive.sh GAME_FOLDER_AS_TYPED SHOTS -- COMMAND [ARGS...]
set -euo pipefail
game="$1"
shots="$2"
shift 3

pause() { sleep "${TARROWBY_DRIVE_PAUSE:-1.5}"; }
keys() {
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.2
    done
}
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root "$shots/$1.png"
}
window() {
    # A part of the window's title, as the program sets it; waits until it shows.
    local id
    for _ in $(seq 1 120); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
        if [ -n "$id" ]; then
            echo "$id"
            return
        fi
        sleep 0.5
    done
    echo "window \"$1\" did not show" >&2
    return 1
}

# Stops the drive when the editor shows a message box: the editor's own window is "FILE[*] — Tarrowby :: ...",
# its questions and error boxes are "Tarrowby" alone.
no_question() {
    sleep 0.5
    if xdotool search --onlyvisible --name '^Tarrowby$' >/dev/null 2>&1; then
        shot "question-$1" || true
        echo "the editor asked a question or showed an error box $1${shots:+ (screenshot: $shots/question-$1.png)}" >&2
        exit 1
    fi
}

"$@" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

dialog="$(window "San Andreas")"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
pause
xdotool type --delay 30 "$game"
pause
shot dialog
keys Tab space
editor="$(window "Tarrowby :: ")"
xdotool windowfocus "$editor" || true
pause
shot editor-general

# Focus starts on the page tabs: Tab to the vehicle list, Tab to the model name.
keys Tab Tab ctrl+a
xdotool type --delay 30 "e2emodel"
# Back over the list and the tabs, and round to Save (the last in the keyboard order: Save, Save as, Undo, Redo,
# Exit; Undo takes the focus once there is typing to take back, Redo stays greyed and is passed over).
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
pause
no_question "after Save on the General page"
shot editor-general-saved

# From Save round to the tabs (over Save as, Undo and Exit), then the Mass and size page.
keys Tab Tab Tab Tab Right
pause
no_question "on the way to the Mass and size page"
shot editor-mass
# The mass comes first in the keyboard order of the page.
keys Tab ctrl+a
xdotool type --delay 30 "4321.5"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
pause
no_question "after Save on the Mass and size page"
shot editor-mass-saved

# Save as, Undo, Exit.
keys Tab Tab Tab space
for _ in $(seq 1 40); do
    kill -0 $program 2>/dev/null || break
    sleep 0.5
done
if kill -0 $program 2>/dev/null; then
    no_question "on Exit"
    echo "the editor did not end on Exit" >&2
    exit 1
fi
wait $program || true
trap - EXIT
