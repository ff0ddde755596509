#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds (default 60), starting from the seed
# corpus in fuzz/corpus. New inputs go to build/fuzz/corpus; crashes to build/fuzz/artifacts.
#   scripts/fuzz.sh 600        ten minutes a target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

mkdir -p build/fuzz/artifacts
status=0
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    target="build/fuzz/fuzz/fuzz_$name"
    [ -x "$target" ] || continue
    work="build/fuzz/corpus/$name"
    mkdir -p "$work"
    echo "== fuzz_$name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/"$name"- "$work" "$seeds" 2>build/fuzz/"$name".log; then
        status=1
        tail -n 40 build/fuzz/"$name".log
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|cov:" build/fuzz/"$name".log | tail -n 3 || true
done
exit $status
