#!/usr/bin/env bash
# Builds the programs and starts TELIDX in a working directory (the one given,
# by default work/ in the checkout), running TELCONF there first when the
# directory has no PHONE.CFG yet.
#
#   scripts/run.sh [DIRECTORY]
#
# It installs only what building and running need. The programs are built
# in build/ (the release preset) and installed under build/installed (bin/
# holds telidx, telconf and the names TELIDX, TELCONF; share/man the manual
# pages); that bin/ comes first on the PATH of what this script starts, and
# share/man on its MANPATH, so the commands the screens tell the user to
# type, and `man telidx` that --help names, are there. TELIDX_RUN_BUILD
# names another build tree (the test of this script, run by
# scripts/test.sh, uses one of its own, so that it never replaces the
# programs of a run.sh that is running). After TELCONF the script waits for a key, so that
# TELCONF's closing screen can be read before TELIDX starts; when TELCONF
# saved nothing, TELIDX is not started. The last lines say how to have the
# commands at one's own prompt. The exit status is the last program's.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=${TELIDX_RUN_BUILD:-"$root/build"}
installed="$build/installed"
mkdir -p "$build"
# Runs of this script take turns on the build directory; the lock is let go
# before the programs start, so that a second run can build meanwhile.
exec 9>"$build/.run.lock"
flock 9
# The programs and their manual pages, what the install below takes.
(cd "$root" && cmake --preset release -B "$build" >/dev/null &&
  cmake --build "$build" --target telidx telconf telidx_man_pages)
cmake --install "$build" --prefix "$installed" >/dev/null
exec 9>&-

workdir=${1:-"$root/work"}
mkdir -p "$workdir"
workdir=$(cd "$workdir" && pwd)
cd "$workdir"
commands="$installed/bin"
users_path=$PATH
export PATH="$commands:$PATH"
# A MANPATH that ends in ":" keeps the system's manual pages after these.
export MANPATH="$installed/share/man:${MANPATH:-}"

# One key, so that the closing screen of TELCONF can be read. A "T" starts
# the word the screen asks for, TELIDX, which Enter ends, so that its other
# letters do not reach TELIDX.
wait_for_key() {
  printf 'Press any key to start TELIDX (or type TELIDX and Enter)... '
  local key=""
  IFS= read -rsn1 key || true
  if [[ $key == [Tt] ]]; then
    printf '%s' "$key"
    IFS= read -r _ || true
  else
    # The rest of an arrow or function key comes with its first byte.
    while IFS= read -rsn1 -t 0.05 _; do :; done
    echo
  fi
}

# How to have the commands at one's own prompt.
closing_words() {
  local sudo="sudo "
  if [[ $(id -u) -eq 0 ]]; then sudo=""; fi
  echo
  if [[ "$(PATH=$users_path command -v TELCONF || true)" == "$commands/TELCONF" ]]; then
    echo "TELIDX and TELCONF (and telidx, telconf) are on your PATH, in $commands;"
    echo "man telidx and man telconf find their manuals beside them."
  else
    echo "TELIDX and TELCONF (and telidx, telconf) were on the PATH of this script only."
    echo "To type them at your own prompt, and read their manuals with man telidx and"
    echo "man telconf (man finds them beside the commands):"
    echo "    export PATH=\"$commands:\$PATH\""
    echo "or install them for every user (into /usr/local):"
    echo "    ${sudo}cmake --install $build"
  fi
  echo "Your phone books and PHONE.CFG are in $workdir:"
  echo "start TELIDX there, TELCONF to change the modem settings, or $0 again."
}

if ! ls -A | grep -qix 'phone.cfg'; then
  status=0
  TELCONF || status=$?
  if ((status != 0)); then
    echo
    echo "TELCONF saved no PHONE.CFG (exit status $status), so TELIDX was not started."
    echo "To run the set-up again: $0 $workdir"
    exit "$status"
  fi
  wait_for_key
fi

status=0
TELIDX || status=$?
closing_words
exit "$status"
