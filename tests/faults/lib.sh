# Helpers shared by the end-to-end fault scripts (tests/e2e/faults_*_e2e.sh),
# sourced after tests/e2e/lib.sh:
#
#   source "$(dirname "$0")/lib.sh"
#   source "$(dirname "$0")/../faults/lib.sh"
#
# Books are written straight into $WORK as the program writes them; the
# program is driven from its main menu by the rows' positions.

FAULTS_SOURCE=${TELIDX_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}

# Rows of the main menu, counted from the first (START NEW PHONE BOOK).
FAULTS_NEW=0 FAULTS_VIEW=1 FAULTS_EDIT=2 FAULTS_PRINT=3 FAULTS_SAVE=4
FAULTS_LOAD=5 FAULTS_SEARCH=6 FAULTS_DIALER=7 FAULTS_QUIT=8

# faults_book FILE COUNT [TAG [PASSWORD_LINE]]: a phone book file of COUNT
# entries whose fields read TAG-entry-field (the phone number a dialable
# text), CR LF after every line.
faults_book() {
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

# faults_answer PROMPT TEXT: waits for the prompt, types the text and Enter.
# Captures drop blanks at the ends of rows, so a trailing blank is not
# waited for.
faults_answer() {
    e2e_wait_for "${1% }" "${3:-10}"
    [[ -n "$2" ]] && e2e_type "$2"
    e2e_keys Enter
}

# faults_start CMD...: starts the program (a wrapper such as "bash -c ..."
# allowed), gets past the title screen to the main menu.
faults_start() {
    e2e_start 80 25 "$@"
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..." "${FAULTS_START_WAIT:-10}"
    e2e_keys Space
    e2e_wait_for "[ ] QUIT PROGRAM"
}

# faults_choose ROW: the main menu row ROW (0 to 8) chosen with Down and
# Enter.
faults_choose() {
    local i
    e2e_wait_for "[ ] QUIT PROGRAM"
    for ((i = 0; i < $1; i++)); do e2e_keys Down; done
    e2e_keys Enter
}

# faults_load NAME [PASSWORD]: loads the book from the main menu and returns
# to it.
faults_load() {
    faults_choose "$FAULTS_LOAD"
    faults_answer "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: " "$1"
    if [[ $# -ge 2 ]]; then
        e2e_wait_for "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO."
        [[ -n "$2" ]] && e2e_type "$2"
        e2e_keys Enter
    fi
    e2e_wait_for "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
    e2e_keys Space
    e2e_wait_for "[ ] QUIT PROGRAM"
}

# faults_quit: quits from the main menu and checks the exit status.
faults_quit() {
    faults_choose "$FAULTS_QUIT"
    faults_answer "DO YOU REALLY WANT TO QUIT? " "y"
    e2e_wait_exit
    [[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "exit status $(e2e_exit_status) after quitting"
}

# faults_view_entry N: views entry N alone and leaves the screen on it
# (PRESS ANY KEY TO CONTINUE... waits).
faults_view_entry() {
    faults_choose "$FAULTS_VIEW"
    faults_answer "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: " "$1"
    e2e_wait_for "THIS IS RECORD #"
}

# faults_expect_entry N TAG: the single-entry view of entry N shows the
# entry that faults_book made with TAG, then back to the main menu.
faults_expect_entry() {
    local n=$1 tag=$2
    faults_view_entry "$n"
    e2e_expect "CO-$tag-$n"
    e2e_expect "FIRST-$tag-$n LAST-$tag-$n TITLE-$tag-$n"
    e2e_expect "CITY-$tag-$n, ST $((10000 + n))"
    e2e_expect "NOTE-$tag-$n"
    e2e_keys Space
    e2e_wait_for "[ ] QUIT PROGRAM"
}

# faults_descendant_pid NAME: the process id of the process called NAME
# among the descendants of the pane's shell (the program under a wrapper).
faults_descendant_pid() {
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

# faults_process_start PID: when process PID started, in clock ticks since
# boot; with the number it names one process, never a later one that is
# given the same number.
faults_process_start() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    local -a fields
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[19]}"
}

# True while the process PID that started at START runs. A process that has
# ended but whose parent has not yet collected it (a zombie) has ended: an
# orphan is collected by the system's first process, whenever that gets to
# it, or never.
faults_process_runs() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    local -a fields
    read -r -a fields <<<"${stat##*) }"
    [[ "${fields[0]}" != [ZX] && "${fields[19]}" == "$2" ]]
}

# faults_wait_gone PID START [SECONDS]: waits until the process has ended.
faults_wait_gone() {
    local pid=$1 start=$2 seconds=${3:-10} i
    for ((i = 0; i < seconds * 10; i++)); do
        faults_process_runs "$pid" "$start" || return 0
        sleep 0.1
    done
    e2e_fail "process $pid did not end within ${seconds}s"
}

# faults_screen_state: the screen, cell by cell, with what the eye sees of
# each cell (a blank shows its background only; the backend draws blanks in
# whatever foreground is at hand), and the cursor.
faults_screen_state() {
    e2e_screen_colours | perl -CS -ne '
        chomp;
        my ($fg, $bg, $attr) = ("d", "d", "") if $. == 1;
        our ($sfg, $sbg, $sattr);
        ($fg, $bg, $attr) = ($sfg // "d", $sbg // "d", $sattr // "");
        my @cells;
        while (length) {
            if (s/^\e\[([0-9;:]*)m//) {
                my @codes = split /[;:]/, ($1 eq "" ? "0" : $1);
                while (@codes) {
                    my $c = shift @codes;
                    if ($c == 0) { ($fg, $bg, $attr) = ("d", "d", "") }
                    elsif ($c == 38 || $c == 48) {
                        my $kind = shift @codes;
                        my $v = $kind == 5 ? shift @codes : join(",", splice(@codes, 0, 3));
                        if ($c == 38) { $fg = $v } else { $bg = $v }
                    }
                    elsif ($c >= 30 && $c <= 37) { $fg = $c - 30 }
                    elsif ($c >= 90 && $c <= 97) { $fg = $c - 90 + 8 }
                    elsif ($c == 39) { $fg = "d" }
                    elsif ($c >= 40 && $c <= 47) { $bg = $c - 40 }
                    elsif ($c >= 100 && $c <= 107) { $bg = $c - 100 + 8 }
                    elsif ($c == 49) { $bg = "d" }
                    elsif ($c == 1) { $attr .= "b" unless $attr =~ /b/ }
                    elsif ($c == 22) { $attr =~ s/b//g }
                    elsif ($c == 5) { $attr .= "k" unless $attr =~ /k/ }
                    elsif ($c == 25) { $attr =~ s/k//g }
                    elsif ($c == 7) { $attr .= "r" unless $attr =~ /r/ }
                    elsif ($c == 27) { $attr =~ s/r//g }
                }
                next;
            }
            s/^\e[^m]*m?// and next;
            s/^(.)//;
            my $ch = $1;
            push @cells, $ch eq " " ? "_$bg" . ($attr =~ /r/ ? "r" : "") : "$ch$fg/$bg$attr";
        }
        ($sfg, $sbg, $sattr) = ($fg, $bg, $attr);
        # tmux leaves out blanks at the end of a row whatever their colour,
        # unless a colour change follows them; they are left out here too.
        pop @cells while @cells && $cells[-1] =~ /^_/;
        print join(" ", @cells), "\n";
    '
    # Where a hidden cursor stands does not show.
    _e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag} #{cursor_x},#{cursor_y}' |
        sed 's/^0 .*/cursor hidden/; s/^1 /cursor at /'
}

# faults_wait_same_screen FILE [SECONDS]: waits until the screen (text,
# colours and cursor) is again what FILE holds; on timeout shows both.
faults_wait_same_screen() {
    local file=$1 seconds=${2:-10} i
    for ((i = 0; i < seconds * 10; i++)); do
        if faults_screen_state | cmp -s - "$file"; then
            return 0
        fi
        sleep 0.1
    done
    faults_screen_state | diff "$file" - | head -20 >&2 || true
    e2e_fail "the screen did not come back as it was${FAULTS_WHAT:+ ($FAULTS_WHAT)}"
}

# faults_helper NAME: the path of a helper program of tests/faults. CTest
# runs the scripts in the tests folder of the build, where the helpers are
# built into faults/; otherwise the helper is built now.
faults_helper() {
    local name=$1
    if [[ -x "$PWD/faults/$name" && "$PWD/faults/$name" -nt "$FAULTS_SOURCE/tests/faults/$name.cpp" ]]; then
        echo "$PWD/faults/$name"
        return 0
    fi
    local built="$E2E_PRIVATE/$name"
    "${CXX:-c++}" -std=c++20 -O1 "$FAULTS_SOURCE/tests/faults/$name.cpp" -o "$built" >&2 ||
        e2e_fail "could not build the helper $name"
    echo "$built"
}

# faults_type_entry TAG N: types one entry on the entry form, its fields as
# faults_book makes them.
faults_type_entry() {
    local tag=$1 n=$2
    faults_answer "INPUT COMPANY NAME: " "CO-$tag-$n"
    faults_answer "INPUT FIRST NAME: " "FIRST-$tag-$n"
    faults_answer "INPUT LAST NAME: " "LAST-$tag-$n"
    faults_answer "INPUT TITLE: " "TITLE-$tag-$n"
    faults_answer "INPUT ADDRESS: " "ADDR-$tag-$n"
    faults_answer "INPUT CITY: " "CITY-$tag-$n"
    faults_answer "INPUT STATE: " "ST"
    faults_answer "INPUT ZIP CODE: " "$((10000 + n))"
    faults_answer "INPUT PHONE NUMBER: " "555-$((1000 + n))"
    faults_answer "INPUT COMMENT: " "NOTE-$tag-$n"
}

# faults_new_book TAG COUNT: starts a new book from the main menu with COUNT
# typed entries and returns to the main menu.
faults_new_book() {
    local tag=$1 count=$2 n
    faults_choose "$FAULTS_NEW"
    e2e_wait_for "DO YOU WANT TO CONTINUE?"
    e2e_type "y"
    for ((n = 1; n <= count; n++)); do
        # Each form is drawn afresh; wait for this one's first prompt only
        # after the previous form's last answer went in.
        faults_type_entry "$tag" "$n"
    done
    faults_answer "INPUT COMPANY NAME: " "."
    e2e_wait_for "YOU HAVE FINISHED ENTERING RECORDS"
    e2e_keys Space
    e2e_wait_for "[ ] QUIT PROGRAM"
}

# faults_resize_cycle WHAT: the terminal shrinks to 20 x 5, the program shows
# its size notice, the terminal grows back to 80 x 25 and the screen (text,
# colours, cursor) must be what it was before; the program is still running.
faults_resize_cycle() {
    local what=$1 before="$E2E_PRIVATE/before-resize" i
    # The screen must have settled before it is kept for comparison.
    local previous=
    for ((i = 0; i < 20; i++)); do
        faults_screen_state >"$before"
        [[ "$(cat "$before")" == "$previous" ]] && break
        previous=$(cat "$before")
        sleep 0.1
    done
    e2e_resize 20 5
    for ((i = 0; i < 100; i++)); do
        e2e_screen | grep -qF "PLEASE ENLARGE" && break
        e2e_exited && e2e_fail "the program ended in a 20 x 5 terminal ($what)"
        sleep 0.1
    done
    e2e_screen | grep -qF "PLEASE ENLARGE" || e2e_fail "no size notice in a 20 x 5 terminal ($what)"
    e2e_resize 80 25
    FAULTS_WHAT=$what faults_wait_same_screen "$before" 10
    e2e_exited && e2e_fail "the program ended after the resize ($what)"
    FAULTS_RESIZES=$((${FAULTS_RESIZES:-0} + 1))
}
