#!/usr/bin/env bash
# A book never saved is not dropped: QUIT PROGRAM and a load of another book
# over it first write it to SAVEDnnn.FON, with no other screen than before,
# and the line that names the file comes below the cleared screen once the
# program has ended, as after Ctrl-C. After the window is closed on one
# (SIGHUP), the next start names its file on the title screen's last row,
# and the start after that no more.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

SAVED_LINE="TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO"

saved_files() {
    (cd "$WORK" && ls SAVED*.FON 2>/dev/null | tr '\n' ' ') || true
}

# expect_book FILE TAG COUNT: the file holds the book e2e_book would write.
expect_book() {
    e2e_book "$E2E_PRIVATE/expected.FON" "$3" "$2"
    cmp -s "$E2E_PRIVATE/expected.FON" "$1" || e2e_fail "$(basename "$1") is not the book $2"
}

# quit_keeping FILE: quits and expects the line naming FILE under a screen
# otherwise empty, and status 0.
quit_keeping() {
    e2e_quit
    e2e_wait_for "$SAVED_LINE $1"
    e2e_wait_for 'e2e$'
    local shown
    shown=$(e2e_screen | grep -v '^ *$')
    [[ "$shown" == "$SAVED_LINE $1"$'\n'"e2e\$"* ]] ||
        e2e_fail "after the quit the screen shows more than the line naming $1: $shown"
}

# --- QUIT PROGRAM over a typed book -------------------------------------------
e2e_start_at_menu "$TELIDX_BIN"
e2e_new_book Q 2
quit_keeping SAVED001.FON
[[ "$(saved_files)" == "SAVED001.FON " ]] || e2e_fail "saved files: $(saved_files)"
expect_book "$WORK/SAVED001.FON" Q 2

# --- A load over a typed book; the loaded book is quit unchanged ---------------
e2e_book "$WORK/OTHER.FON" 3 O
e2e_start_at_menu "$TELIDX_BIN"
e2e_new_book L 1
e2e_load OTHER
e2e_expect_entry 3 O
[[ "$(saved_files)" == "SAVED001.FON SAVED002.FON " ]] ||
    e2e_fail "the load kept no rescue file: $(saved_files)"
expect_book "$WORK/SAVED002.FON" L 1
quit_keeping SAVED002.FON
[[ "$(saved_files)" == "SAVED001.FON SAVED002.FON " ]] || e2e_fail "saved files: $(saved_files)"

# --- A saved book quits without a rescue -----------------------------------------
e2e_start_at_menu "$TELIDX_BIN"
e2e_new_book S 1
e2e_save MINE
e2e_quit
e2e_wait_for 'e2e$'
e2e_expect_not "$SAVED_LINE"
[[ "$(saved_files)" == "SAVED001.FON SAVED002.FON " ]] || e2e_fail "saved files: $(saved_files)"

# --- The window closed on a typed book: told at the next start, once -----------
e2e_start_at_menu "$TELIDX_BIN"
e2e_new_book H 1
kill -HUP "$(e2e_descendant_pid telidx)"
e2e_wait_exit
[[ "$(e2e_exit_status)" == $((128 + 1)) ]] || e2e_fail "status $(e2e_exit_status) after SIGHUP"
expect_book "$WORK/SAVED003.FON" H 1

NOTICE="THE BOOK LEFT UNSAVED LAST TIME IS IN SAVED003.FON: LOAD IT AS SAVED003"
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_wait_for "$NOTICE"
[[ "$(e2e_row 25)" == "  $NOTICE"* ]] || e2e_fail "row 25: $(e2e_row 25)"
e2e_golden title-with-notice
e2e_keys Space
e2e_wait_menu
e2e_load SAVED003
e2e_expect_entry 1 H
e2e_quit

e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_expect_not "LEFT UNSAVED"
e2e_keys Space
e2e_wait_menu
e2e_quit

e2e_pass
