#!/usr/bin/env bash
# The dialer end to end: a book of ten entries loaded from a .FON file, the
# listing paged with Enter to the second page and back, F1 on the second
# entry through a stand-in modem on a pseudo-terminal that answers "OK", the
# bytes on the line checked, "r" to redial (after at least 3 seconds), another
# key to close the port, and F10 back to the main menu.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

e2e_setup

INIT="AT S7=45 S0=0 V1 X1"
e2e_modem_start answer "$INIT"

entries=(NOPASSWORD)
for n in 1 2 3 4 5 6 7 8 9 10; do
    entries+=("CO$n" "FIRST$n" "LAST$n" "" "" "" "" "" "(030) 555-01 $n" "")
done
printf '%s\r\n' "${entries[@]}" >"$WORK/BOOK.FON"

now() { date +%s.%N; }

# True when the dialer's marker stands on screen row ROW.
marker_on() {
    [[ "$(e2e_text_at "$1" 4 1)" == "☼" ]]
}

# --- Start, load the book, open the dialer -----------------------------------
e2e_start_at_menu "$TELIDX_BIN"
e2e_load BOOK
e2e_choose "$E2E_MENU_DIALER"
e2e_wait_for "PHONE BOOK LISTINGS"
e2e_wait_for "FIRST9 LAST9"
# Entries 1 to 9 with their numbers, the marker beside the first.
e2e_golden page-1

# --- Page 2 and back -----------------------------------------------------------
e2e_keys Enter
e2e_wait_for "FIRST10 LAST10"
# Entry 10 alone, on the first table row, beside the marker.
e2e_golden page-2
e2e_keys Enter
e2e_wait_for "FIRST1 LAST1"
e2e_golden page-1

# --- Dial entry 2, redial, close ----------------------------------------------
e2e_keys Down
e2e_wait_until 10 "the marker on row 8" marker_on 8
e2e_keys F1
e2e_wait_for "DIALING"
e2e_wait_for "OTHER KEY TO CLOSE COM PORT"
# The dialling box over the listing, with the marked entry's name.
e2e_golden dialling
e2e_modem_received "$INIT"$'\r'"ATDT(030) 555-01 2"$'\r'
lock_seen=no
[[ -e "$(e2e_modem_lock)" ]] && lock_seen=yes

before_redial=$(now)
e2e_type "r"
e2e_modem_received "$INIT"$'\r'"ATDT(030) 555-01 2"$'\r'"ATDT(030) 555-01 2"$'\r'
after_redial=$(now)
awk -v a="$before_redial" -v b="$after_redial" 'BEGIN { exit !(b - a >= 3) }' ||
    e2e_fail "the redial came less than 3 seconds after the key"
e2e_expect "DIALING"

e2e_type "x"
e2e_wait_gone_from_screen "DIALING"
# The same page again, the marker back on the first row.
e2e_golden page-1
[[ "$lock_seen" == yes && -e "$(e2e_modem_lock)" ]] && e2e_fail "the port's lock stayed after closing"

# --- Back to the main menu and out ----------------------------------------------
e2e_keys F10
e2e_wait_for "MAIN MENU"
e2e_quit
e2e_modem_received "$INIT"$'\r'"ATDT(030) 555-01 2"$'\r'"ATDT(030) 555-01 2"$'\r'

# --- A modem that echoes and answers in numbers -----------------------------
# Its echo of an initialisation string holding a K is no answer; the dial
# goes out after its "0". A number with letters and an extension goes out as
# its dial characters, while the listing shows it as stored.
e2e_modem_start answer "AT&F&K3" echo numeric
printf '%s\r\n' NOPASSWORD "CO" "VANITY" "NUMBER" "" "" "" "" "" "1-800-FLOWERS ext. 12;" "" \
    >"$WORK/VANITY.FON"
e2e_start_at_menu "$TELIDX_BIN"
e2e_load VANITY
e2e_choose "$E2E_MENU_DIALER"
e2e_wait_for "1-800-FLOWERS ext. 12;"
e2e_keys F1
e2e_wait_for "OTHER KEY TO CLOSE COM PORT"
e2e_modem_received $'AT&F&K3\rATDT1-800-3569377 , 12\r'
e2e_type "x"
e2e_wait_gone_from_screen "DIALING"
e2e_keys F10
e2e_wait_for "MAIN MENU"
e2e_quit

e2e_pass
