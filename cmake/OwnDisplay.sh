#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb whose display number the server picks itself
# (-displayfd), so tests started side by side never race for the same number, and which ends with the command.
# Usage: OwnDisplay.sh "<Xvfb arguments>" <command> [arguments...]
set -u
server_args=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/hl-display-XXXXXX") || exit 1
fifo="$work/display"
mkfifo "$fifo" || exit 1
# shellcheck disable=SC2086 # the server arguments are a list of words
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$fifo" 2>"$work/xvfb.log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
number=
# The server writes its number once it accepts connections; a server that fails closes the pipe unwritten.
read -r -t 30 number <"$fifo"
if [ -z "$number" ]; then
    echo "no X display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
# The server outlives no test: should this script be killed outright, the server ends with it.
(
    while kill -0 $$ 2>/dev/null; do sleep 1; done
    kill "$server" 2>/dev/null
) </dev/null >/dev/null 2>&1 &
export DISPLAY=":$number"
# The server takes every local client; an authority file of its own keeps a cookie file of the caller's
# display out of the way.
: >"$work/Xauthority"
export XAUTHORITY="$work/Xauthority"
"$@"
