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
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

# The program would print on the real device instead of the spooler.
[[ ! -e /dev/lp0 ]] || e2e_skip "/dev/lp0 exists on this machine"

SPOOL_BIN="$E2E_PRIVATE/spool-bin"
mkdir -p "$SPOOL_BIN"
# The stand-in notes its process id and then hangs without reading.
cat >"$SPOOL_BIN/lp" <<EOF
#!/bin/sh
echo \$\$ >>'$E2E_PRIVATE/lp.pids'
exec sleep 3600
EOF
chmod +x "$SPOOL_BIN/lp"
end_spoolers() {
    local pid
    if [[ -f "$E2E_PRIVATE/lp.pids" ]]; then
        while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$E2E_PRIVATE/lp.pids"
    fi
}
e2e_on_exit end_spoolers

e2e_book "$WORK/BOOK.FON" 100 P

# print ENTRY COPIES: the print dialogue on LPT1 with all seven lines.
print() {
    e2e_answer "WHICH ONE DO YOU USE? " "1"
    e2e_answer "INPUT NUMBER OF ENTRY YOU WANT TO PRINT OR ENTER FOR ALL: " "$1"
    local j
    for j in 1 2 3 4 5 6 7; do
        e2e_answer "DO YOU WANT TO PRINT LINE $j ?" "y"
    done
    e2e_answer "SET NUMBER OF COPIES: " "$2"
}

spooler_collected() {
    ! kill -0 "$1" 2>/dev/null
}

# expect_gave_up WHAT: the message and the closing question within 30 s,
# and no spooler left running.
expect_gave_up() {
    local started ended pid
    started=$(date +%s.%N)
    e2e_wait_for "DO YOU WANT PRINT ANOTHER LIST?" 30
    ended=$(date +%s.%N)
    e2e_expect "PRINTER ERROR: LPT1"
    local screen
    screen=$(e2e_screen)
    grep -qE "THE PRINT SPOOLER (DID NOT ANSWER|DID NOT TAKE THE PRINTOUT)" <<<"$screen" ||
        e2e_fail "no spooler message ($1)"
    echo "NOTE $E2E_TEST_NAME: $1: given up after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')s:" \
        "$(grep -oE "THE PRINT SPOOLER [A-Z ]+[A-Z]" <<<"$screen" | head -n 1)" >&2
    [[ -s "$E2E_PRIVATE/lp.pids" ]] || e2e_fail "the stand-in spooler never ran ($1)"
    pid=$(tail -n 1 "$E2E_PRIVATE/lp.pids")
    # The program is the spooler's parent: ended, the spooler is collected
    # by it and its number is free.
    e2e_wait_until 5 "the hung spooler (process $pid) to end ($1)" spooler_collected "$pid"
}

e2e_start_at_menu env PATH="$SPOOL_BIN:$PATH" "$TELIDX_BIN"
e2e_load BOOK
e2e_choose "$E2E_MENU_PRINT"

# --- One entry, one copy: a printout the spooler could take ----------------
print 1 1
expect_gave_up "a small printout"
e2e_answer "DO YOU WANT PRINT ANOTHER LIST? " "y"

# --- All 100 entries, nine copies: far more than a pipe holds, never read --
print "" 9
expect_gave_up "a printout of 100 entries, nine copies"
[[ "$(wc -l <"$E2E_PRIVATE/lp.pids")" == 2 ]] || e2e_fail "not one spooler job per printout"
e2e_answer "DO YOU WANT PRINT ANOTHER LIST? " "n"

e2e_expect_entry 1 P
e2e_expect_entry 100 P
e2e_quit

# --- 100 entries of long fields, 1000 copies (177 MB), under a 100 MB -----
# memory limit: the spooler, which counts what it is given, gets every byte.
# (The address sanitizer's shadow memory does not fit under such a limit.)
print_more_than_memory_holds() {
    local bin="$E2E_PRIVATE/count-bin" copies counts
    mkdir -p "$bin"
    printf '#!/bin/sh\nexec wc -c >>%s\n' "'$E2E_PRIVATE/counts'" >"$bin/lp"
    chmod +x "$bin/lp"
    e2e_book "$WORK/LONG.FON" 100 "$(printf 'X%.0s' {1..240})"
    e2e_start_at_menu bash -c 'ulimit -v 102400 && PATH="$0:$PATH" exec "$1"' "$bin" "$TELIDX_BIN"
    e2e_load LONG
    e2e_choose "$E2E_MENU_PRINT"
    for copies in 1 1000; do
        print "" "$copies"
        e2e_wait_for "DO YOU WANT PRINT ANOTHER LIST?" 120
        ! e2e_screen | grep -q "PRINTER ERROR" || e2e_fail "printer error for $copies copies"
        e2e_answer "DO YOU WANT PRINT ANOTHER LIST? " "$([[ $copies == 1 ]] && echo y || echo n)"
    done
    mapfile -t counts <"$E2E_PRIVATE/counts"
    [[ ${#counts[@]} == 2 && ${counts[1]} == $((counts[0] * 1000)) ]] ||
        e2e_fail "the spooler got ${counts[*]} bytes, not one copy and 1000 times as much"
    e2e_quit
}
if grep -q __asan_init "$TELIDX_BIN"; then
    echo "NOTE $E2E_TEST_NAME: no memory limit under the address sanitizer" >&2
else
    print_more_than_memory_holds
fi

e2e_pass
