# The end-to-end harness: TELIDX and TELCONF run in a private, detached tmux
# server, keys go in with send-keys, the screen comes back with capture-pane
# and is compared with golden screens; the modem is a stand-in on a
# pseudo-terminal. Every end-to-end script sources it first:
#
#   source "$(dirname "$0")/harness.sh"
#   e2e_setup
#   e2e_config_nomodem
#   e2e_start_at_menu "$TELIDX_BIN"
#   e2e_golden main-menu
#   e2e_choose "$E2E_MENU_QUIT"
#   e2e_answer "DO YOU REALLY WANT TO QUIT? " "y"
#   ...
#   e2e_pass
#
# What it reads from the environment (CTest sets the first four):
#
#   TELIDX_BIN, TELCONF_BIN  the programs under test
#   E2E_MODEM_BIN            the stand-in modem (stand_in_modem.cpp); built
#                            into the script's private folder when unset
#   TELIDX_SOURCE            the source tree, for the package and manual tests
#   E2E_OUTPUT               where a failing script keeps its output (default
#                            ${TMPDIR:-/tmp}/telidx-e2e-output)
#   E2E_GOLDEN_UPDATE=1      the golden screens are written from what the
#                            programs show instead of compared with it; read
#                            the changes (git diff tests/e2e/golden) before
#                            committing them
#
# Golden screens live in golden/SCRIPT/NAME.txt (capture-pane -p, the text)
# and golden/SCRIPT/NAME.ansi (capture-pane -p -e, the text with its colours
# and attributes as escape sequences), and are compared with diff -u. In the
# colour form every cell has the colours the eye sees (visible_colours.pl):
# the foreground a blank cell happens to be drawn in depends on what the
# screen showed before, and does not show. `cat -v` or `less -R` reads them.
#
# A failing script keeps, in E2E_OUTPUT/SCRIPT: what it printed (output.log),
# a trace of every command with its time (trace.log), the last screen as text
# and with colours and the pane's history, the program's directory (work/),
# the harness's own files (private/: exit status, terminal modes, modem
# bytes, sanitizer reports) and the screens that differed from their golden
# ones. A passing or skipped script leaves nothing there.
#
# Whatever way the script ends, nothing it started stays: its exit trap
# ends the tmux server and then the process group of every pane process
# that outlives it (a program that spins, or a wrapper such as script(1)
# that the hang-up does not end); when the script is killed instead (CTest
# does, on its TIMEOUT), a watchdog outside its process tree (watchdog.sh)
# does the same, and keeps the last screen in E2E_OUTPUT/SCRIPT.
#
# The program runs under a small shell that notes the terminal's modes
# before and after it and, once it ends, records its exit status and prints
# a prompt "e2e$ " where the cursor was left, as a command shell would; the
# pane stays open so the last screen can be read. (tmux's own
# remain-on-exit scrolls the pane by one row when the program ends.)
#
# tmux is a dependency of the project: a missing tmux fails the test.

E2E_SESSION=main
# The exit status of a program that a sanitizer stopped.
E2E_SANITIZER_STATUS=86
E2E_HARNESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_HARNESS_DIR/process_tree.sh"
E2E_TEST_NAME=$(basename "${0:-e2e}" .sh)
E2E_GOLDEN_DIR="$E2E_HARNESS_DIR/golden/$E2E_TEST_NAME"

# Rows are cut into columns by character, so the test shell needs a UTF-8
# locale whatever the caller's.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
*[Uu][Tt][Ff]-8* | *[Uu][Tt][Ff]8*) ;;
*) export LC_ALL=C.UTF-8 ;;
esac

# --- Output kept for a failure ------------------------------------------------

E2E_KEEP="${E2E_OUTPUT:-${TMPDIR:-/tmp}/telidx-e2e-output}/$E2E_TEST_NAME"
rm -rf "$E2E_KEEP"
mkdir -p "$E2E_KEEP"
# Everything the script prints also goes to output.log, in order.
exec > >(tee -a "$E2E_KEEP/output.log") 2> >(tee -a "$E2E_KEEP/output.log" >&2)
# Every command, with the time it ran, goes to trace.log.
exec {E2E_TRACE_FD}>"$E2E_KEEP/trace.log"
BASH_XTRACEFD=$E2E_TRACE_FD
PS4='+ ${EPOCHREALTIME} ${BASH_SOURCE[0]##*/}:${LINENO}: '
set -x

E2E_EXIT_HOOKS=()

# e2e_on_exit COMMAND...: run when the script ends, before the harness
# removes its server and folders (a stand-in to stop, a mount to undo).
e2e_on_exit() {
    E2E_EXIT_HOOKS+=("$(printf '%q ' "$@")")
}

