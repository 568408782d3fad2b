# End-to-end test helpers: run the built programs in a private, detached
# tmux server, type into them with send-keys and read the screen back with
# capture-pane.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup
#   e2e_config_nomodem
#   e2e_start 80 25 "$TELIDX_BIN"
#   e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
#   e2e_keys Space
#   ...
#   e2e_pass
#
# The programs' paths come from TELIDX_BIN and TELCONF_BIN (CTest sets them).
# tmux is a dependency of the project: a missing tmux fails the test.
#
# The program runs under a small shell that notes the terminal's modes
# before and after it and, once it ends, records its exit status and prints
# a prompt "e2e$ " where the cursor was left, as a command shell would; the pane stays open so the last screen can be read. (tmux's
# own remain-on-exit scrolls the pane by one row when the program ends.)

E2E_SESSION=main

# Rows are cut into columns by character, so the test shell needs a UTF-8
# locale whatever the caller's.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
*[Uu][Tt][Ff]-8* | *[Uu][Tt][Ff]8*) ;;
*) export LC_ALL=C.UTF-8 ;;
esac
E2E_TEST_NAME=$(basename "${0:-e2e}" .sh)

# Every tmux command goes to the private server, in UTF-8 whatever the
# caller's locale.
_e2e_tmux() {
    tmux -u -L "$E2E_SOCKET" -f "$E2E_PRIVATE/tmux.conf" "$@"
}

_e2e_cleanup() {
    if [[ -n "${E2E_SOCKET:-}" ]]; then
        tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
    fi
    [[ -n "${WORK:-}" && -d "$WORK" ]] && rm -rf "$WORK"
    [[ -n "${E2E_PRIVATE:-}" && -d "$E2E_PRIVATE" ]] && rm -rf "$E2E_PRIVATE"
    return 0
}

# Makes the working directory $WORK for the programs and a private tmux
# server; both go when the script exits.
e2e_setup() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "$E2E_TEST_NAME: tmux is not installed (it is needed by the end-to-end tests)" >&2
        exit 1
    fi
    : "${TELIDX_BIN:?TELIDX_BIN must name the built telidx program}"
    : "${TELCONF_BIN:?TELCONF_BIN must name the built telconf program}"
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/telidx-e2e-work.XXXXXX")
    # tmux's own files live apart from $WORK, which the programs list.
    E2E_PRIVATE=$(mktemp -d "${TMPDIR:-/tmp}/telidx-e2e-tmux.XXXXXX")
    E2E_SOCKET="telidx-$$-${RANDOM}${RANDOM}"
    export WORK E2E_PRIVATE E2E_SOCKET
    trap _e2e_cleanup EXIT
        # No status line, so the pane is the whole window.
    cat >"$E2E_PRIVATE/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal tmux-256color
set -g history-limit 2000
EOF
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

# e2e_colour_at ROW COL: the colours of the cell at (ROW, COL) as DOS colour
# numbers, "FG BG", with " blink" added for a blinking cell; "d" stands for
# the terminal's default colour. Read from the escape capture, whose colour
# state runs on from row to row.
e2e_colour_at() {
    local want_row=$1 want_col=$2
    local fg=d bg=d bold=0 blink=0 row=0 line
    # ANSI colour order to DOS order and back: the mapping is its own inverse.
    local -a dos=(0 4 2 6 1 5 3 7)
    while IFS= read -r line; do
        row=$((row + 1))
        local col=0 i=0 n=${#line}
        while ((i < n)); do
            local c=${line:i:1}
            if [[ "$c" == $'\e' && "${line:i+1:1}" == "[" ]]; then
                local rest=${line:i+2} params=
                params=${rest%%m*}
                i=$((i + 2 + ${#params} + 1))
                local -a codes
                IFS=';' read -r -a codes <<<"${params:-0}"
                local k=0
                while ((k < ${#codes[@]})); do
                    local code=${codes[k]:-0}
                    case "$code" in
                    0) fg=d bg=d bold=0 blink=0 ;;
                    1) bold=1 ;;
                    22) bold=0 ;;
                    5) blink=1 ;;
                    25) blink=0 ;;
                    3[0-7]) fg=${dos[code - 30]} ;;
                    9[0-7]) fg=$((${dos[code - 90]} + 8)) ;;
                    39) fg=d ;;
                    4[0-7]) bg=${dos[code - 40]} ;;
                    10[0-7]) bg=${dos[code - 100]} ;;
                    49) bg=d ;;
                    38 | 48)
                        local value=${codes[k + 2]:-0}
                        ((value < 16)) && value=$(((value & 8) + ${dos[value & 7]}))
                        [[ "$code" == 38 ]] && fg=$value || bg=$value
                        k=$((k + 2))
                        ;;
                    esac
                    k=$((k + 1))
                done
                continue
            fi
            col=$((col + 1))
            if ((row == want_row && col == want_col)); then
                local shown=$fg suffix=
                [[ "$fg" != d && $bold == 1 && $fg -lt 8 ]] && shown=$((fg + 8))
                ((blink)) && suffix=" blink"
                printf '%s %s%s\n' "$shown" "$bg" "$suffix"
                return 0
            fi
            i=$((i + 1))
        done
        if ((row == want_row)); then
            # Past the row's last character: blanks in the colours in effect.
            printf '%s %s\n' "$fg" "$bg"
            return 0
        fi
    done < <(e2e_screen_colours)
    e2e_fail "no cell at row $want_row, column $want_col"
}

# e2e_wait_for TEXT [SECONDS]: waits until TEXT shows on the screen; on
# timeout prints the screen and fails.
e2e_wait_for() {
    local text=$1 seconds=${2:-10}
    local tries=$((seconds * 10))
    local i
    for ((i = 0; i < tries; i++)); do
        if e2e_screen | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "timed out after ${seconds}s waiting for: $text"
}

# e2e_expect TEXT: fails unless TEXT shows on the screen now.
e2e_expect() {
    e2e_screen | grep -qF -- "$1" || e2e_fail "not on the screen: $1"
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

# The process id of the program running in the pane.
e2e_program_pid() {
    local shell_pid
    shell_pid=$(_e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
    pgrep -P "$shell_pid" | head -n 1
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

# e2e_wait_exit [SECONDS]: waits until the pane's program has ended.
e2e_wait_exit() {
    local seconds=${1:-10}
    local tries=$((seconds * 10))
    local i
    for ((i = 0; i < tries; i++)); do
        if e2e_exited; then
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "the program did not end within ${seconds}s"
}

# A PHONE.CFG for a machine without a modem, as the setup program writes it.
e2e_config_nomodem() {
    printf 'NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n' >"$WORK/PHONE.CFG"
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

e2e_pass() {
    echo "PASS $E2E_TEST_NAME"
    exit 0
}
