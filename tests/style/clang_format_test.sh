#!/usr/bin/env bash
# Every C++ file of the repository is formatted as .clang-format says:
# clang-format would change nothing. Prints the files it would change.
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is needed (scripts/setup.sh test)"; exit 1; }

mapfile -t files < <(git ls-files '*.cpp' '*.h')
((${#files[@]} > 0)) || { echo "no C++ files found under $root"; exit 1; }
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]} > 0)); then
  printf 'not formatted (clang-format -i FILE):\n'
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