_e2e_exit() {
    local status=$?
    set +x
    if ((status != 0 && status != 77)); then
        _e2e_keep_failure "$status"
    fi
    local hook
    for hook in "${E2E_EXIT_HOOKS[@]}"; do
        eval "$hook" || true
    done
    _e2e_cleanup
    if ((status == 0 || status == 77)); then
        rm -rf "$E2E_KEEP"
    else
        echo "KEPT $E2E_TEST_NAME: the output of this run is in $E2E_KEEP" >&2
    fi
    exit "$status"
}
trap _e2e_exit EXIT
# Ended by a signal (CTest's, a Ctrl-C), the script still cleans up.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

_e2e_keep_failure() {
    echo "exit status $1" >"$E2E_KEEP/status"
    if [[ -n "${E2E_SOCKET:-}" ]] && _e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
        e2e_screen >"$E2E_KEEP/screen.txt" 2>/dev/null || true
        e2e_screen_colours >"$E2E_KEEP/screen.ansi" 2>/dev/null || true
        e2e_screen_shown >"$E2E_KEEP/screen-shown.ansi" 2>/dev/null || true
        _e2e_tmux capture-pane -p -S - -E - -t "$E2E_SESSION" >"$E2E_KEEP/history.txt" 2>/dev/null || true
        _e2e_tmux display-message -p -t "$E2E_SESSION" \
            'cursor at column #{cursor_x}, row #{cursor_y} (from 0), shown #{cursor_flag}' \
            >"$E2E_KEEP/cursor.txt" 2>/dev/null || true
    fi
    if [[ -n "${WORK:-}" && -d "$WORK" ]]; then
        # A folder of 100,000 files is kept as its listing.
        if (($(find "$WORK" -maxdepth 1 | head -n 1001 | wc -l) > 1000)); then
            ls -la "$WORK" >"$E2E_KEEP/work-listing.txt" 2>/dev/null || true
        else
            cp -a "$WORK" "$E2E_KEEP/work" 2>/dev/null || true
        fi
    fi
    if [[ -n "${E2E_PRIVATE:-}" && -d "$E2E_PRIVATE" ]]; then
        cp -a "$E2E_PRIVATE" "$E2E_KEEP/private" 2>/dev/null || true
    fi
}

_e2e_cleanup() {
    if [[ -n "${E2E_SOCKET:-}" ]]; then
        local processes
        processes=$(e2e_server_processes "$E2E_SOCKET")
        tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
        # A program ended by the hang-up may still write (the save of an
        # unsaved book, the wrapper's exit status) until it has gone; one
        # that does not end (spinning, or deaf to the hang-up) is killed
        # with its process group.
        _e2e_poll 10 e2e_all_ended "$processes" || e2e_end_process_groups "$processes"
    fi
    [[ -n "${WORK:-}" && -d "$WORK" ]] && rm -rf "$WORK"
    [[ -n "${E2E_PRIVATE:-}" && -d "$E2E_PRIVATE" ]] && rm -rf "$E2E_PRIVATE"
    # The watchdog wakes, finds nothing left and ends.
    [[ -n "${E2E_ALIVE_FD:-}" ]] && exec {E2E_ALIVE_FD}>&-
    return 0
}

# e2e_fail MESSAGE: prints the message and the screen, and fails the test.
e2e_fail() {
    echo "FAIL $E2E_TEST_NAME: $1" >&2
    if [[ -n "${E2E_SOCKET:-}" ]] && _e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
        echo "---- screen ----" >&2
        e2e_screen | sed 's/^/|/' >&2
        echo "----------------" >&2
    fi
    exit 1
}

# e2e_pass: the script passed, unless a sanitizer reported something.
e2e_pass() {
    _e2e_expect_no_sanitizer_report
    echo "PASS $E2E_TEST_NAME"
    exit 0
}

# e2e_skip REASON: the test cannot run on this machine (CTest counts it as
# skipped).
e2e_skip() {
    echo "SKIP $E2E_TEST_NAME: $1" >&2
    exit 77
}

# --- The terminal ---------------------------------------------------------------

# Every tmux command goes to the private server, in UTF-8 whatever the
# caller's locale. The server it may start does not get the watchdog's pipe,
# which would then never end.
_e2e_tmux() {
    tmux -u -L "$E2E_SOCKET" -f "$E2E_PRIVATE/tmux.conf" "$@" {E2E_ALIVE_FD}>&-
}

# e2e_tmux ARGS...: a tmux command of the script's own (pipe-pane,
# kill-pane) on the private server.
e2e_tmux() {
    _e2e_tmux "$@"
}

