#!/usr/bin/env bash
# Builds the editor and starts it. The demo game folder is copied to a scratch folder first, so that nothing a
# demo run saves reaches the copy in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset dev
cmake --build --preset dev -j"$(nproc)" --target tarrowby

demo="${TMPDIR:-/tmp}/tarrowby-demo"
rm -rf "$demo"
cp -r demo "$demo"
echo "Demo game folder: $demo  (type or browse to it in the dialog, then press OK)"
exec build/dev/src/app/tarrowby
