#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb whose display number the server picks itself
# (-displayfd), so tests started side by side never race for the same number, and which ends with the command.
# Usage: OwnDisplay.sh "<Xvfb arguments>" <command> [arguments...]
set -u
server_args=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/hl-display-XXXXXX") || exit 1
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
# The server takes every local client; an authority file of its own keeps a cookie file of the caller's
# display out of the way.
: >"$work/Xauthority"
export XAUTHORITY="$work/Xauthority"
# One server, its number in $number once it takes a connection of ours; false (and no server left) otherwise.
number=
start_server() {
    local fifo="$work/display"
    number=
    rm -f "$fifo"
    mkfifo "$fifo" || return 1
    # shellcheck disable=SC2086 # the server arguments are a list of words
    Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$fifo" 2>"$work/xvfb.log" &
    server=$!
    # The server writes its number once it accepts connections; a server that fails closes the pipe unwritten.
    read -r -t 30 number <"$fifo"
    # A number said is not yet a display that takes the test: a connection of ours must be taken first.
    if [ -n "$number" ] && xdpyinfo -display ":$number" >/dev/null 2>>"$work/xvfb.log"; then
        return 0
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=
    number=
    return 1
}
for _ in 1 2 3; do
    start_server && break
done
if [ -z "$number" ]; then
    echo "no X display: Xvfb did not start or took no connection" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
# The server outlives no test: should this script be killed outright, the server ends with it.
(
    while kill -0 $$ 2>/dev/null; do sleep 1; done
    kill "$server" 2>/dev/null
) </dev/null >/dev/null 2>&1 &
export DISPLAY=":$number"
"$@"
