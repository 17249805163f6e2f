#!/usr/bin/env bash
# build.sh <preset> [target...]: installs the packages that this machine lacks, then configures and builds.
# JOBS or CMAKE_BUILD_PARALLEL_LEVEL sets how many jobs build at once; by default, one a core.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift

missing=()
while read -r package; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
done < <(grep -v '^#' tools/packages.txt)

if ((${#missing[@]})); then
    echo "Installing ${missing[*]}"
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

[[ -f build/$preset/build.ninja ]] || cmake --preset "$preset"
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
cmake --build --preset "$preset" --parallel "$jobs" --target "${@:-all}"
