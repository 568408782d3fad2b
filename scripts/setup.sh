#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it is
# missing. Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libncurses-dev libsodium-dev libgtest-dev
  libunistring-dev locales   # composition for the transliteration; locales to test it in
  python3-vobject abook      # the contact export and import are checked against them
  tmux                    # the end-to-end tests
  man-db dpkg-dev bsdextrautils   # the manual page check and the Debian package
  clang libclang-rt-dev   # the fuzz targets and the sanitizer build
)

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
