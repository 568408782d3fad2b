#!/usr/bin/env bash
# Phone book files end to end: an entry typed in, saved with a password,
# the program quit and started again, the file loaded with its password
# (typed in other letter case for the name) and viewed. The password never
# shows in the terminal, and the file holds only its digest.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

PASSWORD="Hidden-Words-77"
# Every byte the program sends to the terminal, across both runs.
OUTPUT="$E2E_PRIVATE/output.raw"

# The terminal output as text: escape sequences and the character set
# shifts that come between echoed characters taken out.
output_text() {
    LC_ALL=C sed -E 's/\x1b\[[0-9;?>=]*[ -\/]*[@-~]//g; s/\x1b[()][0-9A-Za-z]//g; s/\x1b[=>78DEHM]//g; s/[\x0e\x0f]//g' \
        "$OUTPUT" | tr -d '\r\n'
}

# Nothing clears the hidden entry's row before the message that follows it,
# so a password that had been echoed would still be there.
expect_no_password() {
    e2e_expect_not "Hidden"
    [[ "$(e2e_screen_colours)" != *Hidden* ]] || e2e_fail "the password is in the terminal output ($1)"
    local sent
    sent=$(output_text)
    # A typed name is echoed, so the output shows what echoed text looks like.
    grep -qaF -- "$2" <<<"$sent" || e2e_fail "echoed text \"$2\" not seen in the output ($1)"
    if grep -qaF -- "$PASSWORD" <<<"$sent"; then
        e2e_fail "the password was sent to the terminal ($1)"
    fi
}

start_at_main_menu() {
    e2e_start 80 25 "$TELIDX_BIN"
    e2e_tmux pipe-pane -t "$E2E_SESSION" "cat >>'$OUTPUT'"
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
    e2e_keys Space
    e2e_wait_menu
}

# answer PROMPT TEXT: waits for the prompt, types the text and Enter. The
# screen capture drops blanks at the ends of rows, so the prompt's trailing
# blank is not waited for.
answer() {
    e2e_wait_for "${1% }"
    [[ -n "$2" ]] && e2e_type "$2"
    e2e_keys Enter
}

quit_program() {
    e2e_keys Down Down Down Down Down Down Down Down Enter
    answer "DO YOU REALLY WANT TO QUIT? " "y"
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status)"
}

# --- A new book of one entry ---------------------------------------------
start_at_main_menu
e2e_keys Enter
e2e_wait_for "DO YOU WANT TO CONTINUE?"
e2e_type "y"
answer "INPUT COMPANY NAME: " "\"ACME, INC\""
answer "INPUT FIRST NAME: " "JOHN"
answer "INPUT LAST NAME: " "SMITH"
answer "INPUT TITLE: " "BOSS"
answer "INPUT ADDRESS: " "1 MAIN ST"
answer "INPUT CITY: " "SPRINGFIELD"
answer "INPUT STATE: " "IL"
answer "INPUT ZIP CODE: " "62701"
answer "INPUT PHONE NUMBER: " "555-1234"
answer "INPUT COMMENT: " "OLD FRIEND"
answer "INPUT COMPANY NAME: " "."
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_keys Space
e2e_wait_for "[ ] SAVE CURRENT PHONE BOOK"

# --- Saved with a password -------------------------------------------------
e2e_keys Down Down Down Down Enter
answer "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: " "SECRET"
answer "DO YOU WANT TO PASSWORD PROTECT THIS FILE? " "y"
e2e_wait_for "INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO."
e2e_type "$PASSWORD"
e2e_keys Enter
e2e_wait_for "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
expect_no_password "after the save" "SECRET"
e2e_keys Space
e2e_wait_menu
quit_program

[[ -f "$WORK/SECRET.FON" ]] || e2e_fail "SECRET.FON was not written"
head -c 10 "$WORK/SECRET.FON" | grep -qF '$argon2id$' || e2e_fail "the password line is no digest"
if grep -qF -- "$PASSWORD" "$WORK/SECRET.FON"; then
    e2e_fail "the password is in the file"
fi
[[ "$(wc -l <"$WORK/SECRET.FON")" == 11 ]] || e2e_fail "SECRET.FON is not 11 lines"
[[ "$(sed -n 2p "$WORK/SECRET.FON")" == $'ACME, INC\r' ]] || e2e_fail "the company line"

# --- Started again, loaded with the password, viewed -----------------------
start_at_main_menu
e2e_keys Down Down Down Down Down Enter
e2e_wait_for "HERE IS A LIST OF PHONE BOOK FILES ON THE DISK"
e2e_expect "SECRET   FON"
answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "secret"
e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
e2e_type "$PASSWORD"
e2e_keys Enter
e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
expect_no_password "after the load" "secret"
[[ ! -e "$WORK/DIRLIST.TXT" && ! -e "$WORK/dirlist.txt" ]] || e2e_fail "a listing file was left"
e2e_keys Space
e2e_wait_for "[ ] VIEW CURRENT PHONE BOOK"
e2e_keys Down Enter
answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " ""
e2e_wait_for "FINISHED DISPLAYING" 20
e2e_expect " 1 ) ACME, INC"
e2e_expect "JOHN SMITH BOSS"
e2e_expect "SPRINGFIELD, IL 62701"
e2e_expect "555-1234"
e2e_keys Space
e2e_wait_menu

# --- A wrong password is denied and the book stays -------------------------
e2e_keys Down Down Down Down Down Enter
answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "SECRET"
e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
e2e_type "hidden-words-77"
e2e_keys Enter
e2e_wait_for "ACCESS DENIED"
e2e_expect "PRESS ENTER TO RETURN TO MAIN MENU..."
e2e_keys Enter
e2e_wait_menu
quit_program
e2e_pass
