# The processes an end-to-end script started in its private tmux server,
# and how they are ended: shared by harness.sh and watchdog.sh, which
# source it. A process is named by its number and the moment it started,
# so that a later process given the same number is never taken for it.

# e2e_process_start PID: when process PID started, in clock ticks since
# boot.
e2e_process_start() {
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
e2e_process_runs() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    local -a fields
    read -r -a fields <<<"${stat##*) }"
    [[ "${fields[0]}" != [ZX] && "${fields[19]}" == "$2" ]]
}

# e2e_server_processes SOCKET: the processes of every pane of the tmux
# server on SOCKET (the shells and all they started), one "PID START" a line.
e2e_server_processes() {
    local queue pid child
    queue=$(tmux -L "$1" list-panes -a -F '#{pane_pid}' 2>/dev/null | tr '\n' ' ')
    while [[ -n "${queue// /}" ]]; do
        queue=${queue# }
        pid=${queue%% *}
        [[ "$queue" == *" "* ]] && queue=${queue#* } || queue=
        echo "$pid $(e2e_process_start "$pid")"
        for child in $(pgrep -P "$pid"); do queue="$queue $child"; done
    done
}

# True when none of the processes listed by e2e_server_processes runs.
e2e_all_ended() {
    local pid start
    while read -r pid start; do
        [[ -n "$pid" ]] && e2e_process_runs "$pid" "$start" && return 1
    done <<<"$1"
    return 0
}

# e2e_end_process_groups LIST: SIGKILL to the process group of every
# process of LIST (as e2e_server_processes gives it) that still runs: each
# pane is a session of its own, and a wrapper such as script(1) starts
# another. The caller's own group is never among them.
e2e_end_process_groups() {
    local pid start stat own group
    local -A groups=()
    own=$(ps -o pgid= -p $$ | tr -d ' ')
    while read -r pid start; do
        [[ -n "$pid" ]] && e2e_process_runs "$pid" "$start" || continue
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        local -a fields
        read -r -a fields <<<"${stat##*) }"
        group=${fields[2]}
        [[ "$group" != "$own" && "$group" -gt 1 ]] && groups[$group]=1
    done <<<"$1"
    for group in "${!groups[@]}"; do
        kill -KILL -- "-$group" 2>/dev/null || true
    done
}
