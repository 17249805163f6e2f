#!/usr/bin/env bash
# Builds, checks and tests everything. Arguments go to ctest; PRESET=asan or PRESET=release picks another build.
set -euo pipefail
cd "$(dirname "$0")"
preset=${PRESET:-dev}

tools/build.sh "$preset"
find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 -n 100 -P "$(nproc)" clang-format-16 --dry-run --Werror
python3 tools/checks/layers.py
ctest --preset "$preset" --parallel "$(nproc)" "$@"
