#!/usr/bin/env bash
# Keys and output in the locale's character set, the bytes recorded as they
# reach the terminal (tmux pipe-pane):
# - UTF-8: typed letters that code page 437 lacks are stored as their
#   transliteration (Ørsted as Orsted, € as EUR); a character with none
#   (Chinese) is refused with the bell and stores nothing. A letter and its
#   combining mark (u and U+0308), in one write or in two, are stored as the
#   letter they make (ü, 0x81 in code page 437).
# - Latin-1 (a locale generated here): é typed as byte 0xE9 is é, and is
#   sent back as 0xE9; the boxes come from the terminal's line drawing set;
#   no byte 0x80-0x9F is sent.
# - The C locale (LANG=C): nothing above ASCII is sent, but what is typed is
#   read as UTF-8: ü and é typed are stored as ü and é; a byte that is no
#   UTF-8 is refused with the bell.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_config_nomodem

RAW="$E2E_PRIVATE/raw.bin"
LOCALES="$E2E_PRIVATE/locale"

# start_recorded ENV...: TELIDX in the pane with the given environment, every
# byte it sends recorded from its first one, at the main menu.
start_recorded() {
    rm -f "$RAW"
    e2e_start 80 25 env "$@" sh -c 'read go; exec "$0"' "$TELIDX_BIN"
    e2e_tmux pipe-pane -o -t "$E2E_SESSION" "cat >>$RAW"
    e2e_keys Enter
    e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
    e2e_keys Space
}

# count_bytes FROM TO: how many recorded bytes lie in [FROM, TO] (hex).
count_bytes() {
    od -An -v -tu1 "$RAW" | tr -s ' ' '\n' | awk -v from=$((16#$1)) -v to=$((16#$2)) \
        'NF && $1 >= from && $1 <= to { n++ } END { print n + 0 }'
}

# first_entry_field N: field N of the first entry of the saved BOOK.FON.
first_entry_field() {
    sed -n "$(($1 + 1))p" "$WORK/BOOK.FON" | tr -d '\r'
}

# new_entry FIELD...: a new book whose first entry has these fields (each
# typed with `send-keys -l`, as hex bytes when it starts with "hex:", or in
# several writes, one for each part between "|", when it starts with
# "split:"), saved as BOOK; back at the main menu.
new_entry() {
    e2e_choose "$E2E_MENU_NEW"
    e2e_wait_for "DO YOU WANT TO CONTINUE?"
    e2e_type "y"
    local field
    for field in "$@"; do
        if [[ "$field" == hex:* ]]; then
            # shellcheck disable=SC2086
            e2e_tmux send-keys -t "$E2E_SESSION" -H ${field#hex:}
        elif [[ "$field" == split:* ]]; then
            local part parts
            IFS='|' read -r -a parts <<<"${field#split:}"
            for part in "${parts[@]}"; do
                e2e_type "$part"
            done
        else
            e2e_type "$field"
        fi
        e2e_keys Enter
    done
    e2e_answer "INPUT COMPANY NAME: " "."
    e2e_wait_for "YOU HAVE FINISHED ENTERING RECORDS"
    e2e_keys Space
    e2e_save BOOK
}

expect_field() {
    [[ "$(first_entry_field "$1")" == "$2" ]] ||
        e2e_fail "field $1 is '$(first_entry_field "$1" | od -c | head -2)' instead of '$2'"
}

# --- UTF-8: transliterated, or refused with the bell ----------------------
start_recorded
e2e_wait_menu
# Fields 7 and 8: Müller with a decomposed ü, its mark in a write of its
# own, then all in one write.
new_entry "Ørsted" "Łukasz" "Gdańsk" "5€" "中文" "“hi”" $'split:Mu|\u0308|ller' $'Mu\u0308ller' "" ""
expect_field 1 "Orsted"
expect_field 2 "Lukasz"
expect_field 3 "Gdansk"
expect_field 4 "5EUR"
expect_field 5 ""
expect_field 6 "hi"  # “hi” types "hi", a quoted item
expect_field 7 $'M\x81ller'
expect_field 8 $'M\x81ller'
(($(count_bytes 07 07) > 0)) || e2e_fail "no bell for the refused Chinese characters"
e2e_quit

# --- Latin-1: letters in Latin-1, boxes from the line drawing set ---------
mkdir -p "$LOCALES"
localedef -i en_US -f ISO-8859-1 "$LOCALES/en_US.ISO-8859-1" >/dev/null 2>&1 ||
    [[ -d "$LOCALES/en_US.ISO-8859-1" ]] ||
    e2e_fail "localedef could not make en_US.ISO-8859-1 (package locales)"
E2E_MARKER="*"
start_recorded LOCPATH="$LOCALES" LC_ALL=en_US.ISO-8859-1
e2e_wait_menu
# é (0xE9) and Ø (0xD8) typed as Latin-1 bytes.
new_entry "hex:43 61 66 e9" "hex:d8 72 73 74 65 64" "" "" "" "" "" "" "" ""
expect_field 1 $'Caf\x82'
expect_field 2 "Orsted"
# The field was echoed in Latin-1.
grep -qaF $'Caf\xe9' "$RAW" || e2e_fail "é was not sent to the terminal as the Latin-1 byte 0xE9"
(($(count_bytes 80 9f) == 0)) || e2e_fail "bytes 0x80-0x9F were sent in the Latin-1 locale"
# The frames are drawn from the line drawing set (SO ... SI with tmux).
e2e_screen_colours | grep -qF $'\x0elqqqq' || e2e_fail "the frames are not from the line drawing set"
e2e_quit
(($(count_bytes 80 9f) == 0)) || e2e_fail "the last screen sent bytes 0x80-0x9F"

# --- The C locale: ASCII shown, UTF-8 read -------------------------------
start_recorded -u LC_ALL -u LC_CTYPE LANG=C
e2e_wait_menu
bells=$(count_bytes 07 07)
new_entry "Müller" "é" "hex:4d fc 6c 6c 65 72" "" "" "" "" "" "" ""
expect_field 1 $'M\x81ller'
expect_field 2 $'\x82'
expect_field 3 "Mller"  # the Latin-1 byte 0xFC is no UTF-8
(($(count_bytes 07 07) > bells)) || e2e_fail "no bell for the byte that is no UTF-8"
(($(count_bytes 80 ff) == 0)) || e2e_fail "bytes above ASCII were sent in the C locale"
e2e_quit

e2e_pass
