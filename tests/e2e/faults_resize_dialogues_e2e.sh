#!/usr/bin/env bash
# The terminal shrinking to 20 x 5 and growing back to 80 x 25 in the
# dialogues: saving (with the hidden password half typed), loading, the
# search with its results held, the print dialogue, the macro screen with
# its save and load screens, the dialer listing and its message, and every
# screen of TELCONF. Each time the size notice shows, and after growing back
# the screen is what it was, cell for cell, with the cursor where it was;
# the dialogue then finishes as it would have, with the right files.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

e2e_book "$WORK/BOOK.FON" 10 G
PASSWORD="half-typed"
MACRO_PROMPT="ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "

e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK

# --- Saving with a password ----------------------------------------------------
e2e_choose "$E2E_MENU_SAVE"
e2e_wait_for "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION:"
e2e_resize_cycle "save: name prompt"
e2e_answer "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: " "OUT"
e2e_wait_for "DO YOU WANT TO PASSWORD PROTECT THIS FILE?"
e2e_resize_cycle "save: password question"
e2e_type "y"
e2e_keys Enter
e2e_wait_for "INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO."
e2e_type "${PASSWORD:0:4}"
e2e_resize_cycle "save: hidden password half typed"
e2e_type "${PASSWORD:4}"
e2e_keys Enter
e2e_wait_for "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
e2e_resize_cycle "save: closing message"
e2e_keys Space
head -c 10 "$WORK/OUT.FON" | grep -qF '$argon2id$' || e2e_fail "OUT.FON was not saved with a password"

# --- Loading it back with that password -----------------------------------------
e2e_choose "$E2E_MENU_LOAD"
e2e_wait_for "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD:"
e2e_expect "OUT      FON"
e2e_resize_cycle "load: listing and name prompt"
e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "OUT"
e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
e2e_type "${PASSWORD:0:5}"
e2e_resize_cycle "load: hidden password half typed"
e2e_type "${PASSWORD:5}"
e2e_keys Enter
e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
e2e_resize_cycle "load: closing message"
e2e_keys Space

# --- Searching, the results held --------------------------------------------------
e2e_choose "$E2E_MENU_SEARCH"
e2e_wait_for "WHICH FIELD DO YOU WANT TO SEARCH OR 0 TO RETURN TO MAIN MENU?"
e2e_resize_cycle "search: field menu"
e2e_answer "WHICH FIELD DO YOU WANT TO SEARCH OR 0 TO RETURN TO MAIN MENU? " "3"
e2e_wait_for "INPUT TEXT YOU WANT TO SEARCH FOR:"
e2e_resize_cycle "search: text prompt"
e2e_answer "INPUT TEXT YOU WANT TO SEARCH FOR: " "last-g"
e2e_wait_for "1 ) CO-G-1"
e2e_keys Space
e2e_wait_for "PRESS ENTER TO CONTINUE:"
e2e_resize_cycle "search: results held"
e2e_keys Enter
e2e_wait_for "THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU..." 30
e2e_expect "10 ) CO-G-10"
e2e_resize_cycle "search: closing message"
e2e_keys Space

# --- The print dialogue (no copies: nothing reaches a printer) -------------------
e2e_choose "$E2E_MENU_PRINT"
e2e_wait_for "WHICH ONE DO YOU USE?"
e2e_resize_cycle "print: port question"
e2e_answer "WHICH ONE DO YOU USE? " "2"
e2e_answer "INPUT NUMBER OF ENTRY YOU WANT TO PRINT OR ENTER FOR ALL: " ""
e2e_wait_for "DO YOU WANT TO PRINT LINE 1 ?"
e2e_resize_cycle "print: line question"
for j in 1 2 3 4 5 6 7; do
    e2e_answer "DO YOU WANT TO PRINT LINE $j ?" "y"
done
e2e_wait_for "SET NUMBER OF COPIES:"
e2e_resize_cycle "print: copies"
e2e_answer "SET NUMBER OF COPIES: " "0"
e2e_wait_for "DO YOU WANT PRINT ANOTHER LIST?"
e2e_resize_cycle "print: closing question"
e2e_answer "DO YOU WANT PRINT ANOTHER LIST? " "n"

