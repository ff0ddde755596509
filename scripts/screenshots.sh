#!/usr/bin/env bash
# Renders the game-directory dialog and every page of the editor window to PNG files, headless, over a scratch
# copy of the demo game folder.
# Usage: scripts/screenshots.sh OUTPUT_FOLDER [SCALE]   (SCALE: the display scale to draw at, e.g. 1.5 or 2)
# The user guide's pictures are made by: scripts/screenshots.sh docs/images
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 OUTPUT_FOLDER [SCALE]" >&2
    exit 2
fi
mkdir -p "$1"
out="$(cd "$1" && pwd)"
cd "$(dirname "$0")/.."

# The condensed DejaVu face is the stand-in nearest in width to the windows' design font.
scripts/deps.sh fonts-dejavu-extra
cmake -S . -B build/screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/screenshots -j"$(nproc)" --target tarrowby_screenshots
# The scratch copy's path shows in the pictures: a fixed TMPDIR keeps it the same on every machine.
TMPDIR=/tmp QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= build/screenshots/tests/ui/tarrowby_screenshots "$out" "${2:-1}"
