#!/usr/bin/env bash
# The tree shows the architecture: every folder under src/ includes only the
# folders it may build on, and curses only in terminal/. Fails naming each
# include that points the wrong way.
set -euo pipefail

src=${1:-"$(cd "$(dirname "$0")/../.." && pwd)/src"}

declare -A may_include=(
  [text]="text"
  [platform]="platform text"
  [console]="console platform text"
  [terminal]="terminal console text"
  [phonebook]="phonebook text"
  [screen_kit]="screen_kit console platform phonebook text"
  [editing]="editing screen_kit console platform phonebook text"
  [files]="files screen_kit console platform phonebook text"
  [output]="output screen_kit console platform phonebook text"
  [dialer]="dialer screen_kit console platform phonebook text"
  [setup]="setup console platform phonebook text"
  [contacts]="contacts phonebook platform text"
  [program]="program"
  [telidx]="telidx program editing files output dialer contacts screen_kit console terminal platform phonebook text"
  [telconf]="telconf program setup console terminal platform text"
)

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  allowed=${may_include[$folder]:-}
  if [[ -z $allowed ]]; then
    echo "src/$folder: a folder the layer rules do not know; add it to $0"
    status=1
    continue
  fi
  while IFS=: read -r file line include; do
    target=${include%%/*}
    if [[ " $allowed " != *" $target "* ]]; then
      echo "${file#"$src"/}:$line includes \"$include\": $folder may include only: $allowed"
      status=1
    fi
  done < <(grep -HnoE '^#include "[^"]+"' "$dir"*.h "$dir"*.cpp 2>/dev/null |
           sed -E 's/#include "([^"]+)"/\1/')
  if [[ $folder != terminal ]] && grep -qE '^#include <(n?curses|term)\.h>' "$dir"*.h "$dir"*.cpp 2>/dev/null; then
    echo "src/$folder includes curses: only terminal/ may"
    status=1
  fi
done
exit "$status"
