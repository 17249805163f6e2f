#!/usr/bin/env bash
# Builds the release preset and prints "name ratio limit" for each benchmark.
set -euo pipefail
cd "$(dirname "$0")"

tools/build.sh release all benchmarks >&2
for source in bench/*.cpp; do
    "build/release/bin/bench_$(basename "$source" .cpp)"
done
