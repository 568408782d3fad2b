#!/usr/bin/env bash
# TELCONF in a real terminal: answered as a user would, PHONE.CFG compared
# byte for byte, the closing lines left readable above the shell prompt; an
# aborted run that ends as a failure and leaves the old PHONE.CFG as it
# was; and the answers given on the command line, without a terminal, for a
# serial port the questions cannot name (the stand-in modem's).
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

# --- A modem on COM2 at 1200 baud, tone dialling --------------------------
e2e_start 80 25 "$TELCONF_BIN"
e2e_wait_prompt "DO YOU HAVE A MODEM? "
# The red screen, the title box and the question box.
e2e_golden opening
e2e_type "yes"
e2e_keys Enter
# Each question written over the one before, its blanks wiping what is left.
e2e_wait_for "CHOOSE COM PORT MODEM IS CONNECTED TO"
e2e_wait_prompt "PLEASE CHOOSE: "
e2e_golden port-question
e2e_type 2
e2e_keys Enter
e2e_wait_for "4) 300 BAUD"
e2e_wait_prompt "PLEASE CHOOSE: "
e2e_golden speed-question
e2e_type 3
e2e_keys Enter
e2e_wait_for "2) PULSE"
e2e_wait_prompt "PLEASE CHOOSE: "
e2e_golden dial-question
e2e_type 1
e2e_keys Enter
e2e_wait_prompt "ENTER INITIALIZATION STRING: "
e2e_golden init-question
e2e_type "AT S7=45 S0=0 V1 X1"
e2e_keys Enter
e2e_wait_exit

[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "TELCONF ended with status $(e2e_exit_status)"
expected=$(printf 'COM2:1200\r\nATDT\r\nAT S7=45 S0=0 V1 X1\r\n' | od -An -c)
actual=$(od -An -c "$WORK/PHONE.CFG")
[[ "$actual" == "$expected" ]] || e2e_fail "PHONE.CFG holds:
$actual
instead of:
$expected"

# The closing lines stay on rows 1-3, the shell's prompt comes below them.
e2e_golden saved
e2e_tty_restored || e2e_fail "the terminal modes were not restored"

# --- A port that is not offered aborts; the file stays as it was ----------
before=$(od -An -c "$WORK/PHONE.CFG")
e2e_start 80 25 "$TELCONF_BIN"
e2e_answer "DO YOU HAVE A MODEM? " "y"
e2e_wait_for "CHOOSE COM PORT MODEM IS CONNECTED TO"
e2e_answer "PLEASE CHOOSE: " 3
e2e_wait_exit
[[ "$(e2e_exit_status)" == 1 ]] || e2e_fail "the aborted TELCONF ended with status $(e2e_exit_status)"
# The two lines, PROGRAM ABORTING... blinking on row 3, the prompt below.
e2e_golden aborted
[[ "$(od -An -c "$WORK/PHONE.CFG")" == "$before" ]] || e2e_fail "the abort changed PHONE.CFG"

# --- The answers on the command line, no terminal -----------------------------
e2e_modem_start answer
rm -f "$WORK/PHONE.CFG"
(cd "$WORK" && "$TELCONF_BIN" --port="$SLAVE" --speed=115200 --pulse --init='AT&F&K3' \
    </dev/null >"$E2E_PRIVATE/out" 2>"$E2E_PRIVATE/err") ||
    e2e_fail "telconf with its answers ended with status $?: $(cat "$E2E_PRIVATE/err")"
expected=$(printf '%s:115200\r\nATDP\r\nAT&F&K3\r\n' "$SLAVE" | od -An -c)
[[ "$(od -An -c "$WORK/PHONE.CFG")" == "$expected" ]] ||
    e2e_fail "PHONE.CFG from the options holds: $(od -An -c "$WORK/PHONE.CFG")"
[[ ! -s "$E2E_PRIVATE/out" && ! -s "$E2E_PRIVATE/err" ]] || e2e_fail "telconf said something"

# A device that is no serial port is refused, and the file stays.
before=$(od -An -c "$WORK/PHONE.CFG")
status=0
(cd "$WORK" && "$TELCONF_BIN" --port=/dev/null --speed=9600 --tone --init=ATZ \
    </dev/null 2>"$E2E_PRIVATE/err") || status=$?
[[ "$status" == 1 ]] || e2e_fail "a refused answer ended with status $status"
[[ "$(cat "$E2E_PRIVATE/err")" == \
    "telconf: /dev/null: THAT DEVICE IS NOT A SERIAL PORT; PHONE.CFG not written" ]] ||
    e2e_fail "the refusal said: $(cat "$E2E_PRIVATE/err")"
[[ "$(od -An -c "$WORK/PHONE.CFG")" == "$before" ]] || e2e_fail "a refused answer changed PHONE.CFG"

(cd "$WORK" && "$TELCONF_BIN" --no-modem </dev/null) || e2e_fail "telconf --no-modem failed"
[[ "$(od -An -c "$WORK/PHONE.CFG")" == "$(printf 'NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n' | od -An -c)" ]] ||
    e2e_fail "PHONE.CFG after --no-modem holds: $(od -An -c "$WORK/PHONE.CFG")"
e2e_modem_stop

e2e_pass
