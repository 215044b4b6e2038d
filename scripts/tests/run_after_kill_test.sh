#!/usr/bin/env bash
# A scripts/run killed outright (SIGKILL) leaves its client, Patchwarden's second stage and its three servers running.
# The next run says so: it names each of them by pid, says how to end them, ends with 1 and starts nothing beside
# them; with them ended as it said, the run after it starts the pet. The runs are scripts/run itself in a small install root of its own
# (fake_run_root.sh), whose stand-in client, like the real one, keeps one pet to a runtime folder.
# Usage: run_after_kill_test.sh <source root> <pet-server-standin program>
set -u
source=$1
standin=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/hl-run-after-kill-XXXXXX") || exit 1
# Everything this test started or left behind, ended at its end.
started=()
cleanup() {
    ((${#started[@]})) && kill -KILL "${started[@]}" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$source/testsupport/DisplayWaits.sh"
source "$source/scripts/tests/fake_run_root.sh"

# The processes that run a program of this install root or name its build folder: the client and the servers.
ours() {
    {
        find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$dist/*" 2>/dev/null | cut -d/ -f3
        pgrep -f -- "$build/"
    } | sort -u
}
run_client() { sed -n 's/^run: client running (pid \([0-9]*\)).*/\1/p' "$1"; }

"$root/scripts/run" </dev/null >"$work/first.log" 2>&1 &
first=$!
started+=("$first")
hl_wait_for 90 grep -q "^run: client running (pid " "$work/first.log" || fail "the first run did not start its client"
client=$(run_client "$work/first.log")
{
    kill -KILL "$first"
    wait "$first"
} 2>/dev/null
mapfile -t left < <(ours)
started+=("${left[@]}")
# The client, the second stage and the FTP, jump-link and pet servers outlive the run.
((${#left[@]} == 5)) ||
    fail "expected the client, the second stage and three servers to outlive the killed run, found: ${left[*]}"
[[ " ${left[*]} " == *" $client "* ]] || fail "the client $client did not outlive the run"

status=0
timeout 60 "$root/scripts/run" </dev/null >"$work/second.log" 2>&1 || status=$?
mapfile -t -O "${#started[@]}" started < <(ours)
[ "$status" = 1 ] || fail "the run after the killed one ended with $status, not 1"
grep -q "^run: a run of this install root was killed and left these running:" "$work/second.log" ||
    fail "the run after the killed one did not say what was left"
for what in "$client: Binaries/Hearthling" ": update.dat" ": the FTP content server" ": the jump-link server stand-in" \
    ": the stand-in pet server"; do
    grep -q "^run:   pid [0-9]*$what\$" "$work/second.log" || fail "the run did not name$what"
done
for pid in "${left[@]}"; do
    grep -q "^run:   pid $pid: " "$work/second.log" || fail "the run did not name the survivor $pid"
done
ending=$(sed -n 's/^run: end them first: //p' "$work/second.log")
[ -n "$ending" ] || fail "the run did not say how to end them"
[ "$(ours | sort)" = "$(printf '%s\n' "${left[@]}" | sort)" ] || fail "the run started something beside them"

# Ended as the run said, nothing of the killed run is left, and the next run starts the pet.
bash -c "$ending"
hl_wait_for 30 bash -c "[ -z \"\$(for p in ${left[*]}; do kill -0 \$p 2>/dev/null && echo \$p; done)\" ]" ||
    fail "'$ending' did not end them"
"$root/scripts/run" </dev/null >"$work/third.log" 2>&1 &
third=$!
started+=("$third")
hl_wait_for 90 grep -q "^run: client running (pid " "$work/third.log" || fail "the run after them did not start"
# Its client keeps the pet: it holds the runtime folder's one-pet lock and runs on.
hl_wait_for 10 bash -c "! flock -n '$TUMBLEKIN_RUNTIME_DIR/mutex-stand-in-client.lock' true" &&
    kill -0 "$(run_client "$work/third.log")" || fail "the new client ended at once"
kill -TERM "$third"
hl_wait_for 60 bash -c "! kill -0 $third" || fail "the run did not end on SIGTERM"
echo "PASS"
