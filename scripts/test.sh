#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the unit, scenario and
# end-to-end tests and the replay of every fuzz corpus, with warnings as
# errors; then every fuzz target under libFuzzer for a short bounded time
# (the one step that is not the same from run to run); then the unit,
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

# The corpora were replayed above; this looks for new inputs, side by side.
"$root/scripts/fuzz.sh" 20

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" -L 'unit|e2e'