# Makes the working directory $WORK for the programs and a private tmux
# server; both go when the script exits.
e2e_setup() {
    command -v tmux >/dev/null 2>&1 ||
        e2e_fail "tmux is not installed (it is needed by the end-to-end tests)"
    : "${TELIDX_BIN:?TELIDX_BIN must name the built telidx program}"
    : "${TELCONF_BIN:?TELCONF_BIN must name the built telconf program}"
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/telidx-e2e-work.XXXXXX")
    # tmux's own files live apart from $WORK, which the programs list.
    E2E_PRIVATE=$(mktemp -d "${TMPDIR:-/tmp}/telidx-e2e-tmux.XXXXXX")
    E2E_SOCKET="telidx-$$-${RANDOM}${RANDOM}"
    export WORK E2E_PRIVATE E2E_SOCKET
    _e2e_start_watchdog
    # A program built with the address and undefined-behaviour sanitizers
    # writes its reports here, not onto the screen, and e2e_pass fails on
    # any. Where a report cannot be written (under a file-size limit) the
    # program's own exit status tells: e2e_wait_exit fails on it.
    mkdir -p "$E2E_PRIVATE/sanitizer"
    export ASAN_OPTIONS="log_path=$E2E_PRIVATE/sanitizer/asan:exitcode=$E2E_SANITIZER_STATUS${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$E2E_HARNESS_DIR/lsan_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export UBSAN_OPTIONS="log_path=$E2E_PRIVATE/sanitizer/ubsan:exitcode=$E2E_SANITIZER_STATUS:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    # No status line, so the pane is the whole window.
    cat >"$E2E_PRIVATE/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal tmux-256color
set -g history-limit 2000
EOF
}

# The watchdog (watchdog.sh) runs outside this script's process tree, so
# that CTest's kill of the tree on a timeout does not reach it, and ends
# what the script started once the pipe this script holds open ends.
_e2e_start_watchdog() {
    local fifo="$E2E_PRIVATE/alive"
    mkfifo "$fifo"
    (setsid bash "$E2E_HARNESS_DIR/watchdog.sh" "$fifo" "$E2E_SOCKET" "$E2E_KEEP" "$WORK" \
        "$E2E_PRIVATE" </dev/null >/dev/null 2>&1 {E2E_TRACE_FD}>&- &)
    # Opened once the watchdog has opened its end.
    exec {E2E_ALIVE_FD}>"$fifo"
}

