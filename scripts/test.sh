#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the unit, scenario and
# end-to-end tests and the replay of every fuzz corpus, with warnings as
# errors; then every fuzz target under libFuzzer for a short bounded time
# (the one step that is not the same from run to run); then the unit and
# scenario tests and the corpus replays again in a build with the address and
# undefined-behaviour sanitizers.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTELIDX_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
(cd "$root/build-test" && ctest --output-on-failure -j "$jobs")

# The corpora were replayed above; this looks for new inputs, side by side.
"$root/scripts/fuzz.sh" 20

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTELIDX_SANITIZE=ON -DTELIDX_WERROR=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
(cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs" -L unit)
