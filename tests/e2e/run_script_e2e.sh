#!/usr/bin/env bash
# The README's first command, scripts/run.sh, for real in tmux (it builds
# build-run-script/ of the source tree, a MinSizeRel build reused from run
# to run, through TELIDX_RUN_BUILD: build/ stays the user's, whose run.sh
# may be running meanwhile):
# - a fresh directory: TELCONF first, its closing screen stays until a key,
#   then TELIDX, started by its name through the PATH the script gives it;
#   the script's last lines say where the commands are and how to have them,
#   and man finds the manuals both in what it starts and at a prompt with
#   the PATH those lines give;
# - the same with the word the screen asks for typed at the script's prompt:
#   it starts TELIDX and none of its letters reaches TELIDX;
# - TELCONF aborted: no TELIDX, no PHONE.CFG, and the script says how to run
#   the set-up again;
# - a directory that has PHONE.CFG: TELIDX at once.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

: "${TELIDX_SOURCE:?TELIDX_SOURCE must name the source tree}"
e2e_setup

RUN="$TELIDX_SOURCE/scripts/run.sh"
BUILD="$TELIDX_SOURCE/build-run-script"
COMMANDS="$BUILD/installed/bin"
PAGE="$BUILD/installed/share/man/man1/telidx.1.gz"
# The first run builds; later ones find the build done.
BUILD_WAIT=${RUN_SCRIPT_BUILD_WAIT:-280}

# The screen as one line, so that texts wrapped at column 80 are found.
screen_joined() {
    e2e_screen | tr -d '\n'
}

expect_joined() {
    screen_joined | grep -qF -- "$1" || e2e_fail "not on the screen: $1"
}

# quit_telidx: from the title screen to the end of TELIDX.
quit_telidx() {
    e2e_keys Space
    e2e_wait_for "[☼] START NEW PHONE BOOK"
    e2e_keys Down Down Down Down Down Down Down Down Enter
    e2e_wait_for "DO YOU REALLY WANT TO QUIT? "
    e2e_type "y"
    e2e_keys Enter
}

# answer_no_modem DIRECTORY: run.sh in DIRECTORY up to the prompt after
# TELCONF's closing screen.
answer_no_modem() {
    e2e_start 80 25 env TELIDX_RUN_BUILD="$BUILD" "$RUN" "$1"
    e2e_wait_for "DO YOU HAVE A MODEM? " "$BUILD_WAIT"
    BUILD_WAIT=60
    e2e_type "n"
    e2e_keys Enter
    e2e_wait_for "Press any key to start TELIDX"
    [[ "$(e2e_row 1)" == "YOUR CONFIGURATION INFO HAS BEEN SAVED...." ]] || e2e_fail "row 1: $(e2e_row 1)"
    [[ "$(e2e_row 3)" == "TO START TELIDX TYPE 'TELIDX' AT THE DOS PROMPT" ]] ||
        e2e_fail "row 3: $(e2e_row 3)"
    [[ "$(e2e_row 4)" == "Press any key to start TELIDX (or type TELIDX and Enter)..."* ]] ||
        e2e_fail "row 4: $(e2e_row 4)"
    [[ "$(od -An -c "$1/PHONE.CFG")" == "$(printf 'NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n' | od -An -c)" ]] ||
        e2e_fail "TELCONF did not write three NOMODEM lines"
    ! e2e_exited || e2e_fail "the script ended before TELIDX"
}

# --- A fresh directory: TELCONF, a key, TELIDX --------------------------------
FRESH="$WORK/fresh"
answer_no_modem "$FRESH"
e2e_keys Space
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_expect "V2.0"
# What the script starts finds the manual that --help names.
manpath=$(tr '\0' '\n' <"/proc/$(e2e_descendant_pid TELIDX)/environ" | sed -n 's/^MANPATH=//p')
[[ "$(env MANPATH="$manpath" man -w telidx)" == "$PAGE" ]] ||
    e2e_fail "man telidx does not find $PAGE with the MANPATH of what run.sh starts ($manpath)"
quit_telidx
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "status $(e2e_exit_status) after quitting TELIDX"
expect_joined "were on the PATH of this script only."
expect_joined "export PATH=\"$COMMANDS:\$PATH\""
expect_joined "cmake --install $BUILD"
# At a prompt with that PATH, and no MANPATH, man telidx finds the manual.
[[ "$(env -u MANPATH bash -c "export PATH=\"$COMMANDS:\$PATH\"; man -w telidx")" == "$PAGE" ]] ||
    e2e_fail "man telidx does not find $PAGE at a prompt with the PATH the script gives"
expect_joined "Your phone books and PHONE.CFG are in $FRESH"
# The advice works: with that PATH the four names are the built programs.
for name in telidx TELIDX telconf TELCONF; do
    found=$(PATH="$COMMANDS:$PATH" command -v "$name") || e2e_fail "$name is not in $COMMANDS"
    [[ "$found" == "$COMMANDS/$name" && -x "$found" ]] || e2e_fail "$name is $found"
done
[[ "$("$COMMANDS/TELIDX" --version)" == "telidx (TELIDX) "* ]] || e2e_fail "TELIDX --version"

# --- The word the screen asks for, typed at the script's prompt ---------------
TYPED="$WORK/typed"
answer_no_modem "$TYPED"
# The first letter alone, then the rest, as a person types them: letters
# typed ahead of the prompt's first key are taken but not echoed.
e2e_type "T"
e2e_wait_for "TELIDX (or type TELIDX and Enter)... T"
e2e_type "ELIDX"
e2e_wait_for "TELIDX (or type TELIDX and Enter)... TELIDX"
e2e_keys Enter
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
# Had the letters after the first gone on to TELIDX, the title screen would
# be gone and Enter would have chosen START NEW PHONE BOOK.
quit_telidx
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "status $(e2e_exit_status) after the typed word"

# --- TELCONF aborted: no TELIDX -------------------------------------------------
ABORTED="$WORK/aborted"
e2e_start 80 25 env TELIDX_RUN_BUILD="$BUILD" "$RUN" "$ABORTED"
e2e_wait_for "DO YOU HAVE A MODEM? " "$BUILD_WAIT"
e2e_type "y"
e2e_keys Enter
e2e_wait_for "PLEASE CHOOSE: "
e2e_type "3"
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 1 ]] || e2e_fail "status $(e2e_exit_status) after TELCONF aborted"
[[ "$(e2e_row 1)" == "YOU MUST ANSWER ALL QUESTIONS...." ]] || e2e_fail "row 1: $(e2e_row 1)"
[[ "$(e2e_row 3)" == "PROGRAM ABORTING..." ]] || e2e_fail "row 3: $(e2e_row 3)"
expect_joined "TELCONF saved no PHONE.CFG (exit status 1), so TELIDX was not started."
expect_joined "To run the set-up again: $RUN $ABORTED"
! e2e_screen | grep -qF "PRESS ANY KEY TO CONTINUE..." || e2e_fail "TELIDX was started"
[[ -z "$(ls -A "$ABORTED")" ]] || e2e_fail "the aborted set-up left files: $(ls -A "$ABORTED")"

# --- PHONE.CFG there: TELIDX at once -------------------------------------------
e2e_start 80 25 env TELIDX_RUN_BUILD="$BUILD" "$RUN" "$FRESH"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..." "$BUILD_WAIT"
! e2e_screen | grep -qF "DO YOU HAVE A MODEM" || e2e_fail "TELCONF ran again"
quit_telidx
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "status $(e2e_exit_status) with PHONE.CFG there"

e2e_pass
