#!/usr/bin/env bash
# The dialer end to end: a book of ten entries loaded from a .FON file, the
# listing paged with Enter to the second page and back, F1 on the second
# entry through a stand-in modem on a pseudo-terminal that answers "OK", the
# bytes on the line checked, "r" to redial (after at least 3 seconds), another
# key to close the port, and F10 back to the main menu.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../faults/lib.sh"

e2e_setup

SOURCE=${TELIDX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
MODEM_PID=
trap '[[ -n "$MODEM_PID" ]] && kill "$MODEM_PID" 2>/dev/null; _e2e_cleanup' EXIT

# The stand-in modem: the built helper when CTest names it, else built here.
FAKE_MODEM=${FAKE_MODEM_BIN:-}
if [[ -z "$FAKE_MODEM" ]]; then
    FAKE_MODEM="$E2E_PRIVATE/fake_modem"
    "${CXX:-c++}" -std=c++20 -O1 -pthread -I"$SOURCE/tests" \
        "$SOURCE/tests/dialer/fake_modem.cpp" -o "$FAKE_MODEM" ||
        e2e_fail "could not build the stand-in modem"
fi
"$FAKE_MODEM" "$E2E_PRIVATE/slave" "$E2E_PRIVATE/received" &
MODEM_PID=$!
for ((i = 0; i < 100; i++)); do
    [[ -s "$E2E_PRIVATE/slave" ]] && break
    sleep 0.1
done
[[ -s "$E2E_PRIVATE/slave" ]] || e2e_fail "the stand-in modem did not start"
SLAVE=$(cat "$E2E_PRIVATE/slave")
LOCK_FILE="/var/lock/LCK..$(echo "${SLAVE#/dev/}" | tr / _)"

INIT="AT S7=45 S0=0 V1 X1"
printf '%s\r\n' "$SLAVE:9600" ATDT "$INIT" >"$WORK/PHONE.CFG"

entries=(NOPASSWORD)
for n in 1 2 3 4 5 6 7 8 9 10; do
    entries+=("CO$n" "FIRST$n" "LAST$n" "" "" "" "" "" "(030) 555-01 $n" "")
done
printf '%s\r\n' "${entries[@]}" >"$WORK/BOOK.FON"

# received_is BYTES: waits until the modem has received exactly these bytes.
received_is() {
    local expected actual i
    expected=$(printf '%s' "$1" | od -An -tx1)
    for ((i = 0; i < 100; i++)); do
        actual=$(od -An -tx1 <"$E2E_PRIVATE/received")
        [[ "$actual" == "$expected" ]] && return 0
        sleep 0.1
    done
    echo "expected bytes:$expected" >&2
    echo "received bytes:$actual" >&2
    e2e_fail "the modem did not receive the expected bytes"
}

now() { date +%s.%N; }

# --- Start, load the book, open the dialer -----------------------------------
faults_start "$TELIDX_BIN"
faults_load BOOK
faults_choose "$FAULTS_DIALER"
e2e_wait_for "PHONE BOOK LISTINGS"
e2e_expect "press F1 to dial number"
e2e_wait_for "FIRST9 LAST9"
e2e_expect "FIRST1 LAST1"
e2e_expect "(030) 555-01 9"
e2e_screen | grep -qF "FIRST10 LAST10" && e2e_fail "entry 10 on the first page"

# --- Page 2 and back -----------------------------------------------------------
e2e_keys Enter
e2e_wait_for "FIRST10 LAST10"
e2e_screen | grep -qF "FIRST1 LAST1" && e2e_fail "entry 1 on the second page"
[[ "$(e2e_row 6)" == *"☼"*"FIRST10 LAST10"*"(030) 555-01 10"* ]] ||
    e2e_fail "entry 10 is not on the first table row with the marker"
e2e_keys Enter
e2e_wait_for "FIRST1 LAST1"
e2e_expect "FIRST9 LAST9"

# --- Dial entry 2, redial, close ----------------------------------------------
e2e_keys Down F1
e2e_wait_for "DIALING"
e2e_wait_for "FIRST2 LAST2"
e2e_expect "PRESS 'r' TO REDIAL OR ANY"
e2e_expect "OTHER KEY TO CLOSE COM PORT"
received_is "$INIT"$'\r'"ATDT(030) 555-01 2"$'\r'
lock_seen=no
[[ -e "$LOCK_FILE" ]] && lock_seen=yes

before_redial=$(now)
e2e_type "r"
received_is "$INIT"$'\r'"ATDT(030) 555-01 2"$'\r'"ATDT(030) 555-01 2"$'\r'
after_redial=$(now)
awk -v a="$before_redial" -v b="$after_redial" 'BEGIN { exit !(b - a >= 3) }' ||
    e2e_fail "the redial came less than 3 seconds after the key"
e2e_expect "DIALING"

e2e_type "x"
for ((i = 0; i < 100; i++)); do
    e2e_screen | grep -qF "DIALING" || break
    sleep 0.1
done
e2e_screen | grep -qF "DIALING" && e2e_fail "the dialling box stayed after the closing key"
e2e_expect "PHONE BOOK LISTINGS"
e2e_expect "FIRST1 LAST1"
[[ "$lock_seen" == yes && -e "$LOCK_FILE" ]] && e2e_fail "the port's lock stayed after closing"

# --- Back to the main menu and out ----------------------------------------------
e2e_keys F10
e2e_wait_for "MAIN MENU"
e2e_wait_for "[ ] QUIT PROGRAM"
e2e_keys Down Down Down Down Down Down Down Down Enter
e2e_wait_for "DO YOU REALLY WANT TO QUIT?"
e2e_type "y"
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status)"
received_is "$INIT"$'\r'"ATDT(030) 555-01 2"$'\r'"ATDT(030) 555-01 2"$'\r'

e2e_pass
