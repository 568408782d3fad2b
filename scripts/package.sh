#!/usr/bin/env bash
# Builds the Debian package of TELIDX and TELCONF: a MinSizeRel build without
# the tests in build-package/, then `cpack -G DEB` there. Prints the path of
# the package (build-package/telidx_VERSION_ARCH.deb) as its last line.
#
#   scripts/package.sh                 # then: sudo apt install ./build-package/telidx_*.deb
#
# Safe to run while another run of it is going on in the same checkout: the
# runs take turns on the build directory.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" package

build="$root/build-package"
mkdir -p "$build"
exec 9>"$build/.package.lock"
flock 9

(cd "$root" && cmake --preset package >/dev/null && cmake --build --preset package)
# Only this run's package is left for the caller to find.
rm -f "$build"/telidx_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

shopt -s nullglob
packages=("$build"/telidx_*.deb)
if ((${#packages[@]} != 1)); then
  echo "package.sh: cpack made ${#packages[@]} packages in $build, expected one" >&2
  exit 1
fi
echo "${packages[0]}"
