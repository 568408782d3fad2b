#!/usr/bin/env bash
# TELIDX told to end (SIGTERM, SIGHUP, the terminal going away) while the
# book holds entries typed or changed since the last save or load: the book
# is written to SAVEDnnn.FON, the first free number from 001 (an existing
# file is never touched), the terminal is put back, and the file loads like
# any other; a book loaded from a protected file keeps that file's password.
# A book with no unsaved change writes nothing.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

PASSWORD="kept-Secret-9"
STTY="$E2E_PRIVATE/stty.txt"
STATUS="$E2E_PRIVATE/program-status"

# The program under a shell that records its exit status and then the
# terminal's modes once it ends.
start_recording_modes() {
    rm -f "$STTY" "$STATUS"
    e2e_start_at_menu bash -c '"$0"; echo $? >"$1"; stty -a >"$2"' "$TELIDX_BIN" "$STATUS" "$STTY"
}

# expect_status N: the program's own exit status.
expect_status() {
    [[ "$(cat "$STATUS" 2>/dev/null)" == "$1" ]] ||
        e2e_fail "exit status '$(cat "$STATUS" 2>/dev/null)' instead of $1"
}

program_pid() {
    e2e_descendant_pid telidx || e2e_fail "the program is not running"
}

# The shell's own check after the program: line editing and echo are on.
# The pane's shell records the exit status only after this shell has ended,
# so once e2e_wait_exit has seen it the modes are all written.
expect_modes_restored() {
    [[ -s "$STTY" ]] || e2e_fail "no terminal modes were recorded after the program ($1)"
    grep -qE '(^|[ ;])icanon' "$STTY" && ! grep -qE -- '-icanon' "$STTY" ||
        e2e_fail "line editing (icanon) is off after the program ($1)"
    grep -qE '(^|[ ;])echo( |$)' "$STTY" && ! grep -qE -- '-echo( |$)' "$STTY" ||
        e2e_fail "echo is off after the program ($1)"
    e2e_tty_restored || e2e_fail "the terminal modes differ from before the program ($1)"
}

saved_files() {
    (cd "$WORK" && ls SAVED*.FON 2>/dev/null) || true
}

# expect_book FILE PASSWORD_LINE TAG COUNT: the file holds the book that
# e2e_book would write.
expect_book() {
    local file=$1 password=$2 tag=$3 count=$4
    e2e_book "$E2E_PRIVATE/expected.FON" "$count" "$tag" "$password"
    cmp -s "$E2E_PRIVATE/expected.FON" "$file" || {
        od -c "$file" | head -20 >&2
        e2e_fail "$(basename "$file") is not the book $tag of $count entries"
    }
}

# --- SIGTERM after typing two entries: SAVED001.FON -----------------------
start_recording_modes
e2e_new_book T 2
kill -TERM "$(program_pid)"
e2e_wait_exit
expect_status $((128 + 15))
[[ "$(saved_files)" == "SAVED001.FON" ]] || e2e_fail "after SIGTERM: saved files '$(saved_files)'"
expect_book "$WORK/SAVED001.FON" NOPASSWORD T 2
expect_modes_restored "SIGTERM"
e2e_wait_for 'e2e$'

# --- SIGHUP: the next free number, existing files untouched ---------------
# SAVED002.FON is someone's own file; the save must pass it by.
printf 'NOT A PHONE BOOK\r\n' >"$WORK/SAVED002.FON"
cp "$WORK/SAVED001.FON" "$E2E_PRIVATE/saved001.before"
cp "$WORK/SAVED002.FON" "$E2E_PRIVATE/saved002.before"
start_recording_modes
e2e_new_book H 1
kill -HUP "$(program_pid)"
e2e_wait_exit
expect_status $((128 + 1))
[[ "$(saved_files | tr '\n' ' ')" == "SAVED001.FON SAVED002.FON SAVED003.FON " ]] ||
    e2e_fail "after SIGHUP: saved files '$(saved_files)'"
cmp -s "$WORK/SAVED001.FON" "$E2E_PRIVATE/saved001.before" || e2e_fail "SAVED001.FON was changed"
cmp -s "$WORK/SAVED002.FON" "$E2E_PRIVATE/saved002.before" || e2e_fail "SAVED002.FON was changed"
expect_book "$WORK/SAVED003.FON" NOPASSWORD H 1
expect_modes_restored "SIGHUP"

