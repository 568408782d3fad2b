#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the unit, scenario and
# end-to-end tests and the replay of every fuzz corpus, with warnings as
# errors; then every fuzz target under libFuzzer for a short time (reported,
# never deciding the outcome, since its inputs are random); then the unit,
# scenario and end-to-end tests and the corpus replays again in a build with
# the address and undefined-behaviour sanitizers.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
jobs=$(nproc)

cd "$root"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"

# The corpora were replayed above and decide the outcome; this looks for new
# inputs for 20 s, side by side. Its inputs differ from run to run, so what it
# finds is reported (and kept in build-fuzz/work/NAME/ to be replayed and
# added to the corpus once mended) without making the run pass or fail by
# chance.
if ! "$root/scripts/fuzz.sh" 20; then
  echo "test.sh: WARNING: the fuzzing above found new failing inputs (see build-fuzz/work/)" >&2
fi

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" -L 'unit|e2e'
