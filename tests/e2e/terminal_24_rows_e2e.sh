#!/usr/bin/env bash
# TELIDX in an 80 x 24 tmux pane, the size most terminals start with: the
# screens show in a window of 24 rows on the 80 x 25 screen. The title, the
# main menu and the macro screen show rows 1 to 24; a listing that scrolls
# and a message on row 25 show rows 2 to 25, and the next menu rows 1 to 24
# again. A resize to 25 rows shows the whole screen at once, and one back
# to 24 rows the window again; the terminal is restored at the end.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem
e2e_book "$WORK/BOOK.FON" 6

# row_starts ROW TEXT: the terminal's row ROW begins with TEXT.
row_starts() {
    [[ "$(e2e_row "$1")" == "$2"* ]]
}

e2e_start 80 24 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_expect_not "PLEASE ENLARGE"
e2e_golden title
e2e_keys Space
e2e_wait_menu
e2e_golden main-menu

# A listing of six entries scrolls the screen: its closing lines stand at
# the bottom, with the cursor's row 25 below them.
e2e_load BOOK
e2e_choose "$E2E_MENU_VIEW"
e2e_answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " ""
e2e_wait_for "PRESS ANY KEY TO CONTINUE..." 20
e2e_golden listing-end
row_starts 23 "PRESS ANY KEY TO CONTINUE..." ||
    e2e_fail "the listing's last line is not on the terminal's row 23: $(e2e_row 23)"

# 25 rows show the whole screen, 24 rows the window again.
e2e_resize 80 25
e2e_wait_until 10 "the whole screen in 25 rows" row_starts 24 "PRESS ANY KEY TO CONTINUE..."
e2e_golden listing-end-25-rows
e2e_resize 80 24
e2e_wait_until 10 "the window in 24 rows" row_starts 23 "PRESS ANY KEY TO CONTINUE..."
e2e_golden listing-end

# The next screen is the main menu, all of it in view.
e2e_keys Space
e2e_wait_menu
e2e_golden main-menu

# The macro screen keeps to rows 1 to 24; a failed load says so on row 25.
e2e_choose "$E2E_MENU_EDIT"
e2e_wait_for "EDIT MENU"
for ((i = 1; i <= 4; i++)); do e2e_keys Down; done
e2e_wait_for "[$E2E_MARKER] DEFINE MACROS"
e2e_keys Enter
e2e_wait_prompt "ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "
e2e_golden macro-screen
e2e_type "L"
e2e_keys Enter
e2e_answer "ENTER FILE NAME TO LOAD WITH EXTENSION: " "NOSUCH.MAC"
e2e_wait_for "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU..."
row_starts 24 "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU..." ||
    e2e_fail "the message on row 25 is not on the terminal's last row: $(e2e_row 24)"
e2e_keys Space
e2e_wait_prompt "ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "
e2e_golden macro-screen

# Back to the main menu, and quit.
e2e_keys Enter
e2e_wait_for "EDIT MENU"
for ((i = 1; i <= 5; i++)); do e2e_keys Down; done
e2e_wait_for "[$E2E_MARKER] RETURN TO MAIN MENU"
e2e_keys Enter
e2e_quit
e2e_tty_restored || e2e_fail "the terminal modes were not restored after quitting"
e2e_pass
