#!/usr/bin/env bash
# Renders docs/main-menu.png, the README's picture of the main menu, from the
# real program: TELIDX is built, run in a private tmux server at 80 x 25 in
# an empty directory with a PHONE.CFG for no modem, taken past the title
# screen, and the pane captured with its colours (capture-pane -e) and drawn
# by docs/ansi_to_png.py.
#
#   docs/make_screenshot.sh [OUT.png]
#
# Needs, besides the build: tmux, python3, ImageMagick and fonts-dejavu-core
# (apt-get install imagemagick fonts-dejavu-core). Nothing in the tests uses
# it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/main-menu.png"}
build="$root/build"

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target telidx telconf >/dev/null)

export TELIDX_BIN="$build/src/telidx/telidx" TELCONF_BIN="$build/src/telconf/telconf"
# The end-to-end helpers: a private tmux server and a scratch $WORK, both
# removed when this script ends.
source "$root/tests/e2e/lib.sh"
e2e_setup
e2e_config_nomodem
e2e_start 80 25 "$TELIDX_BIN"
e2e_wait_for "PRESS ANY KEY TO CONTINUE..."
e2e_keys Space
e2e_wait_for "[ ] QUIT PROGRAM"
e2e_wait_for "PHONE BOOK PROGRAM"
sleep 0.5  # the marker is the last thing drawn
e2e_screen_colours >"$E2E_PRIVATE/main-menu.ans"

"$root/docs/ansi_to_png.py" "$E2E_PRIVATE/main-menu.ans" "$out"
echo "$out"
