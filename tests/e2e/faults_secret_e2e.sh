#!/usr/bin/env bash
# The password of a protected phone book is never shown nor kept: a book is
# saved with a password, the program quit, started again and the file loaded
# with a wrong password and then the right one. Everything the program wrote
# to its terminal is recorded twice (script(1) around the program, and
# tmux's pipe-pane on the pane); neither recording, nor the screen with its
# history, nor any file in the directory holds the password or any three
# characters in a row of it. The program's own memory (its heap and stack,
# read through /proc/PID/mem) holds no six characters in a row of either
# password once it has checked or hashed what was typed.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

command -v script >/dev/null || e2e_fail "script(1) is needed to record the terminal"

# No screen text, escape sequence or listing of the program holds three
# characters in a row of the password, and every three in a row hold a "-"
# or a ".", which no Argon2id digest line holds: a digest's random salt and
# hash cannot look like a piece of the password.
PASSWORD="zq-K.7-wk.v"
WRONG="zq-K.7-wk.x"
RECORDS="$E2E_PRIVATE/records"
mkdir -p "$RECORDS"

# start_recorded N: the program under script(1), its output to
# $RECORDS/script-N.log, the pane's output to $RECORDS/pane-N.log.
start_recorded() {
    e2e_start 80 25 script -q -f -e -c "$TELIDX_BIN" "$RECORDS/script-$1.log"
    e2e_tmux pipe-pane -o -t "$E2E_SESSION" "cat >>'$RECORDS/pane-$1.log'"
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
    e2e_keys Space
    e2e_wait_menu
}

# expect_no_secret WHAT FILE...: neither password, nor any three characters
# in a row of the password, in the files.
expect_no_secret() {
    local what=$1 i
    shift
    for ((i = 0; i + 3 <= ${#PASSWORD}; i++)); do
        if grep -qaF -- "${PASSWORD:i:3}" "$@"; then
            e2e_fail "'${PASSWORD:i:3}' of the password is in $what"
        fi
    done
    if grep -qaF -- "$WRONG" "$@"; then
        e2e_fail "the wrong password is in $what"
    fi
}

# expect_memory_clean WHAT: the running program's memory holds no six
# characters in a row of either password. A system that does not let this
# script read another process's memory (ptrace_scope) is noted, not failed.
expect_memory_clean() {
    local pid status=0 found="$E2E_PRIVATE/memory-found.txt"
    pid=$(e2e_descendant_pid telidx) || e2e_fail "no telidx process under the pane ($1)"
    perl "$E2E_HARNESS_DIR/memory_pieces.pl" "$pid" 6 "$PASSWORD" "$WRONG" >"$found" || status=$?
    case $status in
    0) ;;
    2) echo "NOTE $E2E_TEST_NAME: the memory of process $pid cannot be read here ($1)" >&2 ;;
    *) e2e_fail "the program's memory holds pieces of a password ($1): $(head -n 5 "$found" | tr '\n' ';')" ;;
    esac
}

expect_screen_clean() {
    e2e_tmux capture-pane -p -S - -E - -t "$E2E_SESSION" >"$E2E_PRIVATE/history.txt"
    expect_no_secret "the screen and its history ($1)" "$E2E_PRIVATE/history.txt"
}

# --- Saved with a password ---------------------------------------------------
start_recorded 1
e2e_new_book S 1
e2e_choose "$E2E_MENU_SAVE"
e2e_answer "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: " "VAULT"
e2e_answer "DO YOU WANT TO PASSWORD PROTECT THIS FILE? " "y"
e2e_wait_for "INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO."
e2e_type "$PASSWORD"
expect_screen_clean "while the password is typed"
e2e_keys Enter
e2e_wait_for "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
expect_screen_clean "after the save"
expect_memory_clean "once the password was hashed for the save"
e2e_keys Space
e2e_wait_menu
expect_memory_clean "after the save"
e2e_quit

# --- Loaded again: a wrong password, then the right one ---------------------
start_recorded 2
e2e_choose "$E2E_MENU_LOAD"
e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "VAULT"
e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
e2e_type "$WRONG"
e2e_keys Enter
e2e_wait_for "ACCESS DENIED"
expect_screen_clean "after a wrong password"
expect_memory_clean "once a wrong password was refused"
e2e_keys Enter
e2e_wait_menu
expect_memory_clean "after a wrong password"
e2e_load VAULT "$PASSWORD"
expect_screen_clean "after the load"
expect_memory_clean "after the load"
e2e_expect_entry 1 S
e2e_quit
e2e_tmux pipe-pane -t "$E2E_SESSION"

# --- The recordings are real, and clean -------------------------------------
# Text is cut up by colour changes and cursor moves; with the control
# sequences taken out, characters written one by one come together again.
for n in 1 2; do
    for log in "$RECORDS/script-$n.log" "$RECORDS/pane-$n.log"; do
        [[ -s "$log" ]] || e2e_fail "nothing was recorded in $(basename "$log")"
        perl -pe 's/\e\[[0-9;?>=]*[ -\/]*[@-~]//g; s/\e[()*+][0-9A-Za-z]//g; s/\e[=>78cDEHM]//g;
                  s/[\x00-\x08\x0b\x0c\x0e-\x1a\x1c-\x1f]//g' "$log" >"${log%.log}.text"
    done
done
grep -qaF "FILE SAVED. PRESS ANY KEY" "$RECORDS/script-1.text" ||
    e2e_fail "the save's message is not in the recording: the recording missed the output"
grep -qaF "FILE SUCCESSFULLY LOADED" "$RECORDS/script-2.text" ||
    e2e_fail "the load's message is not in the recording: the recording missed the output"
grep -qaF "ACCESS DENIED" "$RECORDS/pane-2.text" ||
    e2e_fail "the refusal is not in the pane's recording: the recording missed the output"
expect_no_secret "the terminal output" "$RECORDS"/*.log "$RECORDS"/*.text

# --- The file holds a digest only, and no other file holds the password -----
head -c 10 "$WORK/VAULT.FON" | grep -qF '$argon2id$' || e2e_fail "VAULT.FON's password line is no digest"
mapfile -t files < <(find "$WORK" -type f)
expect_no_secret "a file of the directory" "${files[@]}"

e2e_pass
