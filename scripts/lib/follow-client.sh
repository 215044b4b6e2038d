# Sourced by scripts/run (and by the test of it): starts the system through Patchwarden and follows the client that
# this Patchwarden starts, and only that one, whatever other clients of the same install root run (scripts/bench-cpu's,
# or one started by hand).
#
# start_and_follow_client DIST [ARGUMENT...]
#   Runs DIST/Patchwarden with the arguments, as the user's shortcut does. Patchwarden writes the process id of the
#   client it starts into the file named by $TUMBLEKIN_CLIENT_PID_FILE; the client and everything it starts carry
#   that name in their environment, which is how a Renewhand the client started is told from another's. Prints
#   "run: client running (pid N)" and returns once that client and what the system started with it have ended
#   (1 when no client was started): a Renewhand the client started, the crash box of a client that failed and the
#   upload of its crash report, and Patchwarden's second stage, which sees the client's end at its next look and is
#   given follow_stage_seconds (10) for it. SIGTERM, SIGINT and SIGHUP end only these. The pid file is a new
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
        pause 0.5
    done
    follow_the_rest "$dist"
    trap - TERM INT HUP
    return 0
}

# The programs of the install root DIST that carry this run's pid-file name, "PID PROGRAM" a line (PROGRAM relative
# to DIST). A process forked by the client that has not yet run its own program still runs the client's.
programs_of_the_run() {
    local dist=$1 entry program
    for entry in /proc/[0-9]*; do
        for program in Binaries/Hearthling Patchwarden update.dat Renewhand; do
            if is_ours "${entry#/proc/}" "$dist/$program"; then
                alive "${entry#/proc/}" && echo "${entry#/proc/} $program"
                break
            fi
        done
    done
}

# Follows, once the client has ended, the rest of what this run's system started, until it has ended: URL command 27
# starts Renewhand and closes the client, and Renewhand still needs the servers for its download; a client that
# failed leaves its crash box and the upload of its report behind, and the upload needs the FTP server. The second
# stage of Patchwarden ends by itself soon after the client; one that is still there after its time is ended.
# What is found is followed through its pids alone, and looked for again once all of it has ended: looking through
# every process costs far more than asking a few whether they still run.
follow_pids=()
follow_the_rest() {
    local dist=$1 stage_end=$((SECONDS + ${follow_stage_seconds:-10})) line pid program still i
    local -A told=()
    local -a running arguments stages clients=()
    trap 'kill -TERM "${follow_pids[@]}" 2>/dev/null || true' TERM INT HUP
    while :; do
        mapfile -t running < <(programs_of_the_run "$dist")
        ((${#running[@]})) || break
        follow_pids=()
        stages=()
        for line in "${running[@]}"; do
            pid=${line%% *}
            program=${line#* }
            follow_pids+=("$pid")
            [ "$program" != update.dat ] || stages+=("$pid")
            [ -z "${told[$pid]:-}" ] || continue
            told[$pid]=1
            case $program in
            Renewhand) echo "run: Renewhand running (pid $pid); the servers stay until it ends" ;;
            Binaries/Hearthling) clients+=("$pid") ;;
            esac
        done
        while :; do
            still=""
            for pid in "${follow_pids[@]}"; do
                alive "$pid" && still=1 && break
            done
            # The crash box is told of once its process runs the box: just forked, it still shows the client's.
            for i in "${!clients[@]}"; do
                alive "${clients[i]}" || { unset 'clients[i]' && continue; }
                arguments=()
                mapfile -d '' arguments <"/proc/${clients[i]}/cmdline" 2>/dev/null || true
                [ "${arguments[*]:1}" = -crashbox ] || continue
                echo "run: the client failed and its crash box shows (pid ${clients[i]}); the servers stay until it" \
                    "is closed and the crash report is uploaded"
                unset 'clients[i]'
            done
            [ -n "$still" ] || break
            if ((${#stages[@]})) && ((SECONDS >= stage_end)); then
                kill -TERM "${stages[@]}" 2>/dev/null || true
            fi
            pause 0.1
        done
    done
    follow_pids=()
}
