#!/usr/bin/env bash
# Builds the editor and runs the benchmarks of every user action (medians of 5 repetitions). Extra arguments go to
# Google Benchmark, e.g. --benchmark_filter=handling.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target tarrowby_bench
# The generated files go to a tmpfs where there is one; TARROWBY_BENCH_DIR=/some/disk/folder measures on a disk.
if [ -z "${TARROWBY_BENCH_DIR:-}" ] && [ -d /dev/shm ]; then
    export TARROWBY_BENCH_DIR=/dev/shm
fi
QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= build/dev/bench/tarrowby_bench \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true "$@"