_e2e_expect_no_sanitizer_report() {
    [[ -n "${E2E_PRIVATE:-}" && -d "$E2E_PRIVATE/sanitizer" ]] || return 0
    local report
    for report in "$E2E_PRIVATE/sanitizer"/*; do
        [[ -e "$report" ]] || continue
        echo "---- $(basename "$report") ----" >&2
        head -n 60 "$report" >&2
        e2e_fail "a sanitizer reported an error in a program"
    done
}

# e2e_start COLS ROWS CMD...: runs CMD in a new detached session of that
# size, in $WORK, with TERM=tmux-256color. A running session is ended first.
e2e_start() {
    local cols=$1 rows=$2
    shift 2
    if _e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
        _e2e_tmux kill-session -t "$E2E_SESSION"
    fi
    local lang=${LC_ALL:-${LC_CTYPE:-${LANG:-}}}
    rm -f "$E2E_PRIVATE/exit-status" "$E2E_PRIVATE/tty-before" "$E2E_PRIVATE/tty-after"
    _e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" -c "$WORK" \
        env TERM=tmux-256color LC_ALL="$lang" sh -c \
        'stty -g >"$0/tty-before"; "$@"; status=$?; stty -g >"$0/tty-after";
         echo $status >"$0/exit-status.tmp"; mv "$0/exit-status.tmp" "$0/exit-status";
         printf "e2e$ "; exec sleep 86400' \
        "$E2E_PRIVATE" "$@"
}

# e2e_keys KEY...: tmux key names (Enter Down F1 Space Escape BSpace y ...).
e2e_keys() {
    _e2e_tmux send-keys -t "$E2E_SESSION" "$@"
}

# e2e_type TEXT: the text typed literally.
e2e_type() {
    _e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"
}

# The visible screen as plain text, one line per row.
e2e_screen() {
    _e2e_tmux capture-pane -p -t "$E2E_SESSION"
}

# The visible screen with its colours and attributes as escape sequences.
e2e_screen_colours() {
    _e2e_tmux capture-pane -p -e -t "$E2E_SESSION"
}

# The same with only the colours that show (visible_colours.pl): a blank
# cell keeps its background, not the foreground it was drawn in.
e2e_screen_shown() {
    e2e_screen_colours | perl "$E2E_HARNESS_DIR/visible_colours.pl"
}

# e2e_row N: the text of row N (1-based), trailing blanks kept as tmux gives
# them.
e2e_row() {
    e2e_screen | sed -n "${1}p"
}

# e2e_text_at ROW COL LENGTH: LENGTH characters of the screen from (ROW, COL),
# both 1-based.
e2e_text_at() {
    local line
    line=$(e2e_row "$1")
    # Padded by characters: printf's width counts the bytes of the glyphs.
    while ((${#line} < 80)); do line+=' '; done
    printf '%s' "${line:$(($2 - 1)):$3}"
}

# True when TEXT is on the screen now. The screen is read whole before it is
# searched: a search that stops at the first match would cut tmux off.
_e2e_shows() {
    local screen
    screen=$(e2e_screen) || return 1
    [[ "$screen" == *"$1"* ]]
}

# _e2e_poll SECONDS COMMAND...: true as soon as COMMAND is, false once
# SECONDS have passed without it.
_e2e_poll() {
    local seconds=$1
    shift
    local deadline
    deadline=$(_e2e_after "$seconds")
    while :; do
        "$@" && return 0
        _e2e_passed "$deadline" && break
        sleep 0.05
    done
    "$@"
}

# The clock in microseconds, and the moment SECONDS from now.
_e2e_now() {
    local now=${EPOCHREALTIME/[.,]/}
    echo "$((10#$now))"
}
_e2e_after() {
    echo $(($(_e2e_now) + ${1%.*} * 1000000))
}
_e2e_passed() {
    (($(_e2e_now) > $1))
}

# e2e_wait_until SECONDS WHAT COMMAND...: waits until COMMAND succeeds; fails
# with "timed out waiting for WHAT" once SECONDS have passed.
e2e_wait_until() {
    local seconds=$1 what=$2
    shift 2
    _e2e_poll "$seconds" "$@" || e2e_fail "timed out after ${seconds}s waiting for $what"
}

# e2e_wait_for TEXT [SECONDS]: waits until TEXT shows on the screen; on
# timeout prints the screen and fails.
e2e_wait_for() {
    local seconds=${2:-10}
    _e2e_poll "$seconds" _e2e_shows "$1" || e2e_fail "timed out after ${seconds}s waiting for: $1"
}

# e2e_wait_gone_from_screen TEXT [SECONDS]: waits until TEXT is no longer on
# the screen.
e2e_wait_gone_from_screen() {
    local seconds=${2:-10}
    _e2e_poll "$seconds" _e2e_not_shown "$1" ||
        e2e_fail "still on the screen after ${seconds}s: $1"
}
_e2e_not_shown() {
    ! _e2e_shows "$1"
}

# e2e_expect TEXT: fails unless TEXT shows on the screen now.
e2e_expect() {
    _e2e_shows "$1" || e2e_fail "not on the screen: $1"
}

# e2e_expect_not TEXT: fails if TEXT shows on the screen now.
e2e_expect_not() {
    local screen
    screen=$(e2e_screen) || e2e_fail "the screen cannot be read"
    [[ "$screen" != *"$1"* ]] || e2e_fail "on the screen, and should not be: $1"
}

# True when the cursor stands right after PROMPT, that is when the program
# waits at that prompt and nothing has been typed yet. Blanks at the ends of
# both are not compared (a question prompt gets "? " added). The cursor and
# the screen are read in one tmux command, so they belong together.
_e2e_at_prompt() {
    local prompt=$1 out position row col line
    out=$(_e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_y} #{cursor_x}' \; \
        capture-pane -p -t "$E2E_SESSION") || return 1
    position=${out%%$'\n'*}
    read -r row col <<<"$position"
    line=$(sed -n "$((row + 2))p" <<<"$out")
    while ((${#line} < col)); do line+=' '; done
    line=${line:0:col}
    line=${line%"${line##*[! ]}"}
    prompt=${prompt%"${prompt##*[! ]}"}
    [[ -n "$prompt" && "$line" == *"$prompt" ]]
}

# e2e_wait_prompt PROMPT [SECONDS]: waits until the program waits at PROMPT
# with nothing typed yet. A prompt of an earlier screen that is still shown
# does not count.
e2e_wait_prompt() {
    local seconds=${2:-10}
    _e2e_poll "$seconds" _e2e_at_prompt "$1" ||
        e2e_fail "timed out after ${seconds}s waiting at the prompt: $1"
}

# e2e_answer PROMPT TEXT [SECONDS]: waits at the prompt, types the text and
# Enter.
e2e_answer() {
    e2e_wait_prompt "$1" "${3:-10}"
    [[ -n "$2" ]] && e2e_type "$2"
    e2e_keys Enter
}

# e2e_resize COLS ROWS
e2e_resize() {
    _e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"
}

# True when the pane's program has ended.
e2e_exited() {
    [[ -f "$E2E_PRIVATE/exit-status" ]]
}

# The exit status of the pane's program once it has ended.
e2e_exit_status() {
    cat "$E2E_PRIVATE/exit-status"
}

# e2e_wait_exit [SECONDS]: waits until the pane's program has ended.
e2e_wait_exit() {
    local seconds=${1:-10}
    _e2e_poll "$seconds" e2e_exited || e2e_fail "the program did not end within ${seconds}s"
    _e2e_expect_no_sanitizer_report
    [[ "$(e2e_exit_status)" != "$E2E_SANITIZER_STATUS" ]] ||
        e2e_fail "a sanitizer stopped the program (exit status $E2E_SANITIZER_STATUS)"
}

# True when the program, now ended, left the terminal's modes (echo, line
# editing, signals from keys) as it found them.
e2e_tty_restored() {
    [[ -s "$E2E_PRIVATE/tty-before" && -s "$E2E_PRIVATE/tty-after" ]] &&
        cmp -s "$E2E_PRIVATE/tty-before" "$E2E_PRIVATE/tty-after"
}

# The cursor's row (1-based) in the pane.
e2e_cursor_row() {
    echo $(($(_e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_y}') + 1))
}

# --- Golden screens -------------------------------------------------------------

# e2e_golden NAME [SECONDS]: waits until the screen, as text and with its
# colours, is the golden screen NAME; on timeout shows how it differs and
# fails. With E2E_GOLDEN_UPDATE=1 the golden files are written from the
# screen instead, once it has settled.
e2e_golden() {
    local name=$1 seconds=${2:-10}
    local golden="$E2E_GOLDEN_DIR/$name" shown="$E2E_PRIVATE/golden-$name"
    if [[ "${E2E_GOLDEN_UPDATE:-}" == 1 ]]; then
        _e2e_poll "$seconds" _e2e_screen_settled "$shown" ||
            e2e_fail "the screen did not settle for the golden screen $name"
        mkdir -p "$E2E_GOLDEN_DIR"
        cp "$shown.txt" "$golden.txt"
        cp "$shown.ansi" "$golden.ansi"
        echo "NOTE $E2E_TEST_NAME: golden screen $name written" >&2
        return 0
    fi
    [[ -f "$golden.txt" && -f "$golden.ansi" ]] ||
        e2e_fail "no golden screen $name in $E2E_GOLDEN_DIR (E2E_GOLDEN_UPDATE=1 writes it)"
    _e2e_poll "$seconds" _e2e_screen_is "$golden" "$shown" && return 0
    mkdir -p "$E2E_KEEP/golden"
    cp "$shown.txt" "$shown.ansi" "$E2E_KEEP/golden/"
    diff -u --label "golden $name.txt" --label "shown" "$golden.txt" "$shown.txt" >&2 || true
    # Escapes written as \e, so that the log stays readable.
    diff -u --label "golden $name.ansi" --label "shown" "$golden.ansi" "$shown.ansi" |
        sed 's/\x1b/\\e/g' >&2 || true
    e2e_fail "the screen is not the golden screen $name"
}

_e2e_capture_both() {
    e2e_screen >"$1.txt" && e2e_screen_shown >"$1.ansi"
}

# _e2e_screen_is GOLDEN SHOWN: the screen, captured to SHOWN.*, is GOLDEN.*.
_e2e_screen_is() {
    _e2e_capture_both "$2" && cmp -s "$1.txt" "$2.txt" && cmp -s "$1.ansi" "$2.ansi"
}

# True once captures over half a second agree. Only for writing golden
# screens: the script has waited for the screen it wants before.
_e2e_screen_settled() {
    local i
    _e2e_capture_both "$1" || return 1
    for i in 1 2 3 4 5; do
        sleep 0.1
        _e2e_capture_both "$1.again" || return 1
        cmp -s "$1.again.txt" "$1.txt" && cmp -s "$1.again.ansi" "$1.ansi" || return 1
    done
}

# e2e_screen_state: the screen with the colours that show, and the cursor.
# For comparing one screen with the same screen drawn again, whatever the
# drawing history.
e2e_screen_state() {
    e2e_screen_shown
    # Where a hidden cursor stands does not show.
    _e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag} #{cursor_x},#{cursor_y}' |
        sed 's/^0 .*/cursor hidden/; s/^1 /cursor at /'
}

