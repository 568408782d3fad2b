#!/usr/bin/env bash
# The command line's password prompt (telidx --export-vcard of a protected
# book) in a real terminal, under dash, which does not put a terminal's
# modes back after a program:
# - The password is read in the locale's character set, as the screens read
#   typed text: Grüß typed as Latin-9 bytes in a Latin-9 locale, and as
#   UTF-8 in the C locale, opens a book whose password is Grüß.
# - SIGTERM, SIGHUP and SIGQUIT from another process while it waits, and the
#   interrupt key, give the terminal its modes back and end the program as
#   that signal would (128 + N; 130 for Ctrl-C).
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

PROMPT="Password for BOOK.FON:"
# A book of one entry whose (plain, earlier) password line is Grüß in code
# page 437.
e2e_book "$WORK/BOOK.FON" 1 P $'Gr\x81\xe1'

# start_export ENV...: the export in the pane with the given environment,
# waiting at its prompt.
start_export() {
    rm -f "$WORK/out.vcf"
    e2e_start 80 25 env "$@" "$TELIDX_BIN" --export-vcard=BOOK.FON -o out.vcf
    e2e_wait_for "$PROMPT"
}

# expect_end STATUS WHAT: the program ended with STATUS and left the
# terminal's modes as it found them.
expect_end() {
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == "$1" ]] || e2e_fail "$2: exit status $(e2e_exit_status), not $1"
    e2e_tty_restored || e2e_fail "$2: the terminal's modes were not put back"
}

# --- The locale's character set ---------------------------------------------
start_export LC_ALL=de_DE.ISO-8859-15
e2e_tmux send-keys -t "$E2E_SESSION" -H 47 72 fc df
e2e_keys Enter
expect_end 0 "Latin-9"
grep -q "LAST-P-1" "$WORK/out.vcf" || e2e_fail "Latin-9: nothing exported"

start_export -u LC_ALL -u LC_CTYPE LANG=C
e2e_type "Grüß"
e2e_keys Enter
expect_end 0 "the C locale"
grep -q "LAST-P-1" "$WORK/out.vcf" || e2e_fail "the C locale: nothing exported"

start_export LC_ALL=C.UTF-8
e2e_type "Gruss"
e2e_keys Enter
expect_end 1 "a wrong password"
e2e_expect "BOOK.FON: ACCESS DENIED"

# --- Signals and the interrupt key ------------------------------------------
for signal in TERM HUP QUIT; do
    start_export LC_ALL=C.UTF-8
    e2e_type "Gr"
    pid=$(e2e_program_pid)
    [[ -n "$pid" ]] || e2e_fail "no program in the pane"
    kill -s "$signal" "$pid"
    expect_end $((128 + $(kill -l "$signal"))) "SIG$signal"
    [[ ! -e "$WORK/out.vcf" ]] || e2e_fail "SIG$signal: out.vcf was written"
done

start_export LC_ALL=C.UTF-8
e2e_type "Gr"
e2e_keys C-c
expect_end 130 "Ctrl-C"

e2e_pass
