#!/usr/bin/env bash
# The command line and the exit statuses of the built programs, as tables:
# --help, --version and refused command lines without a terminal (standard
# input and output not terminals, so none is needed), each program under
# its own name and its upper-case link; then the statuses that need a
# terminal, in tmux: success, the failures (no usable PHONE.CFG, TELCONF
# aborted or unable to write, a terminal that cannot place the cursor), a
# termination signal; and no core dumps while the programs run.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

: "${TELIDX_SOURCE:?TELIDX_SOURCE must name the source tree}"
version=$(sed -nE 's/^project\(telidx VERSION ([0-9.]+).*/\1/p' "$TELIDX_SOURCE/CMakeLists.txt")
[[ -n "$version" ]] || e2e_fail "no version in CMakeLists.txt"

# Both programs under both names, as the package installs them.
BIN="$E2E_PRIVATE/bin"
mkdir -p "$BIN"
ln -s "$TELIDX_BIN" "$BIN/telidx"
ln -s "$TELIDX_BIN" "$BIN/TELIDX"
ln -s "$TELCONF_BIN" "$BIN/telconf"
ln -s "$TELCONF_BIN" "$BIN/TELCONF"

OUT="$E2E_PRIVATE/out"
ERR="$E2E_PRIVATE/err"

# expect_output WHAT FILE NAME: FILE holds WHAT for the program called NAME:
# "-" nothing, "help" its usage, "version" its version line, otherwise that
# text exactly, with {name} standing for the name it was started by and
# {NAME} for its name in capitals.
expect_output() {
    local what=$1 file=$2 invoked=$3 lower=${3,,}
    local upper=${lower^^}
    case "$what" in
    -) [[ ! -s "$file" ]] || e2e_fail "$invoked: unexpected output: $(cat "$file")" ;;
    help)
        [[ "$(head -n 1 "$file")" == "Usage: $invoked [OPTION]..." ]] ||
            e2e_fail "$invoked --help begins: $(head -n 1 "$file")"
        local line lines
        if [[ "$lower" == telidx ]]; then
            lines=("      --help                   display this help and exit"
                "      --version                output version information and exit"
                "  or:  $invoked --export-vcard=BOOK [--vcard-version=3.0] [-o FILE]"
                "  or:  $invoked --export-csv=BOOK [-o FILE]"
                "  or:  $invoked --import=FILE -o NAME.FON [--password] [--split] [--charset=NAME]"
                "  -o, --output=FILE            the export's file, the import's NAME.FON"
                "      --split                  over 100 contacts: NAME1.FON, NAME2.FON, ...")
        else
            lines=("      --help         display this help and exit"
                "      --version      output version information and exit"
                "  or:  $invoked --no-modem"
                "  or:  $invoked --port=DEVICE --speed=N --tone|--pulse --init=STRING"
                "      --init=STRING  the modem's initialisation string")
        fi
        for line in "${lines[@]}" "Exit status:" " 2      the command line was not understood" \
            "The manual: man $lower"; do
            grep -qxF -- "$line" "$file" || e2e_fail "$invoked --help lacks the line: $line"
        done
        ;;
    version)
        [[ "$(cat "$file")" == "$lower (TELIDX) $version" ]] ||
            e2e_fail "$invoked --version: $(cat "$file")"
        ;;
    *)
        local expected=${what//\{name\}/$invoked}
        expected=${expected//\{NAME\}/$upper}
        [[ "$(cat "$file")" == "$expected" ]] ||
            e2e_fail "$invoked: output
$(cat "$file")
instead of
$expected"
        ;;
    esac
}

# --- Without a terminal ---------------------------------------------------------
# arguments | status | standard output | standard error (a refusal, status 2,
# adds the hint to --help as its second line)
hint="Try '{name} --help' for more information."
while IFS='|' read -r arguments status out err; do
    read -r -a words <<<"$arguments"
    [[ "$status" == 2 ]] && err+=$'\n'"$hint"
    for program in telidx TELIDX telconf TELCONF; do
        set +e
        "$BIN/$program" "${words[@]}" </dev/null >"$OUT" 2>"$ERR"
        got=$?
        set -e
        [[ "$got" == "$status" ]] ||
            e2e_fail "$program $arguments: status $got instead of $status ($(cat "$ERR"))"
        expect_output "$out" "$OUT" "$program"
        expect_output "$err" "$ERR" "$program"
    done
done <<'EOF'
--help|0|help|-
--version|0|version|-
--vers|0|version|-
--he|0|help|-
--version --help|0|version|-
--help --version|0|help|-
--frobnicate|2|-|{name}: unrecognized option '--frobnicate'
--help --frobnicate|2|-|{name}: unrecognized option '--frobnicate'
--version=2|2|-|{name}: option '--version' doesn't allow an argument
-h|2|-|{name}: invalid option -- 'h'
BOOK|2|-|{name}: extra operand 'BOOK'
-- --help|2|-|{name}: extra operand '--help'
|1|-|{NAME}: standard input and output must be a terminal
--|1|-|{NAME}: standard input and output must be a terminal
EOF

# The export and import options of telidx: combinations that do not go
# together are refused like any other command line, before a file is read.
# arguments | the message
while IFS='|' read -r arguments err; do
    read -r -a words <<<"$arguments"
    for program in telidx TELIDX; do
        set +e
        "$BIN/$program" "${words[@]}" </dev/null >"$OUT" 2>"$ERR"
        got=$?
        set -e
        [[ "$got" == 2 ]] || e2e_fail "$program $arguments: status $got instead of 2 ($(cat "$ERR"))"
        expect_output - "$OUT" "$program"
        expect_output "$err"$'\n'"$hint" "$ERR" "$program"
    done
done <<'EOF'
--split|{name}: option '--split' goes with '--import'
--export-csv BOOK.FON --password|{name}: option '--password' goes with '--import'
-o out.csv|{name}: option '--output' goes with '--export-vcard', '--export-csv' or '--import'
--import in.csv --export-csv BOOK.FON|{name}: options '--import' and '--export-csv' are two commands; give one
--import in.csv|{name}: option '--import' needs '--output' (-o NAME.FON), the new phone book
--export-csv BOOK.FON --vcard-version=3.0|{name}: option '--vcard-version' goes with '--export-vcard'
--export-vcard BOOK.FON --vcard-version=2.1|{name}: invalid argument '2.1' for '--vcard-version': 4.0 or 3.0
--export|{name}: option '--export' is ambiguous; possibilities: '--export-vcard' '--export-csv'
EOF

# An export piped into an import gives back the same file, without a
# terminal and without PHONE.CFG; the import reports on standard error.
printf 'NOPASSWORD\r\nAcme, Inc.\r\nKari\r\nNordmann\r\n\r\n\r\nOslo\r\n\r\n0150\r\n+47 22\r\n\r\n' \
    >"$WORK/BOOK.FON"
for format in csv vcard; do
    rm -f "$WORK/COPY.FON"
    (cd "$WORK" && "$BIN/telidx" "--export-$format" BOOK.FON </dev/null |
        "$BIN/telidx" --import - -o COPY 2>"$ERR")
    cmp "$WORK/BOOK.FON" "$WORK/COPY.FON" || e2e_fail "--export-$format and --import changed the book"
    expect_output "telidx: 1 contact written to COPY.FON" "$ERR" telidx
done
rm -f "$WORK/BOOK.FON" "$WORK/COPY.FON"

# An answer that cannot be written is a failure, not a silent success.
for program in telidx telconf; do
    set +e
    "$BIN/$program" --help </dev/null >/dev/full 2>"$ERR"
    got=$?
    set -e
    [[ "$got" == 1 ]] || e2e_fail "$program --help >/dev/full: status $got"
    expect_output "{name}: write error: No space left on device" "$ERR" "$program"
done

# --- In a terminal ----------------------------------------------------------------
# Steps, separated by ";": wait:TEXT, type:TEXT, key:KEY..., kill:SIGNAL,
# nocore (the running program can dump no core).
run_steps() {
    local steps=$1 step
    [[ "$steps" == - ]] && return 0
    IFS=';' read -r -a steps_list <<<"$steps"
    for step in "${steps_list[@]}"; do
        case "$step" in
        wait:*) e2e_wait_for "${step#wait:}" ;;
        type:*) e2e_type "${step#type:}" ;;
        key:*)
            read -r -a keys <<<"${step#key:}"
            e2e_keys "${keys[@]}"
            ;;
        kill:*) kill -"${step#kill:}" "$(e2e_program_pid)" ;;
        nocore)
            local limits
            limits=$(grep '^Max core file size' "/proc/$(e2e_program_pid)/limits")
            [[ "$limits" =~ ^Max\ core\ file\ size\ +0\ +0\ +bytes ]] ||
                e2e_fail "the running program may dump core: $limits"
            ;;
        *) e2e_fail "unknown step: $step" ;;
        esac
    done
}

