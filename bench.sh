#!/usr/bin/env bash
# Builds the release preset and prints "name ratio limit" for each benchmark, followed by "over its limit" where the
# ratio is above the limit. Every benchmark runs, also after one has failed or gone over; the script fails at the end
# if any did. JOBS or CMAKE_BUILD_PARALLEL_LEVEL sets how many jobs build at once.
set -euo pipefail
cd "$(dirname "$0")"

over=$(mktemp)
trap 'rm -f "$over"' EXIT

# Passes a benchmark's lines on, marking each figure above its limit and noting its name in $over.
mark_over_limits() {
    awk -v over="$over" 'NF == 3 && $2 + 0 > $3 + 0 { print $0, "over its limit"; print $1 >>over; fflush(); next }
                         { print; fflush() }'
}

tools/build.sh release all benchmarks >&2
failed=()
for source in bench/*.cpp; do
    name=bench_$(basename "$source" .cpp)
    "build/release/bin/$name" | mark_over_limits || failed+=("$name")
done
status=0
if [[ -s $over ]]; then
    echo "Over their limits: $(paste -sd ' ' "$over")" >&2
    status=1
fi
if ((${#failed[@]})); then
    echo "Failed: ${failed[*]}" >&2
    status=1
fi
exit "$status"
