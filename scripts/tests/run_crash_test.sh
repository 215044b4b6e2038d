#!/usr/bin/env bash
# The crash road of scripts/run on the assembled system under X: the client a run started fails with SIGSEGV and its
# crash box shows; a second run meanwhile refuses, saying that the first is still going (the box is part of its
# client, not a killed run's leftover); OK on the box ends the first run once the crash report is on its FTP server;
# the run after it starts the pet. The runs are scripts/run itself in a copy of the laid-out install root
# (fake_run_root.sh with the real Patchwarden and client).
# Usage: run_crash_test.sh <source root> <pet-server-standin program> <laid-out install root>      (needs DISPLAY)
set -u
source=$1
standin=$2
real_dist=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/hl-run-crash-XXXXXX") || exit 1
source "$source/testsupport/DisplayWaits.sh"
# The programs of the copy and its servers, whatever the runs left of them, are ended at the end.
ours() {
    {
        find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$dist/*" 2>/dev/null | cut -d/ -f3
        pgrep -f -- "$build/"
    } | sort -u
}
runs=()
cleanup() {
    ((${#runs[@]})) && kill -TERM "${runs[@]}" 2>/dev/null
    local left
    left=$(ours)
    [ -z "$left" ] || kill -KILL $left 2>/dev/null
    hl_wait_for 10 rm -rf "$work"
}
trap cleanup EXIT
source "$source/scripts/tests/fake_run_root.sh"
[ -n "${DISPLAY:-}" ] || fail "no X display"
export ALSOFT_DRIVERS=null QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox XDG_CONFIG_HOME=$work/config \
    XDG_DATA_HOME=$work/data
run_client() { sed -n 's/^run: client running (pid \([0-9]*\)).*/\1/p' "$1"; }
pet_shown() { [ -n "$(hl_pet_window)" ]; }

"$root/scripts/run" </dev/null >"$work/first.log" 2>&1 &
first=$!
runs+=("$first")
# The first run publishes the copy's content before it starts anything.
hl_wait_for 300 grep -q "^run: client running (pid " "$work/first.log" || fail "the first run did not start its client"
client=$(run_client "$work/first.log")
hl_wait_for 120 pet_shown || fail "the first run's pet did not show"

kill -SEGV "$client"
box_shown() { hl_titled_shown 错误; }
hl_wait_for 60 box_shown || fail "no crash box after the client failed"
hl_wait_for 20 grep -q "^run: the client failed and its crash box shows (pid " "$work/first.log" ||
    fail "the first run did not follow the crash box"

# While the box shows, the first run is still going: a second one refuses and names it.
status=0
timeout 60 "$root/scripts/run" </dev/null >"$work/second.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the run while the box shows ended with $status, not 1"
grep -q "run: a run of this install root is already going (scripts/run, pid $first)" "$work/second.log" ||
    fail "the run while the box shows did not name the running one"
kill -0 "$first" 2>/dev/null || fail "the first run ended while its client's crash box showed"

# OK (the box's default button) closes it; the first run ends once the upload has ended, with the report uploaded.
box_gone() { ! box_shown; }
# Each try looks the box up anew and notes where the focus was, for the failure message.
tries=()
return_closes() {
    local box focused
    box=$(hl_window_titled 错误)
    [ -n "$box" ] || return 0
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
    focused=$(xdotool getwindowfocus 2>/dev/null)
    tries+=("box $box, focus $focused ($(xdotool getwindowname "$focused" 2>/dev/null))")
    xdotool key Return
    hl_wait_for 2 box_gone
}
box_program() {
    local pids
    pids=$(pgrep -d, -f -- ' -crashbox$') && ps -o pid=,stat=,wchan=,args= -p "$pids" || echo none
}
hl_wait_for 30 return_closes || fail "Return did not close the crash box. The tries: $(printf '%s; ' "${tries[@]}")" \
    "The boxes shown: $(hl_windows_titled 错误 | tr '\n' ' ')." "The box's program: $(box_program)"
hl_wait_for 120 bash -c "! kill -0 $first 2>/dev/null" || fail "the first run did not end after the box was closed"
uploaded=("$build/ftp-content/uploads/"*.dmp)
[ -f "${uploaded[0]}" ] && cmp -s "${uploaded[0]}" "$dist/Binaries/CRASH.DMP" ||
    fail "the crash report is not on the FTP server: $(ls -A "$build/ftp-content/uploads")"

# The run after it starts the pet.
"$root/scripts/run" </dev/null >"$work/third.log" 2>&1 &
third=$!
runs+=("$third")
started_or_ended() { grep -q "^run: client running (pid " "$work/third.log" || ! kill -0 "$third" 2>/dev/null; }
hl_wait_for 120 started_or_ended
grep -q "^run: client running (pid " "$work/third.log" || fail "the run after the crash did not start"
hl_wait_for 120 pet_shown || fail "the run after the crash did not show the pet"
kill -TERM "$third"
hl_wait_for 60 bash -c "! kill -0 $third 2>/dev/null" || fail "the run after the crash did not end on SIGTERM"
echo "PASS"