# --- The macro screen, its save and its load ---------------------------------------
e2e_choose "$E2E_MENU_EDIT"
e2e_wait_for "[ ] DEFINE MACROS"
e2e_keys Down Down Down Down Enter
e2e_wait_for "${MACRO_PROMPT% }"
e2e_resize_cycle "macro screen"
e2e_answer "$MACRO_PROMPT" "4"
e2e_wait_for "ENTER NEW DEFINITION FOR THIS KEY, MAXIMUM OF 15 CHARACTERS..."
e2e_type "FOUR"
e2e_resize_cycle "macro definition half typed"
e2e_type "-KEY"
e2e_keys Enter
e2e_wait_for "4) F4 = FOUR-KEY"
e2e_answer "$MACRO_PROMPT" "s"
e2e_wait_for "ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION:"
e2e_resize_cycle "macro save prompt"
e2e_answer "ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION: " "KEYS"
e2e_wait_for "FILE SAVED!! PRESS ANY KEY TO RETURN TO MACRO MENU..."
e2e_resize_cycle "macro save message"
e2e_keys Space
e2e_answer "$MACRO_PROMPT" "l"
e2e_wait_for "ENTER FILE NAME TO LOAD WITH EXTENSION:"
e2e_expect "KEYS.MAC"
e2e_resize_cycle "macro load listing and prompt"
e2e_answer "ENTER FILE NAME TO LOAD WITH EXTENSION: " "none.mac"
e2e_wait_for "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU..."
e2e_resize_cycle "macro load: not found"
e2e_keys Space
e2e_wait_for "4) F4 = FOUR-KEY"
e2e_answer "$MACRO_PROMPT" ""
e2e_wait_for "[ ] RETURN TO MAIN MENU"
e2e_keys Down Down Down Down Down Enter
[[ "$(sed -n 4p "$WORK/KEYS.MAC")" == $'FOUR-KEY\r' ]] || e2e_fail "KEYS.MAC does not hold F4's text"

# --- The dialer listing and its message ----------------------------------------------
e2e_choose "$E2E_MENU_DIALER"
e2e_wait_for "PHONE BOOK LISTINGS"
e2e_wait_for "FIRST-G-9 LAST-G-9"
e2e_keys Down Down
e2e_resize_cycle "dialer listing with the marker moved"
e2e_keys F1
e2e_wait_for "YOU HAVE NO MODEM...."
e2e_resize_cycle "dialer: no modem message"
e2e_keys Space
e2e_wait_for "FIRST-G-9 LAST-G-9"
e2e_keys F10
e2e_wait_for "MAIN MENU"
e2e_quit

# --- TELCONF ---------------------------------------------------------------------
e2e_start 80 25 "$TELCONF_BIN"
e2e_wait_for "DO YOU HAVE A MODEM?"
e2e_resize_cycle "TELCONF: modem question"
e2e_answer "DO YOU HAVE A MODEM? " "yes"
e2e_wait_for "CHOOSE COM PORT MODEM IS CONNECTED TO"
e2e_resize_cycle "TELCONF: port question"
e2e_answer "PLEASE CHOOSE: " "2"
e2e_wait_for "CHOOSE MODEM SPEED"
e2e_resize_cycle "TELCONF: speed question"
e2e_answer "PLEASE CHOOSE: " "3"
e2e_wait_for "CHOOSE DIAL TYPE"
e2e_resize_cycle "TELCONF: dial type question"
e2e_answer "PLEASE CHOOSE: " "1"
e2e_wait_for "ENTER INITIALIZATION STRING:"
e2e_type "AT S7=45"
e2e_resize_cycle "TELCONF: initialisation string half typed"
e2e_type " S0=0"
e2e_keys Enter
e2e_wait_exit
e2e_wait_for "YOUR CONFIGURATION INFO HAS BEEN SAVED...."
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "TELCONF ended with status $(e2e_exit_status)"
[[ "$(cat "$WORK/PHONE.CFG")" == $'COM2:1200\r\nATDT\r\nAT S7=45 S0=0\r' ]] ||
    e2e_fail "PHONE.CFG: $(od -c "$WORK/PHONE.CFG" | head -3)"

echo "NOTE $E2E_TEST_NAME: $E2E_RESIZES screens shrunk and grown back" >&2
e2e_pass
