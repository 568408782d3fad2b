#!/usr/bin/env bash
# Editing end to end: a new book of three entries typed as a user would,
# listed, one deleted, one changed and the book sorted from the edit menu,
# then listed again; every screen read back from the terminal.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

e2e_setup
e2e_config_nomodem

PROMPTS=("INPUT COMPANY NAME: " "INPUT FIRST NAME: " "INPUT LAST NAME: " "INPUT TITLE: "
    "INPUT ADDRESS: " "INPUT CITY: " "INPUT STATE: " "INPUT ZIP CODE: " "INPUT PHONE NUMBER: "
    "INPUT COMMENT: ")

# type_entry FIELD...: one form, ten fields; missing ones are left empty.
type_entry() {
    local fields=("$@") i
    for ((i = 0; i < 10; i++)); do
        e2e_answer "${PROMPTS[i]}" "${fields[i]:-}"
    done
}

edit_menu() {
    e2e_wait_for "EDIT MENU"
    e2e_wait_for "[☼] DELETE AN ENTRY FROM LIST"
    e2e_wait_for "[ ] RETURN TO MAIN MENU"
}

# edit_choose N: the edit menu row N (0 to 5) chosen with Down and Enter.
EDIT_ITEMS=("DELETE AN ENTRY FROM LIST" "ADD AN ENTRY TO LIST" "CHANGE AN ENTRY ON LIST"
    "ALPHABETIZE PHONE LIST" "DEFINE MACROS" "RETURN TO MAIN MENU")
edit_choose() {
    local i
    edit_menu
    for ((i = 1; i <= $1; i++)); do
        e2e_keys Down
        e2e_wait_for "[☼] ${EDIT_ITEMS[i]}"
    done
    e2e_keys Enter
}

# From the main menu: view everything, wait for the end of the listing.
view_all() {
    e2e_choose "$E2E_MENU_VIEW"
    e2e_answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " ""
    e2e_wait_for "FINISHED DISPLAYING" 20
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
}

e2e_start_at_menu "$TELIDX_BIN"

# --- A new book of three entries ----------------------------------------------
e2e_choose "$E2E_MENU_NEW"
e2e_wait_for "DO YOU WANT TO CONTINUE?"
# The warning and the question over the main menu.
e2e_golden new-book-question
e2e_keys y
e2e_wait_for "INPUT INFORMATION THAT YOU ARE ASKED"
type_entry "ACME TOOLS" "ANN" "ZULU" "BOSS" "1 MAIN ST" "SPRINGFIELD" "IL" "62701" "555-1111" "GOLF"
type_entry "BETA BAKERY" "BOB" "MILLER" "" "2 OAK AVE" "DOVER" "DE" "19901" "555-2222" ""
type_entry "GAMMA GEAR" "CAROL" "ADAMS" "" "" "" "" "" "555-3333" "NEW"
e2e_answer "INPUT COMPANY NAME: " "."
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
# The closing lines on the last form, which keeps its full stop.
e2e_golden entries-finished
e2e_keys Space
e2e_wait_menu

# --- The listing --------------------------------------------------------------
# Three blocks and the closing lines scroll the first label off the screen.
view_all
e2e_golden listing-three
e2e_keys Space
e2e_wait_menu

# --- One entry by number, labelled as typed ------------------------------------
e2e_choose "$E2E_MENU_VIEW"
e2e_answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " "2.5"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_golden record-2.5
e2e_keys Space
e2e_wait_menu

# --- Delete entry 2 ----------------------------------------------------------
e2e_choose "$E2E_MENU_EDIT"
edit_choose 0
e2e_answer "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 ALONE FOR LIST: " "2"
e2e_wait_for "ARE YOU SURE YOU WANT TO DELETE THIS ENTRY?"
e2e_golden delete-confirmation
e2e_keys y
e2e_wait_for "DO YOU WANT TO DELETE ANOTHER ENTRY"
e2e_golden deleted
e2e_keys n
edit_menu

# --- Change entry 1: a new last name and phone, the rest kept --------------------
edit_choose 2
e2e_answer "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST: " "1"
e2e_wait_for "ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY?"
e2e_golden change-confirmation
e2e_keys y
e2e_wait_for "TYPE A '/' ALONE FOR NO CHANGE"
changes=(/ / YOUNG / / / / / 555-9999 /)
for ((i = 0; i < 10; i++)); do
    e2e_answer "${PROMPTS[i]}" "${changes[i]}"
done
e2e_answer "DO YOU WANT TO CHANGE ANOTHER ENTRY? " "n"
edit_menu

# --- Alphabetize --------------------------------------------------------------
edit_choose 3
e2e_wait_for "LIST ALPHABETIZED. PRESS ANU KEY TO RETURN TO EDIT MENU..."
e2e_expect "EDIT MENU"
e2e_keys Space
edit_choose 5
e2e_wait_menu

# --- The book as it stands: GAMMA (ADAMS) before ACME (YOUNG) ---------------------
view_all
e2e_golden listing-sorted
e2e_keys Space
e2e_wait_menu

# --- Quit ----------------------------------------------------------------------
e2e_choose "$E2E_MENU_QUIT"
e2e_answer "DO YOU REALLY WANT TO QUIT? " ""
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status)"
e2e_pass
