#!/usr/bin/env bash
# Saves that cannot be written: .FON and .MAC files from TELIDX and
# PHONE.CFG from TELCONF, under a file-size limit (every write fails with
# EFBIG) and, where this machine lets the test mount one, on a full tmpfs
# (ENOSPC) and on a write-protected one (EROFS). Each time the program says
# so on the screen, the old file stays as it was byte for byte, no stray file
# is left, and the book and the macro texts in memory are unchanged; once
# the disk has room again the same save succeeds.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

DISK="$E2E_PRIVATE/disk"
unmount_disk() {
    # The pane's programs hold the mount as their directory.
    e2e_tmux kill-server >/dev/null 2>&1 || true
    if mountpoint -q "$DISK" 2>/dev/null; then umount -l "$DISK" || true; fi
}
e2e_on_exit unmount_disk

# prepare DIR: the configuration, the book to load, and the old files that
# the failing saves aim at.
prepare() {
    local dir=$1
    printf 'COM2:2400\r\nATDP\r\nATZ\r\n' >"$dir/PHONE.CFG"
    e2e_book "$dir/BOOK.FON" 20 A
    e2e_book "$dir/OLD.FON" 3 O
    printf '%s\r\n' OLD-F1 OLD-F2 OLD-F3 OLD-F4 OLD-F5 OLD-F6 OLD-F7 OLD-F8 OLD-F9 OLD-F10 \
        >"$dir/OLD.MAC"
    mkdir -p "$E2E_PRIVATE/before"
    cp "$dir/PHONE.CFG" "$dir/OLD.FON" "$dir/OLD.MAC" "$E2E_PRIVATE/before/"
}

# expect_old_files DIR WHAT: the old files are byte for byte as they were,
# and nothing else appeared (no temporary file, no half-written target).
expect_old_files() {
    local dir=$1 what=$2 name
    for name in PHONE.CFG OLD.FON OLD.MAC; do
        cmp -s "$dir/$name" "$E2E_PRIVATE/before/$name" || e2e_fail "$name was changed ($what)"
    done
    local left
    left=$(cd "$dir" && ls -A | grep -vxE 'PHONE\.CFG|BOOK\.FON|OLD\.FON|OLD\.MAC|\.filler|lost\+found' || true)
    [[ -z "$left" ]] || e2e_fail "files left behind ($what): $left"
}

# start_in DIR PROGRAM [LIMIT]: the program in DIR, under a file-size limit
# of LIMIT blocks when given (SIGXFSZ is ignored by the program, so writes
# past the limit fail with EFBIG).
start_in() {
    local dir=$1 program=$2 limit=${3:-unlimited}
    e2e_start 80 25 bash -c 'cd "$1" && ulimit -f "$2" && exec "$0"' "$program" "$dir" "$limit"
}

# save_book_fails NAME REASON: from the main menu, a save under NAME that
# must fail with REASON, back to the main menu.
save_book_fails() {
    e2e_choose "$E2E_MENU_SAVE"
    e2e_answer "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: " "$1"
    e2e_answer "DO YOU WANT TO PASSWORD PROTECT THIS FILE? " "n"
    e2e_wait_for "FILE COULD NOT BE SAVED"
    e2e_expect "$2"
    e2e_expect "PRESS ANY KEY TO RETURN TO MAIN MENU..."
    e2e_expect_not "FILE SAVED."
    e2e_keys Space
    e2e_wait_menu
}

# The book in memory is still BOOK.FON's: its first, a middle and its last
# entry viewed.
expect_book_in_memory() {
    e2e_expect_entry 1 A
    e2e_expect_entry 11 A
    e2e_expect_entry 20 A
}

# From the main menu to the macro screen, F1 and F10 defined.
macro_screen_with_texts() {
    e2e_choose "$E2E_MENU_EDIT"
    e2e_wait_for "[ ] DEFINE MACROS"
    e2e_keys Down Down Down Down Enter
    local prompt="ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "
    e2e_answer "$prompt" "1"
    e2e_wait_for "ENTER NEW DEFINITION FOR THIS KEY, MAXIMUM OF 15 CHARACTERS..."
    e2e_type "ALPHA-ONE"
    e2e_keys Enter
    e2e_wait_for "1) F1 = ALPHA-ONE"
    e2e_answer "$prompt" "10"
    e2e_wait_for "ENTER NEW DEFINITION FOR THIS KEY, MAXIMUM OF 15 CHARACTERS..."
    e2e_type "\"OMEGA,TEN\""
    e2e_keys Enter
    e2e_wait_for "10) F10 = OMEGA,TEN"
}

# On the macro screen: a macro save under NAME that must fail with REASON;
# the screen then still shows both texts and F1 still types its text.
save_macros_fails() {
    local prompt="ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "
    e2e_answer "$prompt" "S"
    e2e_answer "ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION: " "$1"
    e2e_wait_for "FILE COULD NOT BE SAVED"
    e2e_expect "$2"
    e2e_expect "PRESS ANY KEY TO RETURN TO MACRO MENU..."
    e2e_expect_not "FILE SAVED!!"
    e2e_keys Space
    e2e_wait_for "${prompt% }"
    e2e_expect "1) F1 = ALPHA-ONE"
    e2e_expect "10) F10 = OMEGA,TEN"
    e2e_expect "2) F2 ="
    # F1 still types its text into the line input; Esc clears it again.
    e2e_keys F1
    e2e_wait_for "${prompt}ALPHA-ONE"
    e2e_keys Escape
}

