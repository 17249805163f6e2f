#!/usr/bin/env bash
# Builds the release preset and prints "name ratio limit" for each benchmark. Every benchmark runs, also after one has
# failed; the script fails at the end if any did.
set -euo pipefail
cd "$(dirname "$0")"

tools/build.sh release all benchmarks >&2
failed=()
for source in bench/*.cpp; do
    name=bench_$(basename "$source" .cpp)
    "build/release/bin/$name" || failed+=("$name")
done
if ((${#failed[@]})); then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
