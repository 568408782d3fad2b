#!/usr/bin/env bash
# TELIDX in a real terminal: the setup message without PHONE.CFG; the title
# screen, the main menu and its marker, colours and quitting with PHONE.CFG;
# a terminal too small, then resized; a termination signal in the menu; a
# crash.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

# down_to ITEM: one Down, seen to move the marker to ITEM before anything
# else is typed.
down_to() {
    e2e_keys Down
    e2e_wait_for "[☼] $1"
}

# --- No PHONE.CFG: the setup message, left readable after the end, and a
# failure status for scripts --------------------------------------------------
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_exit
[[ "$(e2e_exit_status)" == 1 ]] || e2e_fail "status $(e2e_exit_status) without PHONE.CFG"
# The two lines on rows 1 and 2, the prompt below them.
e2e_golden setup-message
[[ ! -e "$WORK/TEST.DIR" ]] || e2e_fail "TEST.DIR was left in the directory"

# --- With PHONE.CFG: title screen ------------------------------------------
e2e_config_nomodem
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_golden title

# --- One key: the main menu ------------------------------------------------
e2e_keys Space
e2e_wait_menu
e2e_golden main-menu

# Down twice: the marker on the row of the edit choice.
down_to "VIEW CURRENT PHONE BOOK"
down_to "EDIT CURRENT PHONE BOOK"
e2e_golden main-menu-edit-marked

# Keys without a meaning here change nothing (Ctrl+C, the terminal's
# interrupt key, ends the program: keys_signals_e2e.sh).
# Down and Up after them show when they have been read.
before=$(e2e_screen)
e2e_keys x Left Escape F5 Down
e2e_wait_for "[☼] PRINT CURRENT PHONE BOOK"
e2e_keys Up
e2e_wait_for "[☼] EDIT CURRENT PHONE BOOK"
[[ "$(e2e_screen)" == "$before" ]] || e2e_fail "ignored keys changed the screen"
! e2e_exited || e2e_fail "the program ended on an ignored key"

# A resize to 40 x 10 and back: a notice, then the same menu again.
e2e_resize 40 10
e2e_wait_for "(NOW 40 x 10)"
e2e_expect "PLEASE ENLARGE THE TERMINAL"
e2e_resize 80 25
e2e_wait_for "[☼] EDIT CURRENT PHONE BOOK"
e2e_golden main-menu-edit-marked

# To the quit row, and quit with Enter alone.
down_to "PRINT CURRENT PHONE BOOK"
down_to "SAVE CURRENT PHONE BOOK"
down_to "LOAD A SAVED PHONE BOOK"
down_to "SEARCH CURRENT PHONE BOOK"
down_to "DIALER PROGRAM"
down_to "QUIT PROGRAM"
e2e_keys Down # one more than there are rows: the marker stays
e2e_golden main-menu-quit-marked
e2e_keys Enter
e2e_wait_prompt "DO YOU REALLY WANT TO QUIT? "
e2e_golden quit-question
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "status $(e2e_exit_status) after quitting"
# The screen left cleared, the prompt on row 1.
e2e_golden after-quit
e2e_tty_restored || e2e_fail "the terminal modes were not restored after quitting"
[[ ! -e "$WORK/TEST.DIR" ]] || e2e_fail "TEST.DIR was left in the directory"

# --- An 80 x 23 terminal: the size notice until it is 80 x 25 ---------------
e2e_start 80 23 "$TELIDX_BIN"
e2e_wait_for "PLEASE ENLARGE THE TERMINAL TO 80 x 24 (NOW 80 x 23)"
e2e_expect "OR PRESS CTRL-C TO QUIT"
e2e_resize 80 25
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_golden title
e2e_keys Space
e2e_wait_menu

# --- SIGTERM in the main menu: the program ends, the terminal restored ------
kill -TERM "$(e2e_program_pid)"
e2e_wait_exit
[[ "$(e2e_exit_status)" == $((128 + 15)) ]] || e2e_fail "status $(e2e_exit_status) after SIGTERM"
e2e_wait_for 'e2e$'
e2e_tty_restored || e2e_fail "the terminal modes were not restored after SIGTERM"

# --- A crash: the terminal is put back before the process dies -------------
ulimit -c 0
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
kill -SEGV "$(e2e_program_pid)"
e2e_wait_exit
[[ "$(e2e_exit_status)" == $((128 + 11)) ]] || e2e_fail "status $(e2e_exit_status) after SIGSEGV"
e2e_wait_for 'e2e$'
e2e_tty_restored || e2e_fail "the terminal modes were not restored after a crash"
e2e_expect_not "PRESS ANY KEY"

e2e_pass
