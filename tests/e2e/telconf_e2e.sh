#!/usr/bin/env bash
# TELCONF in a real terminal: answered as a user would, PHONE.CFG compared
# byte for byte, the closing lines left readable above the shell prompt; and
# an aborted run that ends as a failure and leaves the old PHONE.CFG as it
# was.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup

# --- A modem on COM2 at 1200 baud, tone dialling --------------------------
e2e_start 80 25 "$TELCONF_BIN"
e2e_wait_for "DO YOU HAVE A MODEM? "
e2e_expect "WELCOME TO PHONE BOOK SETUP"
e2e_expect "PLEASE ANSWER THE FOLLOWING QUESTIONS..."
# The title box and nothing right of it, in the DOS colours on red.
title=$(e2e_text_at 2 25 56)
[[ "$title" == "│ WELCOME TO PHONE BOOK SETUP │$(printf '%25s' '')" ]] ||
    e2e_fail "row 2 from column 25: '$title'"
for cell in "1 25 2 4" "2 27 14 4" "5 15 11 4" "9 17 3 4"; do
    read -r row col fg bg <<<"$cell"
    [[ "$(e2e_colour_at "$row" "$col")" == "$fg $bg" ]] ||
        e2e_fail "colour at ($row, $col): $(e2e_colour_at "$row" "$col") instead of $fg $bg"
done
e2e_type "yes"
e2e_keys Enter
e2e_wait_for "CHOOSE COM PORT MODEM IS CONNECTED TO"
e2e_wait_for "PLEASE CHOOSE: "
e2e_type 2
e2e_keys Enter
e2e_wait_for "4) 300 BAUD"
e2e_type 3
e2e_keys Enter
e2e_wait_for "2) PULSE"
e2e_type 1
e2e_keys Enter
e2e_wait_for "ENTER INITIALIZATION STRING: "
e2e_expect "(EX - AT S7=45 S0=0 V1 X1)"
e2e_type "AT S7=45 S0=0 V1 X1"
e2e_keys Enter
e2e_wait_exit

[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "TELCONF ended with status $(e2e_exit_status)"
expected=$(printf 'COM2:1200\r\nATDT\r\nAT S7=45 S0=0 V1 X1\r\n' | od -An -c)
actual=$(od -An -c "$WORK/PHONE.CFG")
[[ "$actual" == "$expected" ]] || e2e_fail "PHONE.CFG holds:
$actual
instead of:
$expected"

# The closing lines stay on rows 1-3, the shell's prompt comes below them.
[[ "$(e2e_row 1)" == "YOUR CONFIGURATION INFO HAS BEEN SAVED...." ]] || e2e_fail "row 1 after exit"
[[ "$(e2e_row 2)" == "THE PHONE BOOK PROGRAM WILL NOW RUN PROPERLY" ]] || e2e_fail "row 2 after exit"
[[ "$(e2e_row 3)" == "TO START TELIDX TYPE 'TELIDX' AT THE DOS PROMPT" ]] || e2e_fail "row 3 after exit"
[[ "$(e2e_row 4)" == 'e2e$' ]] || e2e_fail "the prompt is not on row 4"
e2e_tty_restored || e2e_fail "the terminal modes were not restored"

# --- A port that is not offered aborts; the file stays as it was ----------
before=$(od -An -c "$WORK/PHONE.CFG")
e2e_start 80 25 "$TELCONF_BIN"
e2e_wait_for "DO YOU HAVE A MODEM? "
e2e_type "y"
e2e_keys Enter
e2e_wait_for "PLEASE CHOOSE: "
e2e_type 3
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 1 ]] || e2e_fail "the aborted TELCONF ended with status $(e2e_exit_status)"
e2e_expect "YOU MUST ANSWER ALL QUESTIONS...."
e2e_expect "CONFIG INFO NOT SAVED....YOU MUST RUN THE CONFIGURATION AGAIN!!"
[[ "$(e2e_row 3)" == "PROGRAM ABORTING..." ]] || e2e_fail "row 3 after the abort"
[[ "$(e2e_row 4)" == 'e2e$' ]] || e2e_fail "the prompt is not on row 4 after the abort"
e2e_screen_colours | sed -n 3p | grep -q $'\e\\[5m' || e2e_fail "PROGRAM ABORTING... does not blink"
[[ "$(od -An -c "$WORK/PHONE.CFG")" == "$before" ]] || e2e_fail "the abort changed PHONE.CFG"

e2e_pass
