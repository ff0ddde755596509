#!/usr/bin/env bash
# Builds the editor and the console checker and starts the editor. The demo game folder is copied to a scratch
# folder first, so that nothing a demo run saves reaches the copy in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset dev
cmake --build --preset dev -j"$(nproc)" --target tarrowby tarrowby-check

demo="${TMPDIR:-/tmp}/tarrowby-demo"
rm -rf "$demo"
cp -r demo "$demo"
echo "Checker: build/dev/src/check/tarrowby-check  (for example: build/dev/src/check/tarrowby-check $demo)"
echo "Demo game folder: $demo  (type or browse to it in the dialog, then press OK)"
exec build/dev/src/app/tarrowby
