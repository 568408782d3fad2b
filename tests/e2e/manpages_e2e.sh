#!/usr/bin/env bash
# The manual pages telidx(1) and telconf(1): each is formatted by man with
# every groff warning on, in a UTF-8 and in a plain ASCII locale, and must
# give no warning; each covers the topics a user looks for; and every screen
# text the pages quote is one the programs really show, so that the pages
# and the programs do not drift apart.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
# The checks below compare whole source texts; a trace of them would be far
# larger than useful.
set +x

: "${TELIDX_SOURCE:?TELIDX_SOURCE must name the source tree}"
command -v man >/dev/null 2>&1 ||
    e2e_fail "man is not installed (Debian package man-db); it is needed to check the manual pages"
command -v col >/dev/null 2>&1 || e2e_fail "col is not installed (Debian package bsdextrautils)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/telidx-man.XXXXXX")
e2e_on_exit rm -rf "$scratch"

# render PAGE LOCALE: the page as plain text, one paragraph per line (so
# that no quoted text is broken across lines); warnings go to $scratch/warnings.
render() {
    LC_ALL=$2 MANWIDTH=4000 MAN_KEEP_FORMATTING= man --warnings=all -l "$1" \
        2>"$scratch/warnings" | col -b
}

# The source text of both programs, with adjacent string literals joined
# ("ABC " "DEF" becomes "ABC DEF"), for looking up quoted screen texts.
program_texts=$(find "$TELIDX_SOURCE/src" \( -name '*.cpp' -o -name '*.h' \) -exec cat {} + |
    tr '\n' ' ' | sed 's/"[[:space:]]*"//g')
[[ -n "$program_texts" ]] || e2e_fail "no program sources under $TELIDX_SOURCE/src"

# Quoted texts in the pages that are not the programs' own.
not_program_text() {
    case "$1" in
        "Enable the menu accelerator key (F10 by default)") return 0 ;;  # GNOME Terminal's option
        "Smith, Jones") return 0 ;;                                       # an example of typing
    esac
    return 1
}

# True when the programs show TEXT. A text quoted with " ..." stands for the
# pieces around the dots with something the program fills in between; a
# question in the question form ("...? ") may be built from its words and
# the "? " that line input adds, and "LINE 1 ? " from its words and a number.
program_shows() {
    local text=$1
    if [[ "$text" == *" ..."* ]]; then
        local piece rest=$text
        while [[ -n "$rest" ]]; do
            piece=${rest%%" ..."*}
            [[ "$piece" == "$rest" ]] && rest="" || rest=${rest#*" ..."}
            piece=${piece# }
            piece=${piece% }
            [[ -z "$piece" || "$program_texts" == *"$piece"* ]] || return 1
        done
        return 0
    fi
    [[ "$program_texts" == *"$text"* ]] && return 0
    [[ "$text" == *"? " && "$program_texts" == *"${text%\? }"* ]] && return 0
    if [[ "$text" =~ ^(.*)\ [0-9]+\ \?\ $ ]]; then
        [[ "$program_texts" == *"${BASH_REMATCH[1]}"* ]] && return 0
    fi
    return 1
}

# check_page PAGE TOPIC...: formats PAGE and checks it; each TOPIC must
# appear in its text.
check_page() {
    local page=$1
    shift
    [[ -f "$page" ]] || e2e_fail "missing manual page $page"
    local locale text
    for locale in C.UTF-8 C; do
        text=$(render "$page" "$locale") || e2e_fail "man could not format $page in $locale"
        if [[ -s "$scratch/warnings" ]]; then
            cat "$scratch/warnings" >&2
            e2e_fail "man --warnings reports problems in $page ($locale)"
        fi
        [[ $(wc -l <<<"$text") -gt 50 ]] || e2e_fail "$page formats to almost nothing in $locale"
    done
    # ASCII output, so that quotes and hyphens come out as typed.
    text=$(render "$page" C)

    local topic
    for topic in "$@"; do
        grep -qF -- "$topic" <<<"$text" || e2e_fail "$page does not mention: $topic"
    done

    local quoted count=0
    while IFS= read -r quoted; do
        quoted=${quoted#\"}
        quoted=${quoted%\"}
        not_program_text "$quoted" && continue
        program_shows "$quoted" || e2e_fail "$page quotes \"$quoted\", which the programs never show"
        count=$((count + 1))
    done < <(grep -o '"[^"]*"' <<<"$text" | sort -u)
    ((count > 0)) || e2e_fail "$page quotes no screen text at all"
    echo "$page: no warnings, ${#@} topics, $count screen texts found in the programs"
}

check_page "$TELIDX_SOURCE/man/telidx.1" \
    "NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "FILES" "EXIT STATUS" "SEE ALSO" \
    "telidx [--help | --version]" "--help" "--version" "status 2" "128+n" \
    "PHONE.CFG" "NAME.FON" "NAME.MAC" "NOPASSWORD" "ATDT" "ATDP" "NOMODEM" \
    "Up, Down" "Enter" "Caps Lock and Num Lock" "F1" "F10" "Esc" "Space" "S or s" \
    "type / alone" "Type . (a full stop alone) at the company prompt" \
    "COM1" "COM2" "/dev/ttyS0" "/dev/ttyS1" "/dev/ttyUSB0:9600" "after the last colon" \
    "/var/lock" "LPT1" "LPT2" "/dev/lp0" "/dev/lp1" "lp(1)" \
    "plain text" "Argon2id" "does not encrypt" \
    "without regard to letter case" "8.3" "atomically" \
    "SIGTERM or SIGHUP" "SAVEDnnn.FON" "80 columns by 25 rows" \
    "GNOME Terminal" "xfce4-terminal" "KDE Konsole" "telconf(1)" \
    "telidx --export-vcard=BOOK [--vcard-version=3.0] [-o FILE]" \
    "telidx --export-csv=BOOK [-o FILE]" \
    "telidx --import=FILE -o NAME.FON [--password] [--split]" \
    "RFC 6350" "RFC 4180" "-o, --output=FILE" "NAME1.FON" "without echo" \
    "telidx --export-csv=FRIENDS.FON -o friends.csv" "telidx --import=contacts.vcf -o MOBILE" \
    "&D2" "no hang-up command" "ITU E.161" "TIOCEXCL" "NO DIALTONE" "stale"

check_page "$TELIDX_SOURCE/man/telconf.1" \
    "NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "FILES" "EXIT STATUS" "SEE ALSO" \
    "telconf [--help | --version]" "--help" "--version" "status 2" "128+n" \
    "PHONE.CFG" "COM1" "COM2" "/dev/ttyS0" "/dev/ttyS1" "ATDT" "ATDP" "NOMODEM" \
    "carriage return and line feed" "/dev/ttyUSB0:9600" "Esc" "telidx(1)" \
    "telconf --no-modem" "--port=DEVICE" "--speed=N" "--tone" "--pulse" "--init=STRING" \
    "/dev/ttyACM0"

e2e_pass
