#!/usr/bin/env bash
# The Debian package end to end: scripts/package.sh builds it (a MinSizeRel
# build in build-package/ of the source tree, reused from run to run), the
# package is unpacked with dpkg -x into a fresh directory, and the programs
# unpacked there must work: TELCONF writes a PHONE.CFG for no modem, and
# telidx from the unpacked usr/bin starts in tmux on that file, shows its
# title screen and main menu and quits. The package must declare the
# terminfo and libsodium runtime libraries, recommend ncurses-term (the
# terminal descriptions), hold both programs under both names, the manual
# pages and the README, and nothing outside /usr.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

: "${TELIDX_SOURCE:?TELIDX_SOURCE must name the source tree}"
for tool in dpkg dpkg-deb man flock; do
    command -v "$tool" >/dev/null 2>&1 ||
        e2e_fail "$tool is not installed; the package test needs dpkg, dpkg-deb, man (man-db) and flock"
done

e2e_setup

# --- Build ------------------------------------------------------------------
if ! package=$("$TELIDX_SOURCE/scripts/package.sh" 2>"$E2E_PRIVATE/package.log" | tail -n 1); then
    cat "$E2E_PRIVATE/package.log" >&2
    e2e_fail "scripts/package.sh failed"
fi
[[ "$package" == "$TELIDX_SOURCE/build-package/telidx_"*.deb && -f "$package" ]] ||
    e2e_fail "scripts/package.sh named no package in build-package/ (it said: $package)"

# The package's control fields.
[[ "$(dpkg-deb -f "$package" Package)" == telidx ]] || e2e_fail "the package is not named telidx"
depends=$(dpkg-deb -f "$package" Depends)
for library in libtinfo6 libsodium23 libunistring2; do
    [[ ",$depends," =~ [,\ ]$library[\ ,\(] ]] ||
        e2e_fail "the package does not depend on $library (Depends: $depends)"
done
recommends=$(dpkg-deb -f "$package" Recommends)
[[ ",$recommends," =~ [,\ ]ncurses-term[\ ,\(] ]] ||
    e2e_fail "the package does not recommend ncurses-term (Recommends: $recommends)"

# Every path in the package lies under /usr.
if dpkg-deb -c "$package" | awk '{ print $6 }' | grep -v '^\./usr/' | grep -v '^\./$'; then
    e2e_fail "the package holds files outside /usr"
fi

# --- Unpack -----------------------------------------------------------------
root="$E2E_PRIVATE/root"
mkdir "$root"
dpkg -x "$package" "$root"
bin="$root/usr/bin"
for program in telidx telconf; do
    [[ -f "$bin/$program" && -x "$bin/$program" ]] || e2e_fail "usr/bin/$program is missing"
done
for name in TELIDX TELCONF; do
    lower=${name,,}
    [[ -L "$bin/$name" ]] || e2e_fail "usr/bin/$name is missing or not a symbolic link"
    # A relative link, so that it holds wherever the package is unpacked.
    [[ "$(readlink "$bin/$name")" == "$lower" ]] ||
        e2e_fail "usr/bin/$name points to $(readlink "$bin/$name"), not $lower"
done
for page in telidx telconf; do
    manual="$root/usr/share/man/man1/$page.1.gz"
    [[ -f "$manual" ]] || e2e_fail "usr/share/man/man1/$page.1.gz is missing"
    gzip -t "$manual" || e2e_fail "$page.1.gz is not a whole gzip file"
    cmp -s <(gzip -dc "$manual") "$TELIDX_SOURCE/man/$page.1" ||
        e2e_fail "$page.1.gz in the package differs from man/$page.1"
    warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$manual" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || e2e_fail "man --warnings on the packaged $page.1.gz: $warnings"
done
cmp -s "$root/usr/share/doc/telidx/README.md" "$TELIDX_SOURCE/README.md" ||
    e2e_fail "usr/share/doc/telidx/README.md is missing or differs from README.md"

# --- Run the unpacked programs ------------------------------------------------
# TELCONF by its upper-case name, answering that there is no modem.
e2e_start 80 25 "$bin/TELCONF"
e2e_wait_for "DO YOU HAVE A MODEM? "
e2e_type "n"
e2e_keys Enter
e2e_wait_for "YOUR CONFIGURATION INFO HAS BEEN SAVED...."
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "the unpacked TELCONF ended with status $(e2e_exit_status)"
[[ "$(od -An -c "$WORK/PHONE.CFG" | tr -s ' \n' ' ')" == \
    "$(printf 'NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n' | od -An -c | tr -s ' \n' ' ')" ]] ||
    e2e_fail "the unpacked TELCONF did not write three NOMODEM lines"

# telidx from the unpacked usr/bin, on a NOMODEM PHONE.CFG.
e2e_config_nomodem
e2e_start 80 25 "$bin/telidx"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_expect "V2.0"
e2e_keys Space
e2e_wait_menu
e2e_expect "PHONE BOOK PROGRAM"
e2e_keys Down Down Down Down Down Down Down Down Enter
e2e_wait_for "DO YOU REALLY WANT TO QUIT? "
e2e_type "y"
e2e_keys Enter
e2e_wait_exit
[[ "$(e2e_exit_status)" == 0 ]] || e2e_fail "the unpacked telidx ended with status $(e2e_exit_status)"

e2e_pass
