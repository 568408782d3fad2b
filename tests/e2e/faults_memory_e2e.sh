#!/usr/bin/env bash
# TELIDX running out of memory in the middle of a screen: two entries are
# typed and not saved, the program's address space is then capped a little
# above what it uses, and loading a large phone book file needs more than
# that. The allocation fails (std::bad_alloc out of the load screen), and
# the program still saves the typed book to SAVED001.FON, restores the
# terminal, says both on standard error and ends with status 1.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

command -v prlimit >/dev/null || e2e_fail "prlimit (util-linux) is needed to cap the program's memory"
# The address sanitizer's allocator ends a program that is out of memory
# with a report of its own instead of throwing std::bad_alloc.
if ldd "$TELIDX_BIN" | grep -q libasan; then
    e2e_skip "a program built with the address sanitizer cannot run out of memory by std::bad_alloc"
fi

e2e_start_at_menu "$TELIDX_BIN"
e2e_new_book M 2
pid=$(e2e_program_pid)

# A sparse file just under the largest file the program reads: nothing on
# the disk, but reading it needs 60 MB.
truncate -s 60M "$WORK/BIG.FON"
size_kb=$(awk '/^VmSize:/ { print $2 }' "/proc/$pid/status")
[[ -n "$size_kb" ]] || e2e_fail "no VmSize for the program"
cap=$(((size_kb + 16 * 1024) * 1024))
prlimit --pid "$pid" --as="$cap:$cap" || e2e_fail "the address space could not be capped"

e2e_choose "$E2E_MENU_LOAD"
e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "BIG"
e2e_wait_exit

[[ "$(e2e_exit_status)" == 1 ]] || e2e_fail "status $(e2e_exit_status) after running out of memory"
e2e_tty_restored || e2e_fail "the terminal modes were not restored"
e2e_book "$E2E_PRIVATE/expected.FON" 2 M
cmp -s "$E2E_PRIVATE/expected.FON" "$WORK/SAVED001.FON" ||
    e2e_fail "SAVED001.FON does not hold the typed book"
e2e_expect "TELIDX: out of memory"
e2e_expect "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO SAVED001.FON"
# The lines come below the program's last screen, then the shell's prompt.
[[ "$(e2e_screen | grep -v '^$' | tail -n 3 | head -n 2)" == \
    "TELIDX: out of memory"$'\n'"TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO SAVED001.FON" ]] ||
    e2e_fail "the messages are not the last lines above the prompt"

e2e_pass
