#!/usr/bin/env bash
# Installs, from Debian's packages, what one of the project's commands needs
# and is missing. Safe to run again: it installs nothing that is already
# there.
#
#   scripts/setup.sh           # building and running the programs (scripts/run.sh)
#   scripts/setup.sh package   # ... and the Debian package (scripts/package.sh)
#   scripts/setup.sh fuzz      # ... and the fuzz targets (scripts/fuzz.sh)
#   scripts/setup.sh test      # ... and every test (scripts/test.sh)
#   scripts/setup.sh bench     # ... and what the benchmark compares with (bench/)
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  libncurses-dev libsodium-dev
  libunistring-dev         # composition for the transliteration
  ncurses-term             # terminal types such as xterm-16color, alacritty and putty
)
package_packages=(
  dpkg-dev file            # dpkg-shlibdeps reads the runtime libraries off the programs
)
fuzz_packages=(
  clang libclang-rt-dev    # libFuzzer and the sanitizers
)
bench_packages=(
  abook                    # another curses program, for the start-up and memory ratios
  libvterm-dev             # the emulator the byte floors read the screens off
)
test_packages=(
  libgtest-dev
  libvterm-dev             # the terminal emulator the screen writer is checked on
  locales                  # locales to test the transliteration in
  python3-vobject abook    # the contact export and import are checked against them
  tmux                     # the end-to-end tests
  man-db bsdextrautils     # the manual page check
  clang-format             # the check that every C++ file is formatted
  "${package_packages[@]}" # the package test
  "${fuzz_packages[@]}"    # the fuzz runs and the sanitizer build
)

purpose=${1:-run}
packages=("${run_packages[@]}")
case "$purpose" in
  run) ;;
  package) packages+=("${package_packages[@]}") ;;
  fuzz) packages+=("${fuzz_packages[@]}") ;;
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${bench_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [run|package|fuzz|test|bench]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
