#!/usr/bin/env bash
# Builds, checks and tests everything. Arguments go to ctest; PRESET=asan or PRESET=release picks another build.
# JOBS or CMAKE_BUILD_PARALLEL_LEVEL sets how many jobs run at once, in the build and the tests; by default, one a core.
set -euo pipefail
cd "$(dirname "$0")"
preset=${PRESET:-dev}
export JOBS=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}

tools/build.sh "$preset"
find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 -n 100 -P "$JOBS" clang-format-16 --dry-run --Werror
python3 tools/checks/layers.py
ctest --preset "$preset" --parallel "$JOBS" "$@"
