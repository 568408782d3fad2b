#!/usr/bin/env bash
# The terminal shrinking to 20 x 5 and growing back to 80 x 25 in the screens
# of the book itself: title, main menu, new book, the entry form in the
# middle of a line, viewing one entry and the listing of 100 entries (held
# with the space bar, and while it scrolls), the edit menu, deleting,
# changing in the middle of a field, alphabetizing and the quit question.
# Each time the size notice shows, and after growing back the screen is
# what it was, cell for cell, with the cursor where it was; what was being
# typed goes on where it stopped, and the book keeps every change.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

e2e_book "$WORK/BOOK.FON" 100 R

# listing_labels: the block labels on the screen, each with the number of
# the entry it shows ("7 7"); a block shown under another's label would
# give two different numbers.
listing_labels() {
    e2e_screen | grep -oE '[0-9]+ \) CO-R-[0-9]+' | sed -E 's/ \) CO-R-/ /'
}

expect_labels_match() {
    local label entry
    while read -r label entry; do
        [[ "$label" == "$entry" ]] || e2e_fail "the listing shows entry $entry as block $label ($1)"
    done < <(listing_labels)
}

# --- Title screen and main menu --------------------------------------------
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_resize_cycle "title screen"
e2e_keys Space
e2e_wait_menu
e2e_keys Down Down
e2e_wait_for "[☼] EDIT CURRENT PHONE BOOK"
e2e_resize_cycle "main menu with the marker moved"
# The menu still works from where its marker was.
e2e_keys Up
e2e_wait_for "[☼] VIEW CURRENT PHONE BOOK"
e2e_keys Up

# --- New book: the question, the form in mid-line, the closing lines --------
e2e_keys Enter
e2e_wait_for "DO YOU WANT TO CONTINUE?"
e2e_resize_cycle "new book question"
e2e_type "y"
e2e_answer "INPUT COMPANY NAME: " "CO-X-1"
e2e_wait_for "INPUT FIRST NAME:"
e2e_type "FIRSTNAME"
e2e_keys Left Left Left Left
e2e_wait_for "INPUT FIRST NAME: FIRSTNAME"
e2e_resize_cycle "entry form, the cursor inside a typed text"
# Typing goes on at the cursor.
e2e_type "X"
e2e_keys Enter
for prompt in "INPUT LAST NAME: " "INPUT TITLE: " "INPUT ADDRESS: " "INPUT CITY: " \
    "INPUT STATE: " "INPUT ZIP CODE: " "INPUT PHONE NUMBER: " "INPUT COMMENT: "; do
    e2e_answer "$prompt" "F"
done
e2e_answer "INPUT COMPANY NAME: " "."
e2e_wait_for "YOU HAVE FINISHED ENTERING RECORDS"
e2e_resize_cycle "closing lines of the entry form"
e2e_keys Space

# --- Viewing one entry --------------------------------------------------------
e2e_choose "$E2E_MENU_VIEW"
e2e_wait_for "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW:"
e2e_resize_cycle "view prompt"
e2e_type "1"
e2e_keys Enter
e2e_wait_for "THIS IS RECORD #"
e2e_expect "FIRSTXNAME F F"
e2e_resize_cycle "one entry viewed"
e2e_keys Space

# --- The listing of 100 entries ------------------------------------------------
e2e_load BOOK
e2e_choose "$E2E_MENU_VIEW"
e2e_answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " ""
e2e_wait_for "1 ) CO-R-1"
e2e_keys Space
e2e_wait_for "PRESS ENTER TO CONTINUE OR 'S' TO STOP:"
e2e_resize_cycle "listing held with the space bar"
e2e_keys Enter
# Shrunk and grown again while the blocks scroll: the listing goes on.
e2e_wait_for "4 ) CO-R-4" 20
e2e_resize 20 5
e2e_wait_for "PLEASE ENLARGE" 10
sleep 1.5
e2e_resize 80 25
e2e_wait_for "CO-R-" 10
e2e_exited && e2e_fail "the program ended while the listing scrolled"
e2e_keys Space
e2e_wait_for "PRESS ENTER TO CONTINUE OR 'S' TO STOP:" 20
expect_labels_match "after a resize while scrolling"
e2e_resize_cycle "listing held again after a resize while scrolling"
expect_labels_match "held after the resize"
e2e_type "s"
e2e_wait_for "FINISHED DISPLAYING" 20
e2e_resize_cycle "end of the listing"
e2e_keys Space
e2e_wait_menu

