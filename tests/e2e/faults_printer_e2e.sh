#!/usr/bin/env bash
# A print spooler that hangs: a stand-in `lp` first on PATH that never ends,
# once with a small printout it could take and once with one far larger than
# a pipe holds, which it never reads. Each time the print dialogue gives up
# within a bounded time with a message, the hung spooler is ended (no
# process left behind), the closing question of the dialogue follows, and
# the program goes on: another list can be asked for, the book is intact.
# Then a printout larger than the program may hold in memory, which must
# stream to the spooler.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../faults/lib.sh"
e2e_setup
e2e_config_nomodem

if [[ -e /dev/lp0 ]]; then
    # The program would print on the real device instead of the spooler.
    echo "SKIP $E2E_TEST_NAME: /dev/lp0 exists on this machine" >&2
    exit 77
fi

SPOOL_BIN="$E2E_PRIVATE/spool-bin"
mkdir -p "$SPOOL_BIN"
# The stand-in notes its process id and then hangs without reading.
cat >"$SPOOL_BIN/lp" <<EOF
#!/bin/sh
echo \$\$ >>'$E2E_PRIVATE/lp.pids'
exec sleep 3600
EOF
chmod +x "$SPOOL_BIN/lp"
cleanup() {
    local pid
    if [[ -f "$E2E_PRIVATE/lp.pids" ]]; then
        while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$E2E_PRIVATE/lp.pids"
    fi
    _e2e_cleanup
}
trap cleanup EXIT

faults_book "$WORK/BOOK.FON" 100 P

# print ENTRY COPIES: the print dialogue on LPT1 with all seven lines.
print() {
    faults_answer "WHICH ONE DO YOU USE? " "1"
    faults_answer "INPUT NUMBER OF ENTRY YOU WANT TO PRINT OR ENTER FOR ALL: " "$1"
    local j
    for j in 1 2 3 4 5 6 7; do
        faults_answer "DO YOU WANT TO PRINT LINE $j ?" "y"
    done
    faults_answer "SET NUMBER OF COPIES: " "$2"
}

# expect_gave_up WHAT: the message and the closing question within 30 s,
# and no spooler left running.
expect_gave_up() {
    local started ended pid i
    started=$(date +%s.%N)
    e2e_wait_for "DO YOU WANT PRINT ANOTHER LIST?" 30
    ended=$(date +%s.%N)
    e2e_expect "PRINTER ERROR: LPT1"
    e2e_screen | grep -qE "THE PRINT SPOOLER (DID NOT ANSWER|DID NOT TAKE THE PRINTOUT)" ||
        e2e_fail "no spooler message ($1)"
    echo "NOTE $E2E_TEST_NAME: $1: given up after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s:" \
        "$(e2e_screen | grep -oE "THE PRINT SPOOLER [A-Z ]+[A-Z]" | head -n 1)" >&2
    [[ -s "$E2E_PRIVATE/lp.pids" ]] || e2e_fail "the stand-in spooler never ran ($1)"
    pid=$(tail -n 1 "$E2E_PRIVATE/lp.pids")
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    e2e_fail "the hung spooler (process $pid) was left running ($1)"
}

faults_start env PATH="$SPOOL_BIN:$PATH" "$TELIDX_BIN"
faults_load BOOK
faults_choose "$FAULTS_PRINT"

# --- One entry, one copy: a printout the spooler could take ----------------
print 1 1
expect_gave_up "a small printout"
faults_answer "DO YOU WANT PRINT ANOTHER LIST? " "y"

# --- All 100 entries, nine copies: far more than a pipe holds, never read --
print "" 9
expect_gave_up "a printout of 100 entries, nine copies"
[[ "$(wc -l <"$E2E_PRIVATE/lp.pids")" == 2 ]] || e2e_fail "not one spooler job per printout"
faults_answer "DO YOU WANT PRINT ANOTHER LIST? " "n"

faults_expect_entry 1 P
faults_expect_entry 100 P
faults_quit

# --- 100 entries of long fields, 1000 copies (177 MB), under a 100 MB -----
# memory limit: the spooler, which counts what it is given, gets every byte.
# (The address sanitizer's shadow memory does not fit under such a limit.)
print_more_than_memory_holds() {
    local bin="$E2E_PRIVATE/count-bin" copies counts
    mkdir -p "$bin"
    printf '#!/bin/sh\nexec wc -c >>%s\n' "'$E2E_PRIVATE/counts'" >"$bin/lp"
    chmod +x "$bin/lp"
    faults_book "$WORK/LONG.FON" 100 "$(printf 'X%.0s' {1..240})"
    faults_start bash -c 'ulimit -v 102400 && PATH="$0:$PATH" exec "$1"' "$bin" "$TELIDX_BIN"
    faults_load LONG
    faults_choose "$FAULTS_PRINT"
    for copies in 1 1000; do
        print "" "$copies"
        e2e_wait_for "DO YOU WANT PRINT ANOTHER LIST?" 120
        ! e2e_screen | grep -q "PRINTER ERROR" || e2e_fail "printer error for $copies copies"
        faults_answer "DO YOU WANT PRINT ANOTHER LIST? " "$([[ $copies == 1 ]] && echo y || echo n)"
    done
    mapfile -t counts <"$E2E_PRIVATE/counts"
    [[ ${#counts[@]} == 2 && ${counts[1]} == $((counts[0] * 1000)) ]] ||
        e2e_fail "the spooler got ${counts[*]} bytes, not one copy and 1000 times as much"
    faults_quit
}
if grep -q __asan_init "$TELIDX_BIN"; then
    echo "NOTE $E2E_TEST_NAME: no memory limit under the address sanitizer" >&2
else
    print_more_than_memory_holds
fi

e2e_pass
