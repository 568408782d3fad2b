#!/usr/bin/env bash
# The modem failing while TELIDX waits for the "K" of its reply to the
# initialisation string, on a pseudo-terminal modem (tests/faults/
# fault_modem.cpp): the device vanishes (the master side closed), and a
# modem that answers an endless stream of bytes without a "K". Each time the
# wait ends with a message within a bounded time, the port and its lock are
# released, the dialer listing comes back and the program goes on (dials
# again, returns to the main menu, quits normally, the book intact).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../faults/lib.sh"
e2e_setup

FAULT_MODEM=$(faults_helper fault_modem)
MODEM_PID=
LOCK_FILE=
cleanup() {
    # A lock the program failed to remove would block the next user of the
    # device number.
    [[ -n "$LOCK_FILE" ]] && rm -f "$LOCK_FILE"
    [[ -n "$MODEM_PID" ]] && kill "$MODEM_PID" 2>/dev/null
    _e2e_cleanup
}
trap cleanup EXIT

# start_modem MODE: a fresh modem; PHONE.CFG names its slave.
start_modem() {
    local i
    stop_modem
    rm -f "$E2E_PRIVATE/slave" "$E2E_PRIVATE/received" "$E2E_PRIVATE/event"
    "$FAULT_MODEM" "$1" "$E2E_PRIVATE/slave" "$E2E_PRIVATE/received" "$E2E_PRIVATE/event" &
    MODEM_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ -s "$E2E_PRIVATE/slave" ]] && break
        sleep 0.1
    done
    [[ -s "$E2E_PRIVATE/slave" ]] || e2e_fail "the stand-in modem did not start"
    SLAVE=$(cat "$E2E_PRIVATE/slave")
    LOCK_FILE="/var/lock/LCK..$(echo "${SLAVE#/dev/}" | tr / _)"
    printf '%s\r\n' "$SLAVE:9600" ATDT ATZ >"$WORK/PHONE.CFG"
}

stop_modem() {
    if [[ -n "$MODEM_PID" ]]; then
        kill "$MODEM_PID" 2>/dev/null || true
        wait "$MODEM_PID" 2>/dev/null || true
        MODEM_PID=
    fi
    [[ -n "$LOCK_FILE" && -e "$LOCK_FILE" ]] && e2e_fail "the lock $LOCK_FILE was left behind"
    LOCK_FILE=
}

expect_event() {
    local i
    for ((i = 0; i < 100; i++)); do
        [[ "$(cat "$E2E_PRIVATE/event" 2>/dev/null)" == "$1" ]] && return 0
        sleep 0.1
    done
    e2e_fail "the modem did not report '$1'"
}

expect_received() {
    local got
    got=$(od -An -c "$E2E_PRIVATE/received" | tr -s ' ')
    [[ "$(cat "$E2E_PRIVATE/received")" == "$1" ]] || e2e_fail "the modem received:$got"
}

# From the main menu into the dialer; entry 1 is beside the marker.
open_dialer() {
    faults_choose "$FAULTS_DIALER"
    e2e_wait_for "PHONE BOOK LISTINGS"
    e2e_wait_for "FIRST-D-1 LAST-D-1"
}

# back_to_listing: the message acknowledged, the listing drawn again, the
# port closed and unlocked.
back_to_listing() {
    e2e_keys Space
    e2e_wait_for "PHONE BOOK LISTINGS"
    e2e_wait_for "FIRST-D-3 LAST-D-3"
    [[ ! -e "$LOCK_FILE" ]] || e2e_fail "the port's lock file stayed after the failure"
}

leave_and_quit() {
    e2e_keys F10
    e2e_wait_for "MAIN MENU"
    faults_expect_entry 2 D
    faults_quit
}

faults_book "$WORK/BOOK.FON" 3 D

# --- The device vanishes while the program waits for "K" -----------------
start_modem vanish
faults_start "$TELIDX_BIN"
faults_load BOOK
open_dialer
started=$(date +%s.%N)
e2e_keys F1
expect_event vanished
e2e_wait_for "PRESS ANY KEY TO CONTINUE..." 30
ended=$(date +%s.%N)
e2e_expect "CANNOT USE THE MODEM PORT $SLAVE"
expect_received $'ATZ\r'
echo "NOTE $E2E_TEST_NAME: vanished device reported after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s" >&2
back_to_listing
# Dialling again: the device is gone for good, which is said as well.
e2e_keys F1
e2e_wait_for "CANNOT USE THE MODEM PORT $SLAVE" 30
e2e_expect "PRESS ANY KEY TO CONTINUE..."
back_to_listing
leave_and_quit
stop_modem

# --- Endless bytes without a "K" -------------------------------------------
start_modem endless
faults_start "$TELIDX_BIN"
faults_load BOOK
open_dialer
started=$(date +%s.%N)
e2e_keys F1
expect_event answering
e2e_wait_for "MODEM DID NOT ANSWER. PRESS ANY KEY TO CONTINUE..." 30
ended=$(date +%s.%N)
echo "NOTE $E2E_TEST_NAME: endless answer given up after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s" >&2
# Nothing was dialled on a modem that never said OK.
expect_received $'ATZ\r'
back_to_listing
leave_and_quit
stop_modem

# --- Told to end while the modem keeps silent -------------------------------
# The request is not kept waiting for the ten seconds the modem has to
# answer: the program ends at once and the port's lock goes with it.
start_modem silent
faults_start "$TELIDX_BIN"
faults_load BOOK
open_dialer
e2e_keys F1
for ((i = 0; i < 100; i++)); do
    [[ "$(cat "$E2E_PRIVATE/received" 2>/dev/null)" == $'ATZ\r' ]] && break
    sleep 0.1
done
expect_received $'ATZ\r'
kill -TERM "$(e2e_program_pid)"
e2e_wait_exit 5 || e2e_fail "a termination signal waited for the silent modem"
[[ "$(e2e_exit_status)" == 143 ]] || e2e_fail "exit status $(e2e_exit_status) after SIGTERM"
[[ ! -e "$LOCK_FILE" ]] || e2e_fail "the port's lock file stayed after SIGTERM"
stop_modem

e2e_pass