# e2e_wait_same_screen FILE [SECONDS]: waits until the screen (text,
# colours and cursor) is again what FILE holds; on timeout shows both.
e2e_wait_same_screen() {
    local file=$1 seconds=${2:-10}
    _e2e_poll "$seconds" _e2e_same_screen "$file" && return 0
    e2e_screen_state | diff -u --label "before" --label "now" "$file" - | head -20 >&2 || true
    e2e_fail "the screen did not come back as it was${E2E_WHAT:+ ($E2E_WHAT)}"
}
_e2e_same_screen() {
    e2e_screen_state | cmp -s - "$1"
}

# e2e_resize_cycle WHAT: the terminal shrinks to 20 x 5, the program shows
# its size notice, the terminal grows back to 80 x 25 and the screen (text,
# colours, cursor) must be what it was before; the program is still running.
e2e_resize_cycle() {
    local what=$1 before="$E2E_PRIVATE/before-resize"
    # The screen must have settled before it is kept for comparison.
    _e2e_poll 10 _e2e_state_settled "$before" || e2e_fail "the screen did not settle ($what)"
    e2e_resize 20 5
    _e2e_poll 10 _e2e_size_notice_or_end ||
        e2e_fail "no size notice in a 20 x 5 terminal ($what)"
    e2e_exited && e2e_fail "the program ended in a 20 x 5 terminal ($what)"
    e2e_resize 80 25
    E2E_WHAT=$what e2e_wait_same_screen "$before" 10
    e2e_exited && e2e_fail "the program ended after the resize ($what)"
    E2E_RESIZES=$((${E2E_RESIZES:-0} + 1))
}
_e2e_state_settled() {
    e2e_screen_state >"$1.previous" || return 1
    sleep 0.1
    e2e_screen_state >"$1" && cmp -s "$1.previous" "$1"
}
_e2e_size_notice_or_end() {
    _e2e_shows "PLEASE ENLARGE" || e2e_exited
}

