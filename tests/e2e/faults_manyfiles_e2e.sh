#!/usr/bin/env bash
# 100,000 files in the current directory: TELIDX still finds PHONE.CFG at
# start-up (it sorts after tens of thousands of names) and the load screen
# still finds BOOK.FON behind a thousand other phone book files, loads it,
# and an emergency save still finds its free SAVEDnnn.FON name. The times
# are written down, not judged (bench/ owns the start-up budget); the waits
# are only bounded generously so that a hang fails.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# Start-up in a directory of only PHONE.CFG and the book, for comparison.
e2e_book "$WORK/BOOK.FON" 12 M
started=$(now)
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..." 60
baseline=$(seconds_since "$started")
e2e_keys Space
e2e_quit

# 99,000 other files, 999 other phone books named to come before BOOK.FON,
# and the two that matter: 100,000 plain files and PHONE.CFG among them.
(
    cd "$WORK"
    seq -f 'F%06g.DAT' 1 99000 | xargs touch
    seq -f 'A%05g.FON' 1 999 | xargs -n 500 sh -c 'for f; do printf "NOPASSWORD\r\n" >"$f"; done' sh
)
count=$(find "$WORK" -maxdepth 1 -type f | wc -l)
[[ "$count" == 100001 ]] || e2e_fail "$count files were made instead of 100001"

E2E_START_WAIT=60
started=$(now)
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..." 60
startup=$(seconds_since "$started")
e2e_keys Space
e2e_wait_menu
[[ ! -e "$WORK/TEST.DIR" ]] || e2e_fail "TEST.DIR was left in the directory"

# The load screen lists a thousand phone books, scrolling, then asks.
e2e_choose "$E2E_MENU_LOAD"
started=$(now)
e2e_wait_for "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD:" 60
listing=$(seconds_since "$started")
e2e_expect "1000 file(s)"
e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "book"
e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..." 60
e2e_keys Space
e2e_expect_entry 12 M

# Changed, then told to end: the save finds its name among them all.
e2e_choose "$E2E_MENU_EDIT"
e2e_wait_for "[ ] ALPHABETIZE PHONE LIST"
e2e_keys Down Down Down Enter
e2e_wait_for "LIST ALPHABETIZED."
e2e_keys Space
e2e_wait_for "[ ] RETURN TO MAIN MENU"
kill -TERM "$(e2e_program_pid)"
e2e_wait_exit 60
[[ -f "$WORK/SAVED001.FON" ]] || e2e_fail "SAVED001.FON was not written among 100,000 files"
[[ "$(wc -l <"$WORK/SAVED001.FON")" == 121 ]] || e2e_fail "SAVED001.FON does not hold 12 entries"

echo "NOTE $E2E_TEST_NAME: title screen after ${baseline}s with 2 files, after ${startup}s with 100,001 files; load listing of 1,000 books ${listing}s" >&2
e2e_pass
