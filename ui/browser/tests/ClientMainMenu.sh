#!/bin/bash
# The assembled client under X: it starts without the web engine; URL action 2 opens the main menu on our own
# menu page from the jump-link stand-in, shown by the web host program; a click on the page's "close" link
# reaches the client as a command and puts the menu away. Prints the client's RSS before any page and with
# the page open (and the web host's and the web engine's helper processes').
# usage: ClientMainMenu.sh <dist dir> <source dir> [screenshot file]      (needs DISPLAY)
set -euo pipefail
dist=$1
source=$2
shot=${3:-}
# shellcheck source=../../../testsupport/DisplayWaits.sh
source "$source/testsupport/DisplayWaits.sh"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # The client and the web host it started may still be writing into the install root while they end: the
    # folder is removed once they let it go (a folder left behind in /tmp does not fail the test).
    hl_wait_for 10 rm -rf "$work" || true
}
trap cleanup EXIT
fail() {
    echo "ClientMainMenu: $*" >&2
    for f in "$work"/*.log; do echo "--- $f" >&2; tail -n 20 "$f" >&2; done
    exit 1
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
[ -n "${DISPLAY:-}" ] || fail "no X display"

mkfifo "$work/jump.in"
/usr/bin/python3 "$source/tools/jumplink-standin/jumplink_standin.py" --port 0 --pages "$dist/Content/pages" \
    --lifetime 300 <"$work/jump.in" >"$work/jump.log" 2>&1 &
pids+=($!)
exec 5>"$work/jump.in"
hl_wait_for 20 grep -q "^listening on 127.0.0.1:" "$work/jump.log" || fail "no jump-link stand-in"
jump=http://127.0.0.1:$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/jump.log")

# The client runs from a copy of the install root: what it writes (settings, logs) stays out of the build.
root=$work/root
mkdir "$root"
for entry in "$dist"/*; do
    case ${entry##*/} in standin | hearthling.cfg) ;; *) cp -a "$entry" "$root/" ;; esac
done
rm -f "$root/Binaries/Ogre.log" "$root/Binaries/ERRORLOG.TXT" "$root/Binaries/CRASH.DMP"

export TUMBLEKIN_RUNTIME_DIR=$work/rt
export TUMBLEKIN_JUMP_SERVER=$jump
marker=$(cat "$root/Binaries/launch-marker.txt")
(cd "$root/Binaries" && exec ./Hearthling "$marker" NOCONNECT >"$work/client.log" 2>&1) &
client=$!
pids+=($client)
hl_wait_for 120 test -S "$TUMBLEKIN_RUNTIME_DIR/wnd-TumblekinOgreD3D9Wnd.sock" || fail "the client's window never opened"
# The start-up is over once the dialogs held back for after the pet's first frame are made.
hl_wait_for 120 grep -q "the modeless dialogs are made" "$root/Binaries/Ogre.log" || fail "the client's start-up did not end"
! grep -q libQt6WebEngineCore "/proc/$client/maps" || fail "the web engine was loaded at start"
before=$(rss_kib "$client")

"$root/Binaries/tumblekin-url" "tumblekin://doAction/id=2&url=$jump/1000/?" || fail "the URL did not reach the client"
menu_shown() { hl_titled_shown "翻滚仔-菜单"; }
hl_wait_for 60 menu_shown || fail "the main menu did not show"
hl_wait_for 30 grep -q "request /1000/" "$work/jump.log" || fail "the menu page was not asked for"
hl_wait_for 30 pgrep -P "$client" -x HearthlingWeb || fail "the web host did not start"
! grep -q libQt6WebEngineCore "/proc/$client/maps" || fail "the web engine was loaded into the client"
after=$(rss_kib "$client")
helpers=0
for pid in $(pgrep -x HearthlingWeb || true) $(pgrep -f QtWebEngineProcess || true); do
    if grep -q "^PPid:.*\b$client\b" "/proc/$pid/status" 2>/dev/null || pstree -p "$client" 2>/dev/null | grep -q "($pid)"; then
        helpers=$((helpers + $(rss_kib "$pid")))
    fi
done
echo "client RSS before any page: $((before / 1024)) MiB; with the main menu open: $((after / 1024)) MiB;" \
    "web helper processes: $((helpers / 1024)) MiB"

window=$(hl_window_titled "翻滚仔-菜单")
[ -z "$shot" ] || import -window root -crop "$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')+$(xdotool getwindowgeometry "$window" | awk -F'[ ,]+' '/Position/ {print $3"+"$4}')" "$shot" || true
# The page's "关闭" link at the foot sends "tumblekin://doAction/id=1": the client hides its menu.
eval "$(xdotool getwindowgeometry --shell "$window")"
# The page may still be rendering on a busy machine: the click is tried again until the menu goes.
menu_gone() { ! menu_shown; }
click_close() {
    xdotool mousemove $((X + 80)) $((Y + 263)) click 1
    hl_wait_for 3 menu_gone
}
hl_wait_for 30 click_close || fail "the page's command did not reach the client"
echo "the page's link reached the client"