save_macros_succeeds() {
    local prompt="ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "
    e2e_answer "$prompt" "S"
    e2e_answer "ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION: " "$1"
    e2e_wait_for "FILE SAVED!! PRESS ANY KEY TO RETURN TO MACRO MENU..."
    e2e_keys Space
    e2e_wait_for "${prompt% }"
}

# From the macro screen back to the main menu.
leave_macro_screen() {
    local prompt="ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: "
    e2e_answer "$prompt" ""
    e2e_wait_for "[ ] RETURN TO MAIN MENU"
    e2e_keys Down Down Down Down Down Enter
    e2e_wait_menu
}

# TELCONF answering "no modem": the configuration cannot be written.
telconf_fails() {
    local dir=$1 limit=$2 reason=$3
    start_in "$dir" "$TELCONF_BIN" "$limit"
    e2e_answer "DO YOU HAVE A MODEM? " "n"
    e2e_wait_exit
    e2e_wait_for "CONFIG INFO COULD NOT BE SAVED"
    e2e_expect "$reason"
    e2e_expect "PHONE.CFG WAS NOT CHANGED."
    e2e_expect_not "YOUR CONFIGURATION INFO HAS BEEN SAVED"
    [[ "$(e2e_exit_status)" != 0 ]] || e2e_fail "TELCONF ended with status 0 after failing to save"
}

# --- A file-size limit: every write fails with EFBIG ------------------------
prepare "$WORK"
start_in "$WORK" "$TELIDX_BIN" 0
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_keys Space
e2e_load BOOK
save_book_fails OLD "THE FILE IS TOO LARGE"
save_book_fails NEWBOOK "THE FILE IS TOO LARGE"
expect_old_files "$WORK" "book saves under a file-size limit"
[[ ! -e "$WORK/NEWBOOK.FON" ]] || e2e_fail "a failed save created NEWBOOK.FON"
expect_book_in_memory
macro_screen_with_texts
save_macros_fails OLD "THE FILE IS TOO LARGE"
expect_old_files "$WORK" "macro save under a file-size limit"
leave_macro_screen
e2e_quit

telconf_fails "$WORK" 0 "THE FILE IS TOO LARGE"
expect_old_files "$WORK" "TELCONF under a file-size limit"

# --- A full disk (ENOSPC) and a write-protected one (EROFS) -----------------
mkdir -p "$DISK"
if ! mount -t tmpfs -o size=64k,mode=0755 tmpfs "$DISK" 2>/dev/null; then
    echo "NOTE $E2E_TEST_NAME: no tmpfs can be mounted here; only the file-size limit was tested" >&2
    e2e_pass
fi
prepare "$DISK"
# Everything else fills the disk; the hidden filler stays out of listings.
dd if=/dev/zero of="$DISK/.filler" bs=1k 2>/dev/null || true
# Not even one more byte fits.
if printf x 2>/dev/null >"$DISK/.probe"; then
    rm -f "$DISK/.probe"
    e2e_fail "the tmpfs is not full"
fi
rm -f "$DISK/.probe"

start_in "$DISK" "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_keys Space
e2e_load BOOK
save_book_fails OLD "THE DISK IS FULL"
expect_old_files "$DISK" "book save on a full disk"
expect_book_in_memory
macro_screen_with_texts
save_macros_fails OLD "THE DISK IS FULL"
expect_old_files "$DISK" "macro save on a full disk"
leave_macro_screen

# Room again: the same saves now go through and hold what was in memory.
rm -f "$DISK/.filler"
e2e_save OLD
e2e_book "$E2E_PRIVATE/expected.FON" 20 A
cmp -s "$DISK/OLD.FON" "$E2E_PRIVATE/expected.FON" || e2e_fail "OLD.FON is not the book after room was made"
cp "$DISK/OLD.FON" "$E2E_PRIVATE/before/OLD.FON"
macro_screen_with_texts
save_macros_succeeds OLD
[[ "$(head -n 1 "$DISK/OLD.MAC")" == $'ALPHA-ONE\r' && "$(sed -n 10p "$DISK/OLD.MAC")" == $'OMEGA,TEN\r' ]] ||
    e2e_fail "OLD.MAC does not hold the macro texts after room was made"
cp "$DISK/OLD.MAC" "$E2E_PRIVATE/before/OLD.MAC"
leave_macro_screen

# Write-protected: the disk remounted read-only under the running program.
mount -o remount,ro "$DISK"
save_book_fails OLD "THE DISK IS WRITE-PROTECTED"
expect_old_files "$DISK" "book save on a write-protected disk"
expect_book_in_memory
macro_screen_with_texts
save_macros_fails OLD "THE DISK IS WRITE-PROTECTED"
leave_macro_screen
e2e_quit
expect_old_files "$DISK" "after quitting on a write-protected disk"

telconf_fails "$DISK" unlimited "THE DISK IS WRITE-PROTECTED"
mount -o remount,rw "$DISK"
dd if=/dev/zero of="$DISK/.filler" bs=1k 2>/dev/null || true
telconf_fails "$DISK" unlimited "THE DISK IS FULL"
expect_old_files "$DISK" "TELCONF on a full disk"

e2e_pass
