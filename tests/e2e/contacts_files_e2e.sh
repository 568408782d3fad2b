#!/usr/bin/env bash
# The export and import on real files, devices and pipes, without a
# terminal: outputs that are devices or pipes are written straight and
# their failures named in the C library's words; the book itself is never
# the output; another user's file in a shared sticky folder is left alone; standard input has
# the same cap as a file; a signal during an import leaves none of its
# hidden files and ends it with the signal's status.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
e2e_setup

ERR="$E2E_PRIVATE/err"
OUT="$E2E_PRIVATE/out"
cd "$WORK"
printf 'NOPASSWORD\r\nAcme\r\nKari\r\nNordmann\r\n\r\n\r\nOslo\r\n\r\n0150\r\n+47 22\r\n\r\n' >BOOK.FON

# run STATUS STDOUT-REDIRECT ARGS...: runs telidx, expects the status.
run() {
    local want=$1 target=$2 got
    shift 2
    set +e
    "$TELIDX_BIN" "$@" </dev/null >"$target" 2>"$ERR"
    got=$?
    set -e
    [[ "$got" == "$want" ]] || e2e_fail "telidx $*: status $got instead of $want ($(cat "$ERR"))"
}

expect_err() {
    [[ "$(cat "$ERR")" == "$1" ]] || e2e_fail "standard error: $(cat "$ERR") instead of: $1"
}

# arguments | standard output to | status | standard error
while IFS='|' read -r arguments target status message; do
    read -r -a words <<<"$arguments"
    run "$status" "$target" "${words[@]}"
    expect_err "$message"
done <<'EOF_CASES'
--export-csv=BOOK -o /dev/null|/dev/null|0|
--export-csv=BOOK -o /dev/full|/dev/null|1|telidx: /dev/full: No space left on device
--export-vcard=BOOK|/dev/full|1|telidx: standard output: No space left on device
--export-csv=BOOK -o ./BOOK.FON|/dev/null|1|telidx: ./BOOK.FON: that is the phone book BOOK.FON itself; nothing was written
--export-csv=BOOK -o nowhere/out.csv|/dev/null|1|telidx: nowhere/out.csv: No such file or directory
--import=missing.csv -o NEW|/dev/null|1|telidx: missing.csv: No such file or directory
EOF_CASES
cmp -s BOOK.FON <(printf 'NOPASSWORD\r\nAcme\r\nKari\r\nNordmann\r\n\r\n\r\nOslo\r\n\r\n0150\r\n+47 22\r\n\r\n') ||
    e2e_fail "the book changed"

# /dev/stdout on a pipe is the pipe.
"$TELIDX_BIN" --export-csv=BOOK -o /dev/stdout </dev/null 2>"$ERR" | cat >"$OUT"
grep -q '^Acme,Kari,Nordmann,' "$OUT" || e2e_fail "-o /dev/stdout on a pipe gave: $(cat "$OUT")"

# A name is used exactly as given: report.csv beside REPORT.CSV.
printf 'old' >REPORT.CSV
run 0 /dev/null --export-csv=BOOK -o report.csv
[[ "$(cat REPORT.CSV)" == old ]] || e2e_fail "-o report.csv replaced REPORT.CSV"

# Another user's file in a sticky folder writable by all is not written
# through, root's run included (the kernel's protected_regular rule).
if [[ $(id -u) == 0 ]] && id nobody >/dev/null 2>&1; then
    mkdir -m 1777 shared
    printf 'theirs' >shared/out.csv
    chown nobody shared/out.csv
    run 1 /dev/null --export-csv=BOOK -o shared/out.csv
    expect_err "telidx: shared/out.csv: Permission denied"
    [[ "$(cat shared/out.csv)" == theirs ]] || e2e_fail "another user's file was replaced"
fi

# Standard input stops at the same 64 MiB as a file.
set +e
head -c 70000000 /dev/zero | "$TELIDX_BIN" --import=- -o ZERO 2>"$ERR"
got=$?
set -e
[[ "$got" == 1 ]] || e2e_fail "70 MB on standard input: status $got"
expect_err "telidx: standard input: File too large"

# A signal while the import reads a pipe: its books, already under hidden
# names, are gone, and the status is the signal's. (A job in the
# background of a script ignores SIGINT unless told otherwise.)
hidden_book() { compgen -G '.SIG*' >/dev/null; }
for signal in TERM INT HUP; do
    rm -f feed
    mkfifo feed
    env --default-signal=INT "$TELIDX_BIN" --import=feed -o SIG --split 2>"$ERR" &
    importer=$!
    exec 7>feed
    {
        printf 'Company\r\n'
        seq 1 300000 | sed 's/^/C/;s/$/\r/'
    } >&7
    e2e_wait_until 10 "a hidden book while the pipe is read" hidden_book
    kill -"$signal" "$importer"
    set +e
    wait "$importer"
    got=$?
    set -e
    exec 7>&-
    want=$((128 + $(kill -l "$signal")))
    [[ "$got" == "$want" ]] || e2e_fail "SIG$signal during the import: status $got, not $want"
    leftover=$(compgen -G '.SIG*'; compgen -G 'SIG*') || true
    [[ -z "$leftover" ]] || e2e_fail "SIG$signal during the import left: $leftover"
done

e2e_pass
