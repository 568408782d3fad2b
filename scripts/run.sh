#!/usr/bin/env bash
# Builds the programs and starts TELIDX in a working directory (the one given,
# by default work/ in the checkout), running TELCONF there first when the
# directory has no PHONE.CFG yet.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target telidx telconf)

workdir=${1:-"$root/work"}
mkdir -p "$workdir"
cd "$workdir"
if ! ls | grep -qix 'phone.cfg'; then
  "$root/build/src/telconf/telconf"
fi
exec "$root/build/src/telidx/telidx"
