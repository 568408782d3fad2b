#!/usr/bin/env bash
# TELIDX killed with SIGKILL during a save of a 100-entry book over an older
# file: killed as soon as it says the file is saved, the file is the new
# book; killed at random moments just after the save's last answer, the file
# is either the old book or the new one, byte for byte, never a mix; the
# temporary files a killed save leaves are never listed by the load screen.
# (tests/faults/kill_during_save_test.cpp kills the same writing code at
# 200 random moments.)
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

e2e_book "$WORK/BOOK.FON" 100 A
e2e_book "$E2E_PRIVATE/old.FON" 100 Z
cp "$WORK/BOOK.FON" "$E2E_PRIVATE/new.FON"

# up_to_the_last_answer: the book loaded, the save dialogue up to its
# password question, its answer typed but not yet sent.
up_to_the_last_answer() {
    cp "$E2E_PRIVATE/old.FON" "$WORK/OUT.FON"
    e2e_start_at_menu "$TELIDX_BIN"
    e2e_load BOOK
    e2e_choose "$E2E_MENU_SAVE"
    e2e_answer "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: " "OUT"
    e2e_wait_for "DO YOU WANT TO PASSWORD PROTECT THIS FILE?"
    e2e_type "n"
}

program_pid() {
    local pid
    pid=$(e2e_program_pid)
    [[ -n "$pid" ]] || e2e_fail "the program is not running"
    echo "$pid"
}

# kill_program PID: SIGKILL, and the program's end seen by its shell.
kill_program() {
    kill -KILL "$1"
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == $((128 + 9)) ]] || e2e_fail "status $(e2e_exit_status) after SIGKILL"
}

# Which book OUT.FON holds: "old", "new", or the test fails.
which_book() {
    [[ -f "$WORK/OUT.FON" ]] || e2e_fail "OUT.FON is gone after the kill ($1)"
    if cmp -s "$WORK/OUT.FON" "$E2E_PRIVATE/new.FON"; then
        echo new
    elif cmp -s "$WORK/OUT.FON" "$E2E_PRIVATE/old.FON"; then
        echo old
    else
        e2e_fail "OUT.FON is neither the old book nor the new one ($1, $(wc -c <"$WORK/OUT.FON") bytes)"
    fi
}

# --- Killed while the closing message shows: the new book ------------------
up_to_the_last_answer
e2e_keys Enter
e2e_wait_for "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
kill_program "$(program_pid)"
[[ "$(which_book "at the closing message")" == new ]] ||
    e2e_fail "the save said FILE SAVED but OUT.FON is the old book"

# --- Killed at random moments right after the last answer ------------------
seen_old=0 seen_new=0
for round in 1 2 3 4 5 6 7 8 9 10 11 12; do
    up_to_the_last_answer
    pid=$(program_pid)
    delay=$(printf "0.%03d" $((RANDOM % 16)))
    e2e_keys Enter
    sleep "$delay"
    kill_program "$pid"
    case $(which_book "round $round, killed ${delay}s after the answer") in
    old) seen_old=$((seen_old + 1)) ;;
    new) seen_new=$((seen_new + 1)) ;;
    esac
done
leftovers=$(cd "$WORK" && ls -A | grep -c '^\.' || true)
echo "NOTE $E2E_TEST_NAME: random kills: old book $seen_old, new book $seen_new, temporary files left $leftovers" >&2

# --- The load screen lists the two books and nothing a killed save left ----
e2e_start_at_menu "$TELIDX_BIN"
e2e_choose "$E2E_MENU_LOAD"
e2e_wait_for "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD:"
e2e_expect "BOOK     FON"
e2e_expect "OUT      FON"
listed=$(e2e_screen | grep -cE '^[^ ]+ +FON +[0-9]+ ' || true)
[[ "$listed" == 2 ]] || e2e_fail "the load screen lists $listed files instead of 2"
e2e_expect "2 file(s)"
e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "OUT"
e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
e2e_keys Space
e2e_quit

e2e_pass