# --- Edit menu, deleting, changing, alphabetizing ------------------------------
e2e_choose "$E2E_MENU_EDIT"
e2e_wait_for "[ ] RETURN TO MAIN MENU"
e2e_keys Down
e2e_wait_for "[☼] ADD AN ENTRY TO LIST"
e2e_resize_cycle "edit menu with the marker moved"
e2e_keys Up Enter
e2e_wait_for "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 ALONE FOR LIST:"
e2e_resize_cycle "delete prompt"
e2e_type "2"
e2e_keys Enter
e2e_wait_for "ARE YOU SURE YOU WANT TO DELETE THIS ENTRY?"
e2e_resize_cycle "delete confirmation"
e2e_type "n"
e2e_wait_for "[ ] CHANGE AN ENTRY ON LIST"
e2e_keys Down Down Enter
e2e_answer "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST: " "3"
e2e_wait_for "ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY?"
e2e_resize_cycle "change confirmation"
e2e_type "y"
e2e_wait_for "INPUT COMPANY NAME:"
e2e_type "NEWCO"
e2e_wait_for "INPUT COMPANY NAME: NEWCO"
e2e_resize_cycle "change, in the middle of a field"
e2e_type "-3"
e2e_keys Enter
for prompt in "INPUT FIRST NAME: " "INPUT LAST NAME: " "INPUT TITLE: " "INPUT ADDRESS: " \
    "INPUT CITY: " "INPUT STATE: " "INPUT ZIP CODE: " "INPUT PHONE NUMBER: " "INPUT COMMENT: "; do
    e2e_answer "$prompt" "/"
done
e2e_wait_for "DO YOU WANT TO CHANGE ANOTHER ENTRY?"
e2e_resize_cycle "change another entry question"
e2e_answer "DO YOU WANT TO CHANGE ANOTHER ENTRY? " "n"
e2e_wait_for "[ ] ALPHABETIZE PHONE LIST"
e2e_keys Down Down Down Enter
e2e_wait_for "LIST ALPHABETIZED."
e2e_resize_cycle "alphabetized message"
e2e_keys Space
e2e_wait_for "[ ] RETURN TO MAIN MENU"
e2e_keys Down Down Down Down Down Enter

# --- The quit question, answered no; the book kept every change ----------------
e2e_choose "$E2E_MENU_QUIT"
e2e_wait_for "DO YOU REALLY WANT TO QUIT?"
e2e_resize_cycle "quit question"
e2e_answer "DO YOU REALLY WANT TO QUIT? " "n"
e2e_wait_menu
# Sorted by last name: LAST-R-1, LAST-R-10, LAST-R-100, LAST-R-11, ...; the
# changed entry 3 (CO-R-3) keeps its last name, so it sorts as LAST-R-3.
e2e_view_entry 1
e2e_expect "CO-R-1"
e2e_keys Space
e2e_choose "$E2E_MENU_SEARCH"
e2e_answer "WHICH FIELD DO YOU WANT TO SEARCH OR 0 TO RETURN TO MAIN MENU? " "1"
e2e_answer "INPUT TEXT YOU WANT TO SEARCH FOR: " "NEWCO-3"
e2e_wait_for "THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU..." 20
e2e_expect "FIRST-R-3 LAST-R-3 TITLE-R-3"
e2e_keys Space
e2e_quit

echo "NOTE $E2E_TEST_NAME: $E2E_RESIZES screens shrunk and grown back" >&2
e2e_pass
