#!/usr/bin/env bash
# Editing end to end: a new book of three entries typed as a user would,
# listed, one deleted, one changed and the book sorted from the edit menu,
# then listed again; every screen read back from the terminal.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

e2e_setup
e2e_config_nomodem

# type_line TEXT: the text and Enter, as typed at a line input.
type_line() {
    [[ -n "$1" ]] && e2e_type "$1"
    e2e_keys Enter
}

# type_entry FIELD...: one form, ten fields; missing ones are left empty.
type_entry() {
    local fields=("$@") i
    e2e_wait_for "INPUT COMPANY NAME:"
    for ((i = 0; i < 10; i++)); do
        type_line "${fields[i]:-}"
    done
}

# A row must read exactly this, trailing blanks aside.
expect_row() {
    local actual
    actual=$(e2e_row "$1" | sed 's/[[:space:]]*$//')
    [[ "$actual" == "$2" ]] || e2e_fail "row $1 reads '$actual', not '$2'"
}

main_menu() {
    e2e_wait_menu
    e2e_wait_for "[ ] VIEW CURRENT PHONE BOOK"
}

edit_menu() {
    e2e_wait_for "EDIT MENU"
    e2e_wait_for "[ ] RETURN TO MAIN MENU"
}

# From the main menu: view everything, wait for the end of the listing.
view_all() {
    e2e_keys Down Enter
    e2e_wait_for "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW:"
    e2e_keys Enter
    e2e_wait_for "FINISHED DISPLAYING" 20
    e2e_expect "PRESS ANY KEY TO CONTINUE..."
}

e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_keys Space
main_menu

# --- A new book of three entries ----------------------------------------------
e2e_keys Enter
e2e_wait_for "DO YOU WANT TO CONTINUE?"
[[ "$(e2e_text_at 19 3 44)" == "IF YOU CONTINUE CURRENT ENTRIES WILL BE LOST" ]] ||
    e2e_fail "the warning is not at row 19, column 3"
e2e_keys y
e2e_wait_for "INPUT INFORMATION THAT YOU ARE ASKED"
type_entry "ACME TOOLS" "ANN" "ZULU" "BOSS" "1 MAIN ST" "SPRINGFIELD" "IL" "62701" "555-1111" "GOLF"
type_entry "BETA BAKERY" "BOB" "MILLER" "" "2 OAK AVE" "DOVER" "DE" "19901" "555-2222" ""
type_entry "GAMMA GEAR" "CAROL" "ADAMS" "" "" "" "" "" "555-3333" "NEW"
e2e_wait_for "INPUT COMPANY NAME:"
type_line "."
e2e_wait_for "YOU HAVE FINISHED ENTERING RECORDS"
e2e_expect "YOU HAVE ENTERED  3 RECORDS"
e2e_expect "PRESS ANY KEY TO CONTINUE..."
[[ "$(e2e_text_at 9 5 21)" == "INPUT COMPANY NAME: ." ]] || e2e_fail "the last form lost its full stop"
[[ "$(e2e_colour_at 20 5)" == "12 0" ]] || e2e_fail "closing lines not in light red"
e2e_keys Space
main_menu

# --- The listing --------------------------------------------------------------
# Three blocks and the closing lines scroll the first label off the screen.
view_all
expect_row 1 "     ANN ZULU BOSS"
expect_row 3 "     SPRINGFIELD, IL 62701"
expect_row 7 " 2 ) BETA BAKERY"
expect_row 14 " 3 ) GAMMA GEAR"
expect_row 15 "     CAROL ADAMS"
expect_row 17 "     ,"
expect_row 22 "FINISHED DISPLAYING"
[[ "$(e2e_colour_at 7 2)" == "13 0" ]] || e2e_fail "the listing is not light magenta"
e2e_keys Space
main_menu

# --- One entry by number, labelled as typed ------------------------------------
e2e_keys Down Enter
e2e_wait_for "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW:"
type_line "2.5"
e2e_wait_for "THIS IS RECORD # 2.5"
expect_row 5 " 2.5 ) BETA BAKERY"
e2e_keys Space
main_menu

# --- Delete entry 2 ----------------------------------------------------------
e2e_keys Down Down Enter
edit_menu
e2e_keys Enter
e2e_wait_for "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 ALONE FOR LIST:"
type_line "2"
e2e_wait_for "ARE YOU SURE YOU WANT TO DELETE THIS ENTRY?"
expect_row 3 " 2 ) BETA BAKERY"
e2e_keys y
e2e_wait_for "DO YOU WANT TO DELETE ANOTHER ENTRY"
e2e_expect "ARE YOU SURE YOU WANT TO DELETE THIS ENTRY? RECORD # 2 DELETED!!!"
e2e_keys n
edit_menu

# --- Change entry 1: a new last name and phone, the rest kept --------------------
e2e_keys Down Down Enter
e2e_wait_for "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST:"
type_line "1"
e2e_wait_for "ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY?"
expect_row 3 "     ACME TOOLS"
e2e_keys y
e2e_wait_for "TYPE A '/' ALONE FOR NO CHANGE"
for value in / / YOUNG / / / / / 555-9999 /; do
    type_line "$value"
done
e2e_wait_for "DO YOU WANT TO CHANGE ANOTHER ENTRY?"
type_line "n"
edit_menu

# --- Alphabetize --------------------------------------------------------------
e2e_keys Down Down Down Enter
e2e_wait_for "LIST ALPHABETIZED. PRESS ANU KEY TO RETURN TO EDIT MENU..."
e2e_expect "EDIT MENU"
e2e_keys Space
edit_menu
e2e_keys Down Down Down Down Down Enter
main_menu

# --- The book as it stands: GAMMA (ADAMS) before ACME (YOUNG) ---------------------
view_all
expect_row 5 " 1 ) GAMMA GEAR"
expect_row 6 "     CAROL ADAMS"
expect_row 12 " 2 ) ACME TOOLS"
expect_row 13 "     ANN YOUNG BOSS"
expect_row 16 "     555-9999"
expect_row 17 "     GOLF"
e2e_expect_not "BETA BAKERY"
e2e_keys Space
main_menu

# --- Quit ----------------------------------------------------------------------
e2e_keys Down Down Down Down Down Down Down Down Enter
e2e_wait_for "DO YOU REALLY WANT TO QUIT?"
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status)"
e2e_pass