# --- Processes --------------------------------------------------------------------

# The process id of the program running in the pane.
e2e_program_pid() {
    local shell_pid
    shell_pid=$(_e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
    pgrep -P "$shell_pid" | head -n 1
}

# e2e_descendant_pid NAME: the process id of the process called NAME among
# the descendants of the pane's shell (the program under a wrapper).
e2e_descendant_pid() {
    local name=$1 queue pid child
    queue=$(_e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
    while [[ -n "$queue" ]]; do
        pid=${queue%% *}
        [[ "$queue" == *" "* ]] && queue=${queue#* } || queue=
        for child in $(pgrep -P "$pid"); do
            if [[ "$(cat "/proc/$child/comm" 2>/dev/null)" == "$name" ]]; then
                echo "$child"
                return 0
            fi
            queue="${queue:+$queue }$child"
        done
    done
    return 1
}

# e2e_process_start and e2e_process_runs: see process_tree.sh.

# e2e_wait_gone PID START [SECONDS]: waits until the process has ended.
e2e_wait_gone() {
    local pid=$1 start=$2 seconds=${3:-10}
    _e2e_poll "$seconds" _e2e_process_ended "$pid" "$start" ||
        e2e_fail "process $pid did not end within ${seconds}s"
}
_e2e_process_ended() {
    ! e2e_process_runs "$1" "$2"
}

# --- The modem --------------------------------------------------------------------

E2E_MODEM_PID=
E2E_MODEM_LOCK=
E2E_MODEM_HOOKED=

# e2e_modem_start MODE [INIT [OPTION...]]: a fresh stand-in modem
# (stand_in_modem.cpp: answer, error, silent, vanish or endless; the options
# echo and numeric) on a pseudo-terminal; PHONE.CFG names its slave at 9600
# baud, tone dialling, and the initialisation string INIT (default ATZ).
# Sets SLAVE to the slave's path.
e2e_modem_start() {
    local mode=$1 init=${2:-ATZ}
    local options=("${@:3}")
    e2e_modem_stop
    local modem=${E2E_MODEM_BIN:-}
    if [[ -z "$modem" ]]; then
        modem="$E2E_PRIVATE/stand_in_modem"
        if [[ ! -x "$modem" ]]; then
            "${CXX:-c++}" -std=c++20 -O1 "$E2E_HARNESS_DIR/stand_in_modem.cpp" -o "$modem" >&2 ||
                e2e_fail "could not build the stand-in modem"
        fi
    fi
    mkdir -p "$E2E_PRIVATE/modem"
    rm -f "$E2E_PRIVATE/modem"/*
    if [[ -z "$E2E_MODEM_HOOKED" ]]; then
        e2e_on_exit _e2e_modem_end
        E2E_MODEM_HOOKED=1
    fi
    "$modem" "$mode" "$E2E_PRIVATE/modem" "${options[@]}" &
    E2E_MODEM_PID=$!
    _e2e_poll 10 test -s "$E2E_PRIVATE/modem/slave" || e2e_fail "the stand-in modem did not start"
    SLAVE=$(cat "$E2E_PRIVATE/modem/slave")
    E2E_MODEM_LOCK="/var/lock/LCK..$(echo "${SLAVE#/dev/}" | tr / _)"
    printf '%s\r\n' "$SLAVE:9600" ATDT "$init" >"$WORK/PHONE.CFG"
}

# e2e_modem_stop: the modem ends; the program must not have left the port's
# lock file behind.
e2e_modem_stop() {
    if [[ -n "$E2E_MODEM_PID" ]]; then
        kill "$E2E_MODEM_PID" 2>/dev/null || true
        wait "$E2E_MODEM_PID" 2>/dev/null || true
        E2E_MODEM_PID=
    fi
    [[ -n "$E2E_MODEM_LOCK" && -e "$E2E_MODEM_LOCK" ]] &&
        e2e_fail "the lock $E2E_MODEM_LOCK was left behind"
    E2E_MODEM_LOCK=
    return 0
}

# The path of the port's UUCP lock file while the modem runs.
e2e_modem_lock() {
    echo "$E2E_MODEM_LOCK"
}

_e2e_modem_end() {
    # A lock the program failed to remove would block the next user of the
    # device number.
    [[ -n "$E2E_MODEM_LOCK" ]] && rm -f "$E2E_MODEM_LOCK"
    [[ -n "$E2E_MODEM_PID" ]] && kill "$E2E_MODEM_PID" 2>/dev/null
    return 0
}

# Every byte the modem has received, as hexadecimal numbers.
_e2e_modem_bytes() {
    od -An -tx1 <"$E2E_PRIVATE/modem/received" 2>/dev/null | tr -s ' \n' '  '
}

# e2e_modem_received BYTES [SECONDS]: waits until the modem has received
# exactly these bytes.
e2e_modem_received() {
    local expected seconds=${2:-10}
    expected=$(printf '%s' "$1" | od -An -tx1 | tr -s ' \n' '  ')
    _e2e_poll "$seconds" _e2e_modem_bytes_are "$expected" && return 0
    echo "expected bytes:$expected" >&2
    echo "received bytes:$(_e2e_modem_bytes)" >&2
    e2e_fail "the modem did not receive the expected bytes"
}
_e2e_modem_bytes_are() {
    [[ "$(_e2e_modem_bytes)" == "$1" ]]
}

# e2e_modem_event EVENT [SECONDS]: waits until the modem reports EVENT
# (vanished, answering).
e2e_modem_event() {
    local seconds=${2:-10}
    _e2e_poll "$seconds" _e2e_modem_event_is "$1" || e2e_fail "the modem did not report '$1'"
}
_e2e_modem_event_is() {
    [[ "$(cat "$E2E_PRIVATE/modem/event" 2>/dev/null)" == "$1" ]]
}

# --- TELIDX ------------------------------------------------------------------------

# A PHONE.CFG for a machine without a modem, as the setup program writes it.
e2e_config_nomodem() {
    printf 'NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n' >"$WORK/PHONE.CFG"
}

# Rows of the main menu, counted from the first (START NEW PHONE BOOK), with
# the text each shows.
E2E_MENU_NEW=0 E2E_MENU_VIEW=1 E2E_MENU_EDIT=2 E2E_MENU_PRINT=3 E2E_MENU_SAVE=4
E2E_MENU_LOAD=5 E2E_MENU_SEARCH=6 E2E_MENU_DIALER=7 E2E_MENU_QUIT=8
E2E_MENU_ITEMS=("START NEW PHONE BOOK" "VIEW CURRENT PHONE BOOK" "EDIT CURRENT PHONE BOOK"
    "PRINT CURRENT PHONE BOOK" "SAVE CURRENT PHONE BOOK" "LOAD A SAVED PHONE BOOK"
    "SEARCH CURRENT PHONE BOOK" "DIALER PROGRAM" "QUIT PROGRAM")

# e2e_book FILE COUNT [TAG [PASSWORD_LINE]]: a phone book file of COUNT
# entries whose fields read TAG-entry-field (the phone number a dialable
# text), CR LF after every line.
e2e_book() {
    local file=$1 count=$2 tag=${3:-E} password=${4:-NOPASSWORD}
    local p
    {
        printf '%s\r\n' "$password"
        for ((p = 1; p <= count; p++)); do
            printf '%s\r\n' "CO-$tag-$p" "FIRST-$tag-$p" "LAST-$tag-$p" "TITLE-$tag-$p" \
                "ADDR-$tag-$p" "CITY-$tag-$p" "ST" "$((10000 + p))" "555-$((1000 + p))" \
                "NOTE-$tag-$p"
        done
    } >"$file"
}

# e2e_start_at_menu CMD...: starts the program (a wrapper such as "bash -c
# ..." allowed) and gets past the title screen to the main menu.
e2e_start_at_menu() {
    e2e_start 80 25 "$@"
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..." "${E2E_START_WAIT:-10}"
    e2e_keys Space
    e2e_wait_menu
}

# The menus' marker as the terminal shows it: "*" where the locale's
# character set has no ☼.
E2E_MARKER=☼

# e2e_wait_menu: waits for a freshly drawn main menu (its marker on the
# first row, as every drawing puts it).
e2e_wait_menu() {
    e2e_wait_for "[$E2E_MARKER] START NEW PHONE BOOK"
    e2e_wait_for "[ ] QUIT PROGRAM"
}

# e2e_choose ROW: the main menu row ROW (0 to 8) chosen with Down and Enter,
# each Down seen to move the marker before the next key.
e2e_choose() {
    local i
    e2e_wait_menu
    for ((i = 1; i <= $1; i++)); do
        e2e_keys Down
        e2e_wait_for "[$E2E_MARKER] ${E2E_MENU_ITEMS[i]}"
    done
    e2e_keys Enter
}

# e2e_load NAME [PASSWORD]: loads the book from the main menu and returns to
# it.
e2e_load() {
    e2e_choose "$E2E_MENU_LOAD"
    e2e_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "$1"
    if [[ $# -ge 2 ]]; then
        e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
        [[ -n "$2" ]] && e2e_type "$2"
        e2e_keys Enter
    fi
    e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
    e2e_keys Space
    e2e_wait_menu
}

# e2e_save NAME [PASSWORD]: saves the book from the main menu, with the
# password when one is given, and returns to it.
e2e_save() {
    e2e_choose "$E2E_MENU_SAVE"
    e2e_answer "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: " "$1"
    if [[ $# -ge 2 ]]; then
        e2e_answer "DO YOU WANT TO PASSWORD PROTECT THIS FILE? " "y"
        e2e_wait_for "INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO."
        e2e_type "$2"
        e2e_keys Enter
    else
        e2e_answer "DO YOU WANT TO PASSWORD PROTECT THIS FILE? " "n"
    fi
    e2e_wait_for "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
    e2e_keys Space
    e2e_wait_menu
}

# e2e_quit: quits from the main menu and checks the exit status.
e2e_quit() {
    e2e_choose "$E2E_MENU_QUIT"
    e2e_answer "DO YOU REALLY WANT TO QUIT? " "y"
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status) after quitting"
}

# e2e_view_entry N: views entry N alone and leaves the screen on it
# (PRESS ANY KEY TO CONTINUE... waits).
e2e_view_entry() {
    e2e_choose "$E2E_MENU_VIEW"
    e2e_answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " "$1"
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
    e2e_expect "THIS IS RECORD #"
}

# e2e_expect_entry N TAG: the single-entry view of entry N shows the entry
# that e2e_book made with TAG, then back to the main menu.
e2e_expect_entry() {
    local n=$1 tag=$2
    e2e_view_entry "$n"
    e2e_expect "CO-$tag-$n"
    e2e_expect "FIRST-$tag-$n LAST-$tag-$n TITLE-$tag-$n"
    e2e_expect "CITY-$tag-$n, ST $((10000 + n))"
    e2e_expect "NOTE-$tag-$n"
    e2e_keys Space
    e2e_wait_menu
}

# e2e_type_entry TAG N: types one entry on the entry form, its fields as
# e2e_book makes them.
e2e_type_entry() {
    local tag=$1 n=$2
    e2e_answer "INPUT COMPANY NAME: " "CO-$tag-$n"
    e2e_answer "INPUT FIRST NAME: " "FIRST-$tag-$n"
    e2e_answer "INPUT LAST NAME: " "LAST-$tag-$n"
    e2e_answer "INPUT TITLE: " "TITLE-$tag-$n"
    e2e_answer "INPUT ADDRESS: " "ADDR-$tag-$n"
    e2e_answer "INPUT CITY: " "CITY-$tag-$n"
    e2e_answer "INPUT STATE: " "ST"
    e2e_answer "INPUT ZIP CODE: " "$((10000 + n))"
    e2e_answer "INPUT PHONE NUMBER: " "555-$((1000 + n))"
    e2e_answer "INPUT COMMENT: " "NOTE-$tag-$n"
}

# e2e_new_book TAG COUNT: starts a new book from the main menu with COUNT
# typed entries and returns to the main menu.
e2e_new_book() {
    local tag=$1 count=$2 n
    e2e_choose "$E2E_MENU_NEW"
    e2e_wait_for "DO YOU WANT TO CONTINUE?"
    e2e_type "y"
    for ((n = 1; n <= count; n++)); do
        e2e_type_entry "$tag" "$n"
    done
    e2e_answer "INPUT COMPANY NAME: " "."
    e2e_wait_for "YOU HAVE FINISHED ENTERING RECORDS"
    e2e_keys Space
    e2e_wait_menu
}