# PHONE.CFG before the run: none, nomodem, or short (two values).
prepare() {
    rm -rf "$WORK"/* "$WORK"/.[!.]* 2>/dev/null || true
    case "$1" in
    none) ;;
    nomodem) e2e_config_nomodem ;;
    short) printf 'COM1:9600\r\nATDT\r\n' >"$WORK/PHONE.CFG" ;;
    esac
}

QUIT="wait:PRESS ANY KEY TO CONTINUE...;key:Space;wait:[ ] QUIT PROGRAM;nocore"
QUIT+=";key:Down Down Down Down Down Down Down Down Enter;wait:DO YOU REALLY WANT TO QUIT"
QUIT+=";type:y;key:Enter"
ABORT="wait:DO YOU HAVE A MODEM;nocore;type:y;key:Enter;wait:PLEASE CHOOSE;type:3;key:Enter"
GONE='mkdir gone && cd gone && rmdir ../gone && exec "$0"'

# name | command | PHONE.CFG | steps | status | the start of row 1 afterwards
while IFS='|' read -r name command config steps status first; do
    prepare "$config"
    eval "command_words=($command)"
    e2e_start 80 25 "${command_words[@]}"
    run_steps "$steps"
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == "$status" ]] ||
        e2e_fail "$name: status $(e2e_exit_status) instead of $status"
    [[ "$(e2e_row 1)" == "$first"* ]] || e2e_fail "$name: row 1 reads: $(e2e_row 1)"
    e2e_tty_restored || e2e_fail "$name: the terminal modes were not restored"
done <<EOF
telidx quits|"$BIN/telidx"|nomodem|$QUIT|0|e2e\$
telidx without PHONE.CFG|"$BIN/telidx"|none|-|1|YOU MUST RUN THE SETUP PROGRAM BEFORE RUNNING PHONE BOOK
telidx with two values in PHONE.CFG|"$BIN/telidx"|short|-|1|PHONE.CFG COULD NOT BE READ:
telidx on a terminal that cannot place the cursor|env TERM=dumb "$BIN/TELIDX"|nomodem|-|1|TELIDX: the terminal type (TERM) cannot place the cursor
telidx told to end|"$BIN/telidx"|nomodem|wait:PRESS ANY KEY TO CONTINUE...;kill:TERM|143|
telconf writes PHONE.CFG|"$BIN/telconf"|none|wait:DO YOU HAVE A MODEM;nocore;type:n;key:Enter|0|YOUR CONFIGURATION INFO HAS BEEN SAVED....
telconf aborted by an answer|"$BIN/TELCONF"|nomodem|$ABORT|1|YOU MUST ANSWER ALL QUESTIONS....
telconf unable to write|sh -c '$GONE' "$BIN/telconf"|none|wait:DO YOU HAVE A MODEM;type:n;key:Enter|1|CONFIG INFO COULD NOT BE SAVED:
telconf on a terminal that cannot place the cursor|env TERM=dumb "$BIN/telconf"|none|-|1|TELCONF: the terminal type (TERM) cannot place the cursor
telconf told to end|"$BIN/telconf"|nomodem|wait:DO YOU HAVE A MODEM;kill:HUP|129|
EOF

e2e_pass
