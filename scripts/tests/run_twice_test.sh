#!/usr/bin/env bash
# Two scripts/run of one install root side by side: the second says that a run is going and how to stop it, and
# the first keeps its control pipe (it still answers), its server logs and its UpdateServer.txt. A run started
# right after the first ended starts the pet.
# The runs are scripts/run itself in a small install root of its own (fake_run_root.sh).
# Usage: run_twice_test.sh <source root> <pet-server-standin program>
set -u
source=$1
standin=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/hl-run-twice-XXXXXX") || exit 1
first=""
cleanup() {
    if [ -n "$first" ] && kill -0 "$first" 2>/dev/null; then
        kill -TERM "$first" 2>/dev/null
        hl_wait_for 10 bash -c "! kill -0 $first"
        kill -KILL "$first" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
source "$source/testsupport/DisplayWaits.sh"
source "$source/scripts/tests/fake_run_root.sh"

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

# Once the first run ended as asked, the next one, started at once, starts the pet: a run that ended is not a killed
# run, although its second stage sees the client's end only a moment after the client.
kill -TERM "$first"
hl_wait_for 60 bash -c "! kill -0 $first 2>/dev/null" || fail "the first run did not end on SIGTERM"
wait "$first" 2>/dev/null
first=""
"$root/scripts/run" </dev/null >"$work/third.log" 2>&1 &
first=$!
started_or_ended() { grep -q "^run: client running (pid " "$work/third.log" || ! kill -0 "$first" 2>/dev/null; }
hl_wait_for 90 started_or_ended
grep -q "^run: client running (pid " "$work/third.log" || fail "a run right after the first did not start"
hl_wait_for 10 bash -c "! flock -n '$TUMBLEKIN_RUNTIME_DIR/mutex-stand-in-client.lock' true" &&
    kill -0 "$(sed -n 's/^run: client running (pid \([0-9]*\)).*/\1/p' "$work/third.log")" ||
    fail "the client of the run right after the first ended at once"
echo "PASS"
