#!/usr/bin/env bash
# TELIDX in a real terminal: the setup message without PHONE.CFG; the title
# screen, the main menu and its marker, colours and quitting with PHONE.CFG;
# a terminal too small, then resized; a termination signal in the menu; a
# crash.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup

expect_text_at() {
    local row=$1 col=$2 text=$3
    local shown
    shown=$(e2e_text_at "$row" "$col" "${#text}")
    [[ "$shown" == "$text" ]] || e2e_fail "at ($row, $col): '$shown' instead of '$text'"
}

expect_colour_at() {
    local row=$1 col=$2 colour=$3
    local shown
    shown=$(e2e_colour_at "$row" "$col")
    [[ "$shown" == "$colour" ]] || e2e_fail "colour at ($row, $col): '$shown' instead of '$colour'"
}

expect_marker_on() {
    local want=$1 row
    for row in 7 8 9 10 11 12 13 14 15; do
        if ((row == want)); then
            expect_text_at "$row" 26 "[☼]"
        else
            expect_text_at "$row" 26 "[ ]"
        fi
    done
}

# --- No PHONE.CFG: the setup message, left readable after the end, and a
# failure status for scripts --------------------------------------------------
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_exit
[[ "$(e2e_exit_status)" == 1 ]] || e2e_fail "status $(e2e_exit_status) without PHONE.CFG"
[[ "$(e2e_row 1)" == "YOU MUST RUN THE SETUP PROGRAM BEFORE RUNNING PHONE BOOK" ]] ||
    e2e_fail "row 1 of the setup message"
[[ "$(e2e_row 2)" == "TO RUN THE SETUP PROGRAM TYPE 'TELCONF' AT THE DOS PROMPT" ]] ||
    e2e_fail "row 2 of the setup message"
[[ "$(e2e_row 3)" == 'e2e$' ]] || e2e_fail "the prompt is not below the setup message"
[[ ! -e "$WORK/TEST.DIR" ]] || e2e_fail "TEST.DIR was left in the directory"

# --- With PHONE.CFG: title screen ------------------------------------------
e2e_config_nomodem
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
expect_text_at 23 3 "PRESS ANY KEY TO CONTINUE..."
expect_text_at 7 9 "█████   █   █   ███   ██   █  █████"
expect_text_at 11 9 "█       █   █   ███   █   ██  █████"
expect_text_at 15 35 "█████   █   █  █   █  ███ "
expect_text_at 17 35 "█████    ███    ███   █   █"
expect_text_at 9 60 "V2.0"
expect_text_at 2 2 "$(printf '░%.0s' {1..78})"
expect_text_at 18 6 "$(printf '░%.0s' {1..70})"
expect_text_at 12 2 "░░░░░"
expect_text_at 12 75 "░░░░░"
expect_colour_at 2 2 "11 0"
expect_colour_at 3 3 "12 0"
expect_colour_at 4 4 "13 0"
expect_colour_at 5 5 "14 0"
expect_colour_at 6 6 "15 0"
expect_colour_at 7 9 "14 0"
expect_colour_at 9 60 "13 0"
expect_colour_at 23 3 "15 0"

# --- One key: the main menu ------------------------------------------------
e2e_keys Space
e2e_wait_for "MAIN MENU"
e2e_wait_for "PHONE BOOK PROGRAM"
expect_text_at 4 36 "MAIN MENU"
expect_text_at 5 36 "─────────"
expect_text_at 7 26 "[☼] START NEW PHONE BOOK"
expect_text_at 8 26 "[ ] VIEW CURRENT PHONE BOOK"
expect_text_at 9 26 "[ ] EDIT CURRENT PHONE BOOK"
expect_text_at 10 26 "[ ] PRINT CURRENT PHONE BOOK"
expect_text_at 11 26 "[ ] SAVE CURRENT PHONE BOOK"
expect_text_at 12 26 "[ ] LOAD A SAVED PHONE BOOK"
expect_text_at 13 26 "[ ] SEARCH CURRENT PHONE BOOK"
expect_text_at 14 26 "[ ] DIALER PROGRAM"
expect_text_at 15 26 "[ ] QUIT PROGRAM"
expect_text_at 22 14 "PHONE BOOK PROGRAM"
expect_text_at 2 23 "╔"
expect_text_at 17 57 "╝"
expect_text_at 21 10 "┌"
expect_text_at 1 1 "$(printf '░%.0s' {1..80})"
expect_text_at 24 1 "$(printf '░%.0s' {1..80})"
expect_marker_on 7

# Down twice: the marker on the row of the edit choice.
e2e_keys Down Down
e2e_wait_for "[☼] EDIT CURRENT PHONE BOOK"
expect_marker_on 9

for row in 7 8 9 10 11 12 13 14 15; do
    expect_colour_at "$row" 26 "10 0" # the items, bright green
    expect_colour_at "$row" 30 "10 0"
done
expect_colour_at 9 27 "13 0" # the marker
expect_colour_at 1 1 "12 0"  # the border, bright red
expect_colour_at 12 80 "12 0"
expect_colour_at 24 40 "12 0"
expect_colour_at 2 23 "2 0" # the menu box, green
expect_colour_at 4 36 "5 0"
expect_colour_at 21 10 "14 0" # the banner box
expect_colour_at 22 14 "6 0"

# Keys without a meaning here change nothing; Ctrl+C is one of them.
# Down and Up after them show when they have been read.
before=$(e2e_screen)
e2e_keys x Left Escape F5 C-c Down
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
expect_marker_on 9
expect_colour_at 9 30 "10 0"

# To the quit row, and quit with Enter alone.
e2e_keys Down Down Down Down Down Down Down # one more than needed: it stays
e2e_wait_for "[☼] QUIT PROGRAM"
expect_marker_on 15
e2e_keys Enter
e2e_wait_for "DO YOU REALLY WANT TO QUIT? "
expect_text_at 19 3 "DO YOU REALLY WANT TO QUIT? "
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "status $(e2e_exit_status) after quitting"
[[ "$(e2e_row 1)" == 'e2e$' ]] || e2e_fail "the screen was not left cleared after quitting"
e2e_tty_restored || e2e_fail "the terminal modes were not restored after quitting"
[[ ! -e "$WORK/TEST.DIR" ]] || e2e_fail "TEST.DIR was left in the directory"

# --- An 80 x 24 terminal: the size notice until it is 80 x 25 ---------------
e2e_start 80 24 "$TELIDX_BIN"
e2e_wait_for "PLEASE ENLARGE THE TERMINAL TO 80 x 25 (NOW 80 x 24)"
e2e_resize 80 25
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
expect_text_at 7 9 "█████   █   █   ███   ██   █  █████"
expect_colour_at 2 2 "11 0"
e2e_keys Space
e2e_wait_for "[☼] START NEW PHONE BOOK"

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
! e2e_screen | grep -qF "PRESS ANY KEY" || e2e_fail "the crash left the program's screen up"

e2e_pass
