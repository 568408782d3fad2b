#!/usr/bin/env bash
# Keys typed ahead in a real terminal: three quick Enters, sent together, at
# a "PRESS ANY KEY TO CONTINUE..." that returns to the main menu. The first
# dismisses the message and the second chooses "[ ] START NEW PHONE BOOK",
# where the marker always comes back; the third must not answer "DO YOU
# WANT TO CONTINUE?", which would empty the book. A key pressed once the
# question shows answers it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem
e2e_book "$WORK/BOOK.FON" 2

e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK

e2e_view_entry 1
# One send-keys: the three Enters reach the program together.
e2e_keys Enter Enter Enter
e2e_wait_for "DO YOU WANT TO CONTINUE?"
e2e_golden new-book-question
# Were the third Enter still to be read, "n" would go to the entry form.
e2e_keys n
e2e_wait_menu
e2e_expect_not "DO YOU WANT TO CONTINUE?"

# The book is whole.
e2e_expect_entry 1 E
e2e_expect_entry 2 E

# Once the question shows, a key answers it: "y" starts a new book.
e2e_view_entry 2
e2e_keys Enter Enter Enter
e2e_wait_for "DO YOU WANT TO CONTINUE?"
e2e_keys y
e2e_answer "INPUT COMPANY NAME: " "."
e2e_wait_for "YOU HAVE ENTERED  0 RECORDS"
e2e_keys Space
e2e_wait_menu

e2e_quit
e2e_pass
