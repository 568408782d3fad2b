#!/usr/bin/env bash
# The tree shows the architecture: every folder under src/ includes only the
# folders it may build on, and curses only in terminal/. The tests of a
# layer (tests/NAME) keep to the same rule as the layer itself, with the
# test fixtures (support/, and the scripted terminal, the one seam a screen
# test replaces) beside it; the benchmarks keep off src/ (they measure the
# built programs) and take only the fixtures' terminal emulator. Fails naming each include that points the wrong way.
#
#   layers_test.sh [ROOT]      # ROOT: the project's top folder
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}

declare -A may_include=(
  [posix]="posix"
  [text]="text"
  [charset]="charset text"
  [process]="process posix"
  [platform]="platform posix text"
  [console]="console platform text"
  [terminal]="terminal console posix charset text"
  [phonebook]="phonebook text"
  [contacts]="contacts phonebook platform charset text"
  [screen_kit]="screen_kit console platform phonebook text"
  [editing]="editing screen_kit console platform phonebook text"
  [book_files]="book_files screen_kit console platform phonebook text"
  [macros]="macros screen_kit console platform phonebook text"
  [search]="search screen_kit console platform phonebook text"
  [printing]="printing screen_kit console platform phonebook text"
  [dialer]="dialer screen_kit console platform phonebook text"
  [setup]="setup console platform phonebook text"
  [telidx]="telidx process editing book_files macros search printing dialer contacts screen_kit console terminal platform posix phonebook charset text"
  [telconf]="telconf process setup console terminal platform posix phonebook text"
)
# Test folders that are no layer of their own: what they may reach.
declare -A test_folder_reach=(
  [support]="support screen_kit console terminal platform posix phonebook text"
  [faults]="faults telidx"
  [architecture]=""
  [style]=""
  [e2e]="posix"
)
top_reach=${may_include[telidx]}

status=0

# complain FILE LINE INCLUDE FOLDER ALLOWED
complain() {
  echo "${1#"$root"/}:$2 includes \"$3\": $4 may include only: $5"
  status=1
}

# check_folder DIR LABEL ALLOWED [SEAMS]: every quoted include of DIR's
# files names a folder in ALLOWED, or a file in SEAMS.
check_folder() {
  local dir=$1 label=$2 allowed=$3 seams=${4:-}
  while IFS=: read -r file line include; do
    target=${include%%/*}
    [[ $include == */* ]] || continue  # a file of the same folder
    [[ " $allowed " == *" $target "* ]] && continue
    [[ " $seams " == *" $include "* ]] && continue
    complain "$file" "$line" "$include" "$label" "$allowed"
  done < <(grep -HnoE '^#include "[^"]+"' "$dir"*.h "$dir"*.cpp 2>/dev/null |
           sed -E 's/#include "([^"]+)"/\1/')
  # The benchmark reads terminal types' capabilities for its byte floors.
  if [[ $label != src/terminal && $label != bench ]] &&
     grep -qE '^#include <(n?curses|term)\.h>' "$dir"*.h "$dir"*.cpp 2>/dev/null; then
    echo "$label includes curses: only src/terminal may"
    status=1
  fi
}

for dir in "$root"/src/*/; do
  folder=$(basename "$dir")
  if [[ -z ${may_include[$folder]+set} ]]; then
    echo "src/$folder: a folder the layer rules do not know; add it to $0"
    status=1
    continue
  fi
  check_folder "$dir" "src/$folder" "${may_include[$folder]}"
done

for dir in "$root"/tests/*/; do
  folder=$(basename "$dir")
  if [[ -n ${may_include[$folder]+set} ]]; then
    # The fixture of screen tests is for the layers built on the console.
    fixtures="support/temp_dir.h support/file_modes.h support/failures.h support/vterm_terminal.h"
    if [[ " ${may_include[$folder]} " == *" console "* ]]; then
      fixtures+=" support/scenario.h support/timed_scenario.h terminal/scripted_terminal.h"
    fi
    check_folder "$dir" "tests/$folder" "${may_include[$folder]} posix" "$fixtures"
  elif [[ -n ${test_folder_reach[$folder]+set} ]]; then
    reach=${test_folder_reach[$folder]}
    [[ " $reach " == *" telidx "* ]] && reach="$reach $top_reach support"
    check_folder "$dir" "tests/$folder" "$reach"
  else
    echo "tests/$folder: a folder the layer rules do not know; add it to $0"
    status=1
  fi
done

check_folder "$root/bench/" "bench" "" "support/vterm_terminal.h"
check_folder "$root/fuzz/" "fuzz" "$top_reach"
exit "$status"
