#!/usr/bin/env bash
# Walks new seeds of random user actions through the real editor window, headless, for the given number of seconds
# (default 60), each checked against the walk's model of both files. A failing seed is printed with the shortest
# list of actions found that still fails, and the file that list was written to for a replay:
#   TARROWBY_WALK_REPLAY=FILE build/dev/tests/ui/tst_walk replay
#   TARROWBY_WALK_SEED=N build/dev/tests/ui/tst_walk replay
#   scripts/walk.sh 600        ten minutes of walks
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target tst_walk
TARROWBY_WALK_SECONDS="$seconds" QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= build/dev/tests/ui/tst_walk moreSeeds
