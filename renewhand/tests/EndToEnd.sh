#!/bin/bash
# End to end under X: a user's install root made by the installer, the client running in it, URL command 27
# starting Renewhand, which finds a newer installer through the jump-link stand-in, fetches it from a local FTP
# server, and starts it on the user's "yes"; the client closes and the installer leaves a working root.
# The wizard is clicked through with xdotool.
# usage: EndToEnd.sh <installer> <dist dir> <source dir>      (needs DISPLAY)
# The installer is packed from the dist dir before the test (the CTest fixture of the test).
set -euo pipefail
installer=$1
dist=$2
source=$3
# shellcheck source=../../testsupport/DisplayWaits.sh
source "$source/testsupport/DisplayWaits.sh"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "EndToEnd: $*" >&2
    for f in "$work"/*.log; do echo "--- $f" >&2; tail -n 20 "$f" >&2; done
    exit 1
}
[ -n "${DISPLAY:-}" ] || fail "no X display"

[ -x "$installer" ] || fail "no installer at $installer"
version=$(basename "$installer" .sh)
version=${version#HearthlingSetup-}
newer=${version%.*}.$((${version##*.} + 1))

# The user's install root, as the installer makes it.
root=$work/root
"$installer" --prefix="$root" >"$work/install.log" || fail "first install failed"

# The local servers: FTP with the newer installer, the jump-link stand-in offering it.
mkdir -p "$work/ftp/installers"
offered=$work/ftp/installers/HearthlingSetup-$newer.sh
cp "$installer" "$offered"
/usr/bin/timeout 300 /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p 0 -d "$work/ftp" >"$work/ftp.log" 2>&1 &
pids+=($!)
mkfifo "$work/jump.in"
/usr/bin/python3 "$source/tools/jumplink-standin/jumplink_standin.py" --offer "$offered" --offer-version "$newer" \
    --offer-info "新版本" --lifetime 300 <"$work/jump.in" >"$work/jump.log" 2>&1 &
pids+=($!)
exec 5>"$work/jump.in"
hl_wait_for 20 grep -q "starting FTP server on 127.0.0.1:" "$work/ftp.log" || fail "no FTP server"
hl_wait_for 20 grep -q "^listening on 127.0.0.1:" "$work/jump.log" || fail "no jump-link stand-in"
ftp_port=$(sed -n 's/.*starting FTP server on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/ftp.log")
jump_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/jump.log")
printf 'local,127.0.0.1,%s,installers,Content,Content,127.0.0.1,%s\n' "$ftp_port" "$ftp_port" >"$root/UpdateServer.txt"

export TUMBLEKIN_RUNTIME_DIR=$work/rt
export TUMBLEKIN_JUMP_SERVER=http://127.0.0.1:$jump_port
marker=$(cat "$dist/Binaries/launch-marker.txt")
(cd "$root/Binaries" && exec ./Hearthling "$marker" NOCONNECT >"$work/client.log" 2>&1) &
client=$!
pids+=($client)
hl_wait_for 120 test -S "$TUMBLEKIN_RUNTIME_DIR/wnd-TumblekinOgreD3D9Wnd.sock" || fail "the client's window never opened"
# The start-up is over once the dialogs held back for after the pet's first frame are made.
hl_wait_for 120 grep -q "the modeless dialogs are made" "$root/Binaries/Ogre.log" || fail "the client's start-up did not end"

"$root/Binaries/tumblekin-url" "tumblekin://doAction/id=27" || fail "the URL did not reach the client"
client_ended() { ! kill -0 "$client" 2>/dev/null; }
hl_wait_for 60 client_ended || fail "the client did not close"

# The wizard: Next on the welcome, Next on the update it found, "yes" in the question.
wizard_shown() { hl_titled_shown 翻滚仔; }
hl_wait_for 60 wizard_shown || fail "no wizard window"
window=$(hl_window_titled 翻滚仔)
click_next() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 359)) $((Y + 327)) click 1
}
# A click that comes too early (a window not yet taking input, a step still checking) is simply repeated.
asked_for_list() { grep -q "^request /93500/" "$work/jump.log"; }
next_asks_for_list() {
    click_next
    hl_wait_for 1 asked_for_list
}
hl_wait_for 30 next_asks_for_list || fail "Renewhand never asked for the version list"
question_shown() { hl_titled_shown 在线升级; }
next_brings_question() {
    question_shown && return
    click_next
    hl_wait_for 1 question_shown
}
hl_wait_for 120 next_brings_question || fail "no question after the download"
box=$(hl_window_titled 在线升级)
# "Yes" is the question's default button: Return on the focused box answers it.
question_gone() { ! question_shown; }
return_answers() {
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    sleep 0.2
    xdotool key Return
    hl_wait_for 2 question_gone
}
hl_wait_for 20 return_answers || true
wizard_gone() { ! wizard_shown; }
hl_wait_for 60 wizard_gone || fail "the wizard stayed open"

cmp -s "$offered" "$root/updateFiles/HearthlingSetup-$newer.sh" || fail "the downloaded installer differs"
# Renewhand and the installer write to the client's output, which they inherit.
hl_wait_for 30 grep -q "Hearthling installed into $root" "$work/client.log" || fail "the installer did not run over the root"
[ -x "$root/Binaries/Hearthling" ] && [ -x "$root/Renewhand" ] || fail "the install root lost its programs"
! ldd "$root/Binaries/Hearthling" | grep -q "not found" || fail "the client misses libraries"
echo "EndToEnd: passed"
