# Sourced by scripts/run (and by the test of it): starts the system through Patchwarden and follows the client that
# this Patchwarden starts, and only that one, whatever other clients of the same install root run (scripts/bench-cpu's,
# or one started by hand).
#
# start_and_follow_client DIST [ARGUMENT...]
#   Runs DIST/Patchwarden with the arguments, as the user's shortcut does. Patchwarden writes the process id of the
#   client it starts into the file named by $TUMBLEKIN_CLIENT_PID_FILE; the client and everything it starts carry
#   that name in their environment, which is how a Renewhand the client started is told from another's. Prints
#   "run: client running (pid N)" and returns once that client, and a Renewhand it started, have ended (1 when no
#   client was started). SIGTERM, SIGINT and SIGHUP end only that client (or that Renewhand). The pid file is a new
#   temporary file, or the one named by $follow_pid_file (made by the caller, who may write its name down first).

# The caller's pause (a read that times out) when it has one, else sleep.
declare -F pause >/dev/null || pause() { sleep "$1"; }

# True while process $1 runs (an ended one that its parent has not reaped yet counts as ended).
alive() {
    local stat
    kill -0 "$1" 2>/dev/null || return 1
    read -r stat <"/proc/$1/stat" 2>/dev/null || return 1
    [[ $stat != *") Z "* ]]
}

# True when process $1 runs the program file $2 and carries this run's pid-file name in its environment.
is_ours() {
    local entry
    [[ /proc/$1/exe -ef $2 ]] || return 1
    local -a environment=()
    mapfile -d '' environment <"/proc/$1/environ" 2>/dev/null || return 1
    for entry in "${environment[@]}"; do
        [[ $entry == "TUMBLEKIN_CLIENT_PID_FILE=$TUMBLEKIN_CLIENT_PID_FILE" ]] && return 0
    done
    return 1
}

start_and_follow_client() {
    local dist=$1
    shift
    local pid_file=${follow_pid_file:-}
    [ -n "$pid_file" ] || pid_file=$(mktemp "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/hearthling-client.XXXXXX") || return 1
    export TUMBLEKIN_CLIENT_PID_FILE=$pid_file
    # Patchwarden copies itself to update.dat, which updates the content, starts the client and waits for "opened".
    # The caller's run lock (scripts/run's) stays with the caller: neither Patchwarden nor the client holds it.
    (
        [ -z "${run_lock_fd:-}" ] || exec {run_lock_fd}>&-
        cd "$dist" && exec ./Patchwarden "$@" <&0
    )
    local client="" i
    # A slow content server is given up within about a minute; the client starts after that.
    for ((i = 0; i < 1200; i++)); do
        [ -s "$pid_file" ] && read -r client <"$pid_file" && [ -n "$client" ] && break
        pause 0.1
    done
    rm -f "$pid_file"
    if [ -z "$client" ]; then
        echo "run: Patchwarden did not start the client" >&2
        return 1
    fi
    echo "run: client running (pid $client)"
    # A signal to this script reaches the client as the end of the session; the servers stop after it.
    trap 'kill -TERM "$client" 2>/dev/null || true' TERM INT HUP
    while alive "$client"; do
        sleep 0.5
    done
    # URL command 27 starts Renewhand and closes the client; Renewhand still needs the servers for its download.
    local renewhand="" entry
    for entry in /proc/[0-9]*; do
        if is_ours "${entry#/proc/}" "$dist/Renewhand"; then
            renewhand=${entry#/proc/}
            break
        fi
    done
    if [ -n "$renewhand" ]; then
        echo "run: Renewhand running (pid $renewhand); the servers stay until it ends"
        trap 'kill -TERM "$renewhand" 2>/dev/null || true' TERM INT HUP
        while alive "$renewhand"; do
            sleep 0.5
        done
    fi
    trap - TERM INT HUP
    return 0
}
