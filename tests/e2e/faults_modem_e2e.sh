#!/usr/bin/env bash
# The modem failing while TELIDX waits for its answer to the initialisation
# string, on the stand-in modem (stand_in_modem.cpp): the device vanishes
# (the master side closed), a modem answers an endless stream of text
# without a result code, a modem refuses the string with ERROR, and the user
# stops the wait for a silent modem with Esc. Each time the wait ends with a
# message within a bounded time, the port and its lock are released, the
# dialer listing comes back and the program goes on (dials again, returns to
# the main menu, quits normally, the book intact).
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

# From the main menu into the dialer; entry 1 is beside the marker.
open_dialer() {
    e2e_choose "$E2E_MENU_DIALER"
    e2e_wait_for "PHONE BOOK LISTINGS"
    e2e_wait_for "FIRST-D-1 LAST-D-1"
}

# back_to_listing: the message acknowledged, the listing drawn again, the
# port closed and unlocked.
back_to_listing() {
    e2e_keys Space
    e2e_wait_for "PHONE BOOK LISTINGS"
    e2e_wait_for "FIRST-D-3 LAST-D-3"
    [[ ! -e "$(e2e_modem_lock)" ]] || e2e_fail "the port's lock file stayed after the failure"
}

leave_and_quit() {
    e2e_keys F10
    e2e_wait_menu
    e2e_expect_entry 2 D
    e2e_quit
}

e2e_book "$WORK/BOOK.FON" 3 D

# --- The device vanishes while the program waits for "K" -----------------
e2e_modem_start vanish
e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK
open_dialer
started=$(date +%s.%N)
e2e_keys F1
e2e_modem_event vanished
e2e_wait_for "PRESS ANY KEY TO CONTINUE..." 30
ended=$(date +%s.%N)
e2e_expect "CANNOT USE THE MODEM PORT $SLAVE"
e2e_modem_received $'ATZ\r'
echo "NOTE $E2E_TEST_NAME: vanished device reported after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s" >&2
back_to_listing
# Dialling again: the device is gone for good, which is said as well.
e2e_keys F1
e2e_wait_for "CANNOT USE THE MODEM PORT $SLAVE" 30
e2e_expect "PRESS ANY KEY TO CONTINUE..."
back_to_listing
leave_and_quit
e2e_modem_stop

# --- Endless bytes without a "K" -------------------------------------------
e2e_modem_start endless
e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK
open_dialer
started=$(date +%s.%N)
e2e_keys F1
e2e_modem_event answering
e2e_wait_for "MODEM DID NOT ANSWER. PRESS ANY KEY TO CONTINUE..." 30
ended=$(date +%s.%N)
echo "NOTE $E2E_TEST_NAME: endless answer given up after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s" >&2
# Nothing was dialled on a modem that never said OK.
e2e_modem_received $'ATZ\r'
back_to_listing
leave_and_quit
e2e_modem_stop

# --- ERROR, with echo and in numbers ----------------------------------------
# Refused at once, with the string shown; the modem is not initialised, so
# the next dial sends the string again.
e2e_modem_start error "AT&F&K3" echo numeric
e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK
open_dialer
e2e_keys F1
e2e_wait_for "THE MODEM REFUSED ITS INITIALIZATION STRING: AT&F&K3"
e2e_expect "PRESS ANY KEY TO CONTINUE..."
e2e_modem_received $'AT&F&K3\r'
back_to_listing
e2e_keys F1
e2e_wait_for "THE MODEM REFUSED ITS INITIALIZATION STRING: AT&F&K3"
e2e_modem_received $'AT&F&K3\rAT&F&K3\r'
back_to_listing
leave_and_quit
e2e_modem_stop

# --- Esc while the modem keeps silent ---------------------------------------
# The box says that the program waits and that Esc stops it; Esc ends the
# wait with the message of a modem that did not answer.
e2e_modem_start silent
e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK
open_dialer
e2e_keys F1
e2e_wait_for "WAITING FOR THE MODEM..."
e2e_modem_received $'ATZ\r'
# The waiting box over the listing.
e2e_golden waiting
started=$(date +%s.%N)
e2e_keys Escape
e2e_wait_for "MODEM DID NOT ANSWER. PRESS ANY KEY TO CONTINUE..." 30
ended=$(date +%s.%N)
echo "NOTE $E2E_TEST_NAME: Esc ended the wait after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s" >&2
back_to_listing
leave_and_quit
e2e_modem_stop

# --- Told to end while the modem keeps silent -------------------------------
# The request is not kept waiting for the ten seconds the modem has to
# answer: the program ends at once and the port's lock goes with it.
e2e_modem_start silent
e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK
open_dialer
e2e_keys F1
e2e_modem_received $'ATZ\r'
kill -TERM "$(e2e_program_pid)"
e2e_wait_exit 5 || e2e_fail "a termination signal waited for the silent modem"
[[ "$(e2e_exit_status)" == 143 ]] || e2e_fail "exit status $(e2e_exit_status) after SIGTERM"
[[ ! -e "$(e2e_modem_lock)" ]] || e2e_fail "the port's lock file stayed after SIGTERM"
e2e_modem_stop

e2e_pass
