# Sourced by scripts/run (and by the tests of it): what a run of the install root started, written down as it starts
# it, so that the next run can tell what a run that was killed outright (SIGKILL leaves it no time to end its client
# and servers) left running. The record is a file of lines:
#   server PID START ROLE...   a server the run started; START is the process's start time (field 22 of
#                              /proc/PID/stat), so that the pid taken again by another process is not taken for it
#   system PIDFILE             every program of the install root that carries this TUMBLEKIN_CLIENT_PID_FILE in its
#                              environment: the Patchwarden the run started and what it started (the client,
#                              Renewhand)
#
# run_record_server RECORD PID ROLE...   adds a server
# run_record_system RECORD PIDFILE       adds the programs started with that pid file
# run_record_left RECORD DIST            prints "PID WHAT" for each process of the record that still runs

# The start time of process $1 (empty when it does not run, or has ended and waits to be reaped).
run_record_start_time() {
    local stat rest
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
    rest=${stat##*) }
    local -a fields
    read -r -a fields <<<"$rest"
    # After the name come the state (field 3) and the rest; the start time is field 22.
    [ "${fields[0]:-Z}" != Z ] && printf '%s' "${fields[19]:-}"
}

run_record_server() {
    local record=$1 pid=$2
    shift 2
    printf 'server %s %s %s\n' "$pid" "$(run_record_start_time "$pid")" "$*" >>"$record"
}

run_record_system() {
    printf 'system %s\n' "$2" >>"$1"
}

run_record_left() {
    local record=$1 dist kind pid start role entry exe variable
    [ -s "$record" ] || return 0
    # The programs' paths as the kernel tells them, without symbolic links.
    dist=$(cd "$2" 2>/dev/null && pwd -P) || return 0
    local -a pid_files=()
    while read -r kind pid start role; do
        case $kind in
        server)
            [ -n "$start" ] && [ "$(run_record_start_time "$pid")" = "$start" ] && printf '%s %s\n' "$pid" "$role"
            ;;
        system) pid_files+=("$pid") ;;
        esac
    done <"$record"
    ((${#pid_files[@]})) || return 0
    # Only the few processes that carry one of the names are looked at further (a browser the client opened
    # carries it too, but runs no program of the install root).
    local -a environment
    for entry in /proc/[0-9]*; do
        environment=()
        mapfile -d '' environment 2>/dev/null <"$entry/environ" || continue
        for variable in "${environment[@]}"; do
            [[ $variable == TUMBLEKIN_CLIENT_PID_FILE=* ]] || continue
            for pid in "${pid_files[@]}"; do
                [ "$variable" = "TUMBLEKIN_CLIENT_PID_FILE=$pid" ] || continue
                exe=$(readlink "$entry/exe" 2>/dev/null) || continue
                [[ $exe == "$dist"/* ]] && [ -n "$(run_record_start_time "${entry#/proc/}")" ] &&
                    printf '%s %s\n' "${entry#/proc/}" "${exe#"$dist"/}"
            done
            break
        done
    done
}
