#!/usr/bin/env bash
# Two scripts/run of one install root side by side: the second says that a run is going and how to stop it, and
# the first keeps its control pipe (it still answers), its server logs and its UpdateServer.txt.
# The runs are scripts/run itself in a small install root of its own: the real stand-in pet server, FTP content
# server and jump-link stand-in, a Patchwarden that starts a stand-in client, and no build.
# Usage: run_twice_test.sh <source root> <pet-server-standin program>
set -u
source=$1
standin=$2
# shellcheck source=../../testsupport/DisplayWaits.sh
source "$source/testsupport/DisplayWaits.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/hl-run-twice-XXXXXX") || exit 1
first=""
first_gone() { ! kill -0 "$first" 2>/dev/null; }
cleanup() {
    if [ -n "$first" ] && ! first_gone; then
        kill -TERM "$first" 2>/dev/null
        hl_wait_for 10 first_gone
        kill -KILL "$first" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/first.log "$work"/second.log "$build"/dist/standin/standin.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

root=$work/root
build=$root/build
mkdir -p "$root/scripts/lib" "$root/tools/jumplink-standin" "$build/dist/Content/pages" "$build/platform/tetherline"
cp "$source/scripts/run" "$root/scripts/run"
cp "$source/scripts/lib/follow-client.sh" "$root/scripts/lib/"
cp "$source/tools/jumplink-standin/jumplink_standin.py" "$root/tools/jumplink-standin/"
ln -s "$standin" "$build/platform/tetherline/pet-server-standin"
for step in install-deps build; do
    printf '#!/bin/sh\necho "%s must not run here" >&2\nexit 1\n' "$step" >"$root/scripts/$step"
    chmod +x "$root/scripts/$step"
done
# Patchwarden publishes nothing ("/a") and otherwise starts a client that waits, as the real one names its pid.
cat >"$build/dist/Patchwarden" <<'PATCHWARDEN'
#!/bin/sh
[ "${1:-}" = /a ] && exit 0
sleep 300 </dev/null >/dev/null 2>&1 &
echo $! >"$TUMBLEKIN_CLIENT_PID_FILE"
PATCHWARDEN
chmod +x "$build/dist/Patchwarden"
printf 'settings\n' >"$build/dist/hearthling.cfg"
# Dependencies and the build count as done: their stamps are newer than every file.
touch -d '+1 hour' "$build/.deps-checked" "$build/.run-built"

export TUMBLEKIN_RUNTIME_DIR=$work/rt XDG_RUNTIME_DIR=$work/rt
mkdir -m 700 "$TUMBLEKIN_RUNTIME_DIR"

"$root/scripts/run" </dev/null >"$work/first.log" 2>&1 &
first=$!
hl_wait_for 90 grep -q "^run: client running (pid " "$work/first.log" || fail "the first run did not start its client"
control=$build/dist/standin/control
[ -p "$control" ] || fail "the first run has no control pipe"
cp "$build/dist/UpdateServer.txt" "$work/UpdateServer.before"
listening=$(grep -c "listening on" "$build/dist/standin/standin.log")

# The second run stops at once, says why and how to stop the first, and changes nothing of it.
status=0
timeout 60 "$root/scripts/run" </dev/null >"$work/second.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the second run ended with $status, not 1"
grep -q "run: a run of this install root is already going (scripts/run, pid $first)" "$work/second.log" ||
    fail "the second run did not say that the first is going"
grep -q "kill $first" "$work/second.log" || fail "the second run did not say how to stop the first"
kill -0 "$first" 2>/dev/null || fail "the first run ended"
[ -p "$control" ] || fail "the second run removed the first's control pipe"
cmp -s "$work/UpdateServer.before" "$build/dist/UpdateServer.txt" || fail "the second run rewrote UpdateServer.txt"
[ "$(grep -c "listening on" "$build/dist/standin/standin.log")" = "$listening" ] ||
    fail "the second run emptied the first's stand-in log"

# The first's pipe still reaches its stand-in.
echo logins >"$control"
hl_wait_for 20 grep -q "^login requests: 0" "$build/dist/standin/standin.log" || fail "the first's control pipe is dead"

# Once the first run ended, the next one may start.
kill -TERM "$first"
hl_wait_for 60 first_gone || fail "the first run did not end on SIGTERM"
wait "$first" 2>/dev/null
first=""
"$root/scripts/run" </dev/null >"$work/third.log" 2>&1 &
first=$!
hl_wait_for 90 grep -q "^run: client running (pid " "$work/third.log" || fail "a run after the first did not start"
echo "PASS"
