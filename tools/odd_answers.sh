#!/usr/bin/env bash
# odd_answers.sh [preset] [rounds] [seed]: runs the table of odd answers longer, with random changes of a few fields at
# once in place of the single changes: so many rounds for each route and subject (300 unless given), from a seed
# (a new one unless given, printed so that a run can be replayed). The preset is "asan" unless given; JOBS sets how
# many routes run at once (3 unless set). QUILLHAVEN_ODD_KNOWN=1 tries the changes known to fail as well.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-asan}
rounds=${2:-300}
seed=${3:-$(od -An -N8 -tu8 /dev/urandom | tr -d ' ')}
jobs=${JOBS:-3}

JOBS=$jobs tools/build.sh "$preset" odd_answers_tests quillhaven-services
echo "seed $seed, $rounds random changes for each route and subject"
started=$(date +%s)
status=0
QUILLHAVEN_ODD_ROUNDS=$rounds QUILLHAVEN_FAULT_SEED=$seed \
    ctest --preset "$preset" -L odd_answers -j "$jobs" --timeout $((rounds * 10 + 300)) || status=$?
echo "seed $seed, $rounds rounds: $(($(date +%s) - started)) s, $([[ $status == 0 ]] && echo passed || echo failed)"
exit $status
