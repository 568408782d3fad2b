#!/usr/bin/env bash
# Printing end to end: a book loaded from a .FON file, every entry with every
# line in two copies, through a stand-in `lp` first on PATH that keeps what
# it is given; then the same with no `lp` at all, which must give the
# printer message and lead back to the main menu; then with an `lp` that
# fails with a long message in French, which must wrap at its words inside
# the frame with its letters as written.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

e2e_setup
e2e_config_nomodem

# The program would print on the real device instead of the spooler.
[[ ! -e /dev/lp0 ]] || e2e_skip "/dev/lp0 exists on this machine"

printf '%s\r\n' NOPASSWORD \
    ACME JOHN SMITH BOSS "1 MAIN ST" SPRINGFIELD IL 62701 555-1234 "OLD FRIEND" \
    BETA MARY JONES "" "2 OAK AVE" DOVER DE 19901 555-9876 "" >"$WORK/BOOK.FON"

# Only what the stand-in needs is on PATH; the stand-in finds cat itself.
SPOOL_BIN="$E2E_PRIVATE/spool-bin"
EMPTY_BIN="$E2E_PRIVATE/empty-bin"
FRENCH_BIN="$E2E_PRIVATE/french-bin"
mkdir -p "$SPOOL_BIN" "$EMPTY_BIN" "$FRENCH_BIN"
cat >"$FRENCH_BIN/lp" <<'EOF2'
#!/bin/sh
/bin/cat >/dev/null
echo "lp: Erreur - aucune destination par défaut n'a été définie pour l'impression demandée" >&2
exit 1
EOF2
chmod +x "$FRENCH_BIN/lp"
cat >"$SPOOL_BIN/lp" <<EOF2
#!/bin/sh
/bin/cat >>'$E2E_PRIVATE/printed'
echo job >>'$E2E_PRIVATE/jobs'
EOF2
chmod +x "$SPOOL_BIN/lp"

# From the title screen to the main menu, then load BOOK.FON.
start_and_load() {
    e2e_start_at_menu env PATH="$1" "$TELIDX_BIN"
    e2e_load BOOK
}

# Print: LPT1, all entries, all seven lines, two copies.
print_everything_twice() {
    e2e_keys Down Down Down Enter
    e2e_wait_for "WHICH ONE DO YOU USE?"
    e2e_type "1"
    e2e_keys Enter
    e2e_wait_for "INPUT NUMBER OF ENTRY YOU WANT TO PRINT OR ENTER FOR ALL:"
    e2e_keys Enter
    local j
    for j in 1 2 3 4 5 6 7; do
        e2e_wait_for "DO YOU WANT TO PRINT LINE $j ?"
        e2e_type "y"
        e2e_keys Enter
    done
    e2e_wait_for "SET NUMBER OF COPIES:"
    e2e_type "2"
    e2e_keys Enter
    e2e_wait_for "DO YOU WANT PRINT ANOTHER LIST?" 30
}

back_to_main_menu_and_quit() {
    e2e_type "n"
    e2e_keys Enter
    e2e_wait_for "MAIN MENU"
    e2e_wait_menu
    e2e_keys Down Down Down Down Down Down Down Down Enter
    e2e_wait_for "DO YOU REALLY WANT TO QUIT?"
    e2e_type "y"
    e2e_keys Enter
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status)"
}

# --- With the stand-in spooler ----------------------------------------------
start_and_load "$SPOOL_BIN"
print_everything_twice
e2e_expect_not "PRINTER ERROR"

expected=$(printf '%s\r\n' \
    ACME "JOHN SMITH BOSS" "1 MAIN ST" "SPRINGFIELD, IL 62701" 555-1234 "OLD FRIEND" "" \
    BETA "MARY JONES " "2 OAK AVE" "DOVER, DE 19901" 555-9876 "" "" \
    ACME "JOHN SMITH BOSS" "1 MAIN ST" "SPRINGFIELD, IL 62701" 555-1234 "OLD FRIEND" "" \
    BETA "MARY JONES " "2 OAK AVE" "DOVER, DE 19901" 555-9876 "" "" | od -An -tx1)
[[ -f "$E2E_PRIVATE/printed" ]] || e2e_fail "the spooler was not run"
actual=$(od -An -tx1 <"$E2E_PRIVATE/printed")
if [[ "$actual" != "$expected" ]]; then
    echo "expected bytes:" >&2
    echo "$expected" >&2
    echo "printed bytes:" >&2
    echo "$actual" >&2
    e2e_fail "the printout differs from the whole list twice"
fi
[[ "$(wc -l <"$E2E_PRIVATE/jobs")" -eq 1 ]] || e2e_fail "expected one spooler job"
back_to_main_menu_and_quit

# --- Without any spooler ----------------------------------------------------
printed_before=$(od -An -tx1 <"$E2E_PRIVATE/printed")
start_and_load "$EMPTY_BIN"
print_everything_twice
[[ "$(od -An -tx1 <"$E2E_PRIVATE/printed")" == "$printed_before" ]] ||
    e2e_fail "something was printed without a spooler"
e2e_expect "PRINTER ERROR:"
e2e_expect "LPT1"
back_to_main_menu_and_quit

# --- A spooler's long message in French ----------------------------------------
start_and_load "$FRENCH_BIN"
print_everything_twice
row22=$(e2e_row 22)
row23=$(e2e_row 23)
[[ "$row22" == "│ PRINTER ERROR: LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp: Erreur"*"│" ]] ||
    e2e_fail "row 22: $row22"
[[ "$row23" == "│ - aucune destination par défaut n'a été définie pour l'impression demandée"*"│" ]] ||
    e2e_fail "row 23: $row23"
[[ "${#row22}" == 80 && "${#row23}" == 80 ]] || e2e_fail "a message row is not 80 characters wide"
[[ "$(e2e_row 24)" == "└"*"┘" ]] || e2e_fail "row 24: $(e2e_row 24)"
back_to_main_menu_and_quit

e2e_pass
