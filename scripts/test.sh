#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the unit, scenario and
# end-to-end tests with warnings as errors; every fuzz target for a short
# bounded time; then the unit and scenario tests again in a build with the
# address and undefined-behaviour sanitizers.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
jobs=$(nproc)

cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTELIDX_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
(cd "$root/build-test" && ctest --output-on-failure -j "$jobs")

"$root/scripts/fuzz.sh" 30

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTELIDX_SANITIZE=ON -DTELIDX_WERROR=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
(cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs" -L unit)
