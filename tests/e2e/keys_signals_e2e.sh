#!/usr/bin/env bash
# The terminal's signal keys and the signals that end the programs, run from
# an interactive shell as a user runs them: Ctrl-C and Ctrl-\ end TELIDX as
# SIGINT does (the unsaved book saved, status 130, the terminal's modes as
# before) and TELCONF without touching PHONE.CFG; Ctrl-Z stops TELIDX and
# `fg` brings its screen back whole; SIGQUIT and SIGUSR1 end it as SIGTERM
# does; a program ended while a book from a protected file is loaded leaves
# none of that book on the screen or in the terminal's history.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

STATUS="$E2E_PRIVATE/status"
MODES="$E2E_PRIVATE/modes"
PASSWORD="kept-Secret-9"

# An interactive shell with job control in the pane.
start_shell() {
    e2e_start 80 25 env PS1='shell$ ' HISTFILE=/dev/null bash --norc --noprofile -i
    e2e_wait_for 'shell$'
}

# run_program PROGRAM: typed at the shell's prompt; its exit status and the
# terminal's modes before and after it are recorded.
run_program() {
    rm -f "$STATUS" "$MODES".*
    e2e_type "stty -g >$MODES.before; $1; echo \$? >$STATUS.tmp; stty -g >$MODES.after; mv $STATUS.tmp $STATUS"
    e2e_keys Enter
}

# await_status N WHAT: the program ended with status N, the modes as before.
await_status() {
    e2e_wait_until 10 "the end of the program ($2)" test -s "$STATUS"
    [[ "$(cat "$STATUS")" == "$1" ]] || e2e_fail "exit status $(cat "$STATUS") instead of $1 ($2)"
    cmp -s "$MODES.before" "$MODES.after" || e2e_fail "the terminal's modes changed ($2)"
}

at_menu() {
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
    e2e_keys Space
    e2e_wait_menu
}

saved_files() {
    (cd "$WORK" && ls SAVED*.FON 2>/dev/null) || true
}

program_pid() {
    e2e_descendant_pid telidx || e2e_fail "TELIDX is not running"
}

# --- Ctrl-C in the main menu with an unsaved book ---------------------------
start_shell
run_program "$TELIDX_BIN"
at_menu
e2e_new_book C 1
e2e_keys C-c
await_status 130 "Ctrl-C"
[[ "$(saved_files)" == "SAVED001.FON" ]] || e2e_fail "after Ctrl-C: saved files '$(saved_files)'"
grep -qF "CO-C-1" "$WORK/SAVED001.FON" || e2e_fail "the typed entry is not in SAVED001.FON"
e2e_wait_for "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO SAVED001.FON"

# --- Ctrl-\ on the entry form, in the middle of a line ----------------------
run_program "$TELIDX_BIN"
at_menu
e2e_new_book Q 1
e2e_choose "$E2E_MENU_EDIT"
e2e_wait_for "[ ] ADD AN ENTRY TO LIST"
e2e_keys Down Enter
e2e_wait_prompt "INPUT COMPANY NAME: "
e2e_type "HALF A NAM"
e2e_keys 'C-\'
await_status 130 "Ctrl-\\"
[[ "$(saved_files | tr '\n' ' ')" == "SAVED001.FON SAVED002.FON " ]] ||
    e2e_fail "after Ctrl-\\: saved files '$(saved_files)'"
grep -qF "CO-Q-1" "$WORK/SAVED002.FON" || e2e_fail "the typed entry is not in SAVED002.FON"

# --- SIGQUIT and SIGUSR1 sent to it: as SIGTERM -----------------------------
rm -f "$WORK"/SAVED*.FON
for signal in QUIT USR1; do
    run_program "$TELIDX_BIN"
    at_menu
    e2e_new_book S 1
    kill -"$signal" "$(program_pid)"
    await_status $((128 + $(kill -l "$signal"))) "SIG$signal"
    [[ "$(saved_files)" == "SAVED001.FON" ]] || e2e_fail "after SIG$signal: '$(saved_files)'"
    grep -qF "CO-S-1" "$WORK/SAVED001.FON" || e2e_fail "the entry is not in SAVED001.FON"
    rm -f "$WORK"/SAVED*.FON
    [[ -z "$(find "$WORK" -name 'core*')" ]] || e2e_fail "SIG$signal left a core dump"
done

# --- Ctrl-Z and fg: the screen comes back whole -----------------------------
# The shell's screen cleared of the last program's final screen first.
e2e_type "clear"
e2e_keys Enter
e2e_wait_gone_from_screen "PHONE BOOK PROGRAM"
# Alone on its command line: a list would go on at the stop.
e2e_type "$TELIDX_BIN"
e2e_keys Enter
at_menu
e2e_keys Down
e2e_wait_for "[☼] VIEW CURRENT PHONE BOOK"
e2e_screen_state >"$E2E_PRIVATE/before-stop"
PID=$(program_pid)
e2e_keys C-z
e2e_wait_for "Stopped"
e2e_wait_for 'shell$'
[[ "$(awk '{print $3}' "/proc/$PID/stat")" == T ]] || e2e_fail "TELIDX is not stopped after Ctrl-Z"
e2e_expect_not "VIEW CURRENT PHONE BOOK"
e2e_type "fg"
e2e_keys Enter
e2e_wait_same_screen "$E2E_PRIVATE/before-stop"
e2e_keys Up
e2e_wait_for "[☼] START NEW PHONE BOOK"
e2e_choose "$E2E_MENU_QUIT"
e2e_answer "DO YOU REALLY WANT TO QUIT? " "y"
e2e_wait_for 'shell$'
e2e_type 'echo "status=$?"'
e2e_keys Enter
e2e_wait_for "status=0"

# --- A protected book on the screen when the program is ended ---------------
e2e_book "$WORK/SOURCE.FON" 3 K
run_program "$TELIDX_BIN"
at_menu
e2e_load SOURCE
e2e_save LOCKED "$PASSWORD"
e2e_choose "$E2E_MENU_QUIT"
e2e_answer "DO YOU REALLY WANT TO QUIT? " "y"
await_status 0 "making LOCKED.FON"
rm -f "$WORK/SOURCE.FON"
e2e_type "clear"
e2e_keys Enter

for ending in TERM C-c; do
    run_program "$TELIDX_BIN"
    at_menu
    e2e_load LOCKED "$PASSWORD"
    e2e_view_entry 2
    e2e_expect "CO-K-2"
    if [[ "$ending" == TERM ]]; then
        kill -TERM "$(program_pid)"
        await_status 143 "SIGTERM with a protected book"
    else
        e2e_keys C-c
        await_status 130 "Ctrl-C with a protected book"
    fi
    e2e_wait_for 'shell$'
    history=$(e2e_tmux capture-pane -p -S - -E - -t "$E2E_SESSION")
    [[ "$history" != *"-K-"* ]] || e2e_fail "the protected book's entry was left in the terminal ($ending)"
done

# --- TELCONF: Ctrl-C in the middle of the questions -------------------------
cp "$WORK/PHONE.CFG" "$E2E_PRIVATE/PHONE.CFG.before"
run_program "$TELCONF_BIN"
e2e_answer "DO YOU HAVE A MODEM? " "y"
e2e_wait_for "CHOOSE COM PORT MODEM IS CONNECTED TO"
e2e_keys C-c
await_status 130 "Ctrl-C in TELCONF"
cmp -s "$WORK/PHONE.CFG" "$E2E_PRIVATE/PHONE.CFG.before" || e2e_fail "TELCONF changed PHONE.CFG"

e2e_pass
