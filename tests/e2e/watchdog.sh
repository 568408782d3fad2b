#!/usr/bin/env bash
# The end-to-end harness's watchdog: started by e2e_setup outside the
# script's process tree, it waits (blocked in a read, never polling) for
# the end of a pipe that only the script holds open. The script's own exit
# trap ends what it started; when the script was killed instead (CTest
# kills it with SIGKILL on a timeout, and no trap runs then), its tmux
# server and every process group of its panes are still there, and the
# watchdog ends them, keeps the last screen for the failure's output, and
# removes the script's folders.
#
#   watchdog.sh FIFO SOCKET KEEP FOLDER...
set -u
fifo=$1 socket=$2 keep=$3
shift 3
source "$(dirname "$0")/process_tree.sh"

exec 3<"$fifo"
cat <&3 >/dev/null
exec 3<&-

processes=$(e2e_server_processes "$socket")
if [[ -n "$processes" ]]; then
    mkdir -p "$keep"
    tmux -L "$socket" capture-pane -p -t main >"$keep/screen.txt" 2>/dev/null
    echo "the script ended (killed on a timeout?) with its programs running: the watchdog ended them" \
        >"$keep/watchdog.txt"
    tmux -L "$socket" kill-server >/dev/null 2>&1
    e2e_end_process_groups "$processes"
fi
rm -rf "$@"