# --- No unsaved change: nothing is written --------------------------------
rm -f "$WORK"/SAVED*.FON
e2e_book "$WORK/PLAIN.FON" 3 P
start_recording_modes
e2e_load PLAIN
e2e_expect_entry 2 P
kill -TERM "$(program_pid)"
e2e_wait_exit
[[ -z "$(saved_files)" ]] || e2e_fail "a loaded, unchanged book was written: $(saved_files)"
expect_modes_restored "SIGTERM, nothing to save"

# Typed, then saved by the user: nothing left unsaved.
start_recording_modes
e2e_new_book S 1
e2e_save MINE
kill -HUP "$(program_pid)"
e2e_wait_exit
[[ -z "$(saved_files)" ]] || e2e_fail "a book saved by the user was written again: $(saved_files)"
expect_book "$WORK/MINE.FON" NOPASSWORD S 1

# --- A book loaded from a protected file, changed, the terminal closed ----
# The protected file is made by the program's own save.
e2e_book "$WORK/SOURCE.FON" 4 K
start_recording_modes
e2e_load SOURCE
e2e_save LOCKED "$PASSWORD"
e2e_quit
rm -f "$WORK/SOURCE.FON"
LOCKED_LINE=$(head -n 1 "$WORK/LOCKED.FON" | tr -d '\r')
[[ "$LOCKED_LINE" == '$argon2id$'* ]] || e2e_fail "LOCKED.FON is not protected: $LOCKED_LINE"

e2e_start_at_menu "$TELIDX_BIN"
e2e_load LOCKED "$PASSWORD"
# Entry 3's comment changed through the edit menu, every other field kept.
e2e_choose "$E2E_MENU_EDIT"
e2e_wait_for "[ ] CHANGE AN ENTRY ON LIST"
e2e_keys Down Down Enter
e2e_answer "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST: " "3"
e2e_wait_for "ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY?"
e2e_type "y"
for prompt in "INPUT COMPANY NAME: " "INPUT FIRST NAME: " "INPUT LAST NAME: " "INPUT TITLE: " \
    "INPUT ADDRESS: " "INPUT CITY: " "INPUT STATE: " "INPUT ZIP CODE: " "INPUT PHONE NUMBER: "; do
    e2e_answer "$prompt" "/"
done
e2e_answer "INPUT COMMENT: " "CHANGED-BEFORE-HANGUP"
e2e_answer "DO YOU WANT TO CHANGE ANOTHER ENTRY? " "n"
e2e_wait_for "[ ] DEFINE MACROS"
PID=$(program_pid)
START=$(e2e_process_start "$PID")
# The terminal goes away: tmux closes the pane and hangs up its line. The
# pane's shell dies of the hang-up at once, so the program ends an orphan,
# which nobody in this test collects: its end is seen in its state.
e2e_tmux kill-pane -t "$E2E_SESSION"
e2e_wait_gone "$PID" "$START" 15
[[ "$(saved_files)" == "SAVED001.FON" ]] || e2e_fail "after the hang-up: saved files '$(saved_files)'"
[[ "$(head -n 1 "$WORK/SAVED001.FON" | tr -d '\r')" == "$LOCKED_LINE" ]] ||
    e2e_fail "SAVED001.FON does not carry LOCKED.FON's password line"
grep -qF "CHANGED-BEFORE-HANGUP" "$WORK/SAVED001.FON" || e2e_fail "the change is not in SAVED001.FON"
! grep -qF -- "$PASSWORD" "$WORK/SAVED001.FON" || e2e_fail "the password is in SAVED001.FON"

# --- The saved file is listed and opens with the same password ------------
e2e_start_at_menu "$TELIDX_BIN"
e2e_choose "$E2E_MENU_LOAD"
e2e_wait_for "HERE IS A LIST OF PHONE BOOK FILES ON THE DISK"
e2e_wait_for "SAVED001 FON"
e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "saved001"
e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
e2e_type "$PASSWORD"
e2e_keys Enter
e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
e2e_keys Space
e2e_view_entry 3
e2e_expect "CO-K-3"
e2e_expect "CHANGED-BEFORE-HANGUP"
e2e_keys Space
e2e_expect_entry 4 K
e2e_quit
[[ "$(saved_files)" == "SAVED001.FON" ]] || e2e_fail "quitting wrote a file: $(saved_files)"

e2e_pass
