#!/usr/bin/env bash
# The assembled client under the test's X display, with openbox, a compositor and a real tray host (trayer):
# a right click on the pet opens the pet menu at the cursor; the tray icon docks; its menu's exit command,
# answered in the exit dialog, reaches the client, which then ends. Usage: client_menus_test.sh DIST_DIR [SCREENSHOT_DIR]
set -uo pipefail
dist=$1
shots=${2:-}
# shellcheck source=../../../testsupport/DisplayWaits.sh
source "$(dirname "$0")/../../../testsupport/DisplayWaits.sh"
for tool in trayer xdotool openbox xcompmgr; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no display"; exit 77; }
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
xcompmgr >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype request --height 32 --transparent false --tint 0x404040 \
    --SetDockType true >/dev/null 2>&1 & pids+=($!)
hl_wait_for 10 hl_class_present trayer || fail "no tray host"

# The client runs from a copy of the install root: what it writes (settings, logs) stays out of the build.
root=$work/root
mkdir "$root"
for entry in "$dist"/*; do
    case ${entry##*/} in standin | hearthling.cfg) ;; *) cp -a "$entry" "$root/" ;; esac
done
rm -f "$root/Binaries/Ogre.log" "$root/Binaries/ERRORLOG.TXT" "$root/Binaries/CRASH.DMP"

export TUMBLEKIN_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p "$HOME"
marker=$(cat "$root/Binaries/launch-marker.txt")
(cd "$root/Binaries" && exec ./Hearthling "$marker" NOCONNECT >"$work/client.log" 2>&1) & client=$!
pids+=($client)
pet_up() { [ -n "$(hl_pet_window)" ]; }
hl_wait_for 60 pet_up || fail "no pet window"
# The start-up is over once the dialogs held back for after the pet's first frame are made.
hl_wait_for 60 grep -q "the modeless dialogs are made" "$root/Binaries/Ogre.log" || fail "the client's start-up did not end"
pet=$(hl_pet_window)
client_windows() { # visible windows of the client other than the pet window
    for w in $(hl_windows_of_class 'Hearthling|TumblekinOgreD3D9Wnd'); do
        [ "$w" = "$pet" ] || echo "$w"
    done
}
tray_icon() { # the client's icon docked in the tray: its only small window
    for w in $(client_windows); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -le 48 ] && echo "$w"
    done
}
icon_docked() { [ -n "$(tray_icon)" ]; }
hl_wait_for 30 icon_docked || fail "no icon in the tray"

# The menus are popups, which the window manager does not frame (override-redirect). The client's other
# windows do not count: the shortcut bar comes up under the pet as soon as the cursor moves over it, and on a
# loaded machine it can show after the click, beside the menu.
is_popup() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: *yes'; }
popup_windows() {
    for w in $(client_windows); do
        is_popup "$w" && echo "$w"
    done
}
before=$(popup_windows)
new_window() { popup_windows | grep -vxF "$before" | tail -1; }
# The popups of the other programs (the desktop's menu of the window manager, say), for telling a click that went
# through the pet window from one that nothing answered.
others_before=$(xdotool search --onlyvisible --name "" 2>/dev/null)
others_popup() {
    local w
    for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
        grep -qxF "$w" <<<"$others_before" && continue
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -qE 'Hearthling|TumblekinOgreD3D9Wnd' && continue
        is_popup "$w" && echo "$w"
    done
    true
}
menu_shown() { [ -n "$(new_window)" ]; }
menu_gone() { [ -z "$(new_window)" ]; }

# A point on the pet's body, looked up just before each click, as the pet moves: cx, cy. The client's other
# windows (the shortcut bar comes up under the pet as the cursor moves over it) are not the pet's body: they are
# painted over with the desktop's colour before the body is looked for.
find_point() {
    local covers=() px="" py=""
    for w in $(client_windows); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -gt 48 ] && covers+=(-draw "rectangle $X,$Y $((X + WIDTH)),$((Y + HEIGHT))")
    done
    eval "$(xdotool getwindowgeometry --shell "$pet")"
    import -window root "$work/screen.png"
    bg=$(convert "$work/screen.png" -format "%[pixel:p{0,0}]" info:)
    read -r px py < <(convert "$work/screen.png" -fill "$bg" "${covers[@]}" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" \
        +repage -fuzz 8% -fill black -opaque "$bg" -fill white +opaque black -morphology Erode Disk:5 txt:- |
        awk -F"[,: ]+" '/#FFFFFF/ { n++; sx += $1; sy += $2; x[n] = $1; y[n] = $2 }
            END { if (n) { cx = sx / n; cy = sy / n; for (i = 1; i <= n; i++) { d = (x[i] - cx) ^ 2 + (y[i] - cy) ^ 2;
                  if (best == "" || d < best) { best = d; b = i } } print x[b], y[b] } }')
    [ -n "$px" ] || return 1
    cx=$((X + px)) cy=$((Y + py))
}
# The menu is mapped before the toolkit has given it its final size and place: on a loaded machine its
# first geometry can be read before that.
menu_at_cursor() {
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    [ "$X" -le $((cx + 3)) ] && [ "$((X + WIDTH))" -ge $((cx - 3)) ] && [ "$Y" -le $((cy + 3)) ] &&
        [ "$((Y + HEIGHT))" -ge $((cy - 3)) ]
}

# Whether the pet's body still shows at cx, cy (not the desktop's colour found by find_point).
on_pet_now() {
    import -window root -crop "1x1+$cx+$cy" +repage "$work/point.png" &&
        [ "$(convert "$work/point.png" -fuzz 8% -fill '#FF00FF' -opaque "$bg" -format '%[hex:p{0,0}]' info:)" != FF00FF ]
}

# Right clicks on the pet, a fixed number of them: each opens the pet menu at the cursor. The pet moves: a click
# is made where its body shows just before, and counts when the body still shows there just after; a click the
# pet walked away from meanwhile is made again elsewhere (a few times at most). Of the clicks that reached the
# pet, one may still have missed it by a hair; a menu that loses clicks misses more. On a busy machine the menu
# takes seconds to come (about 4 s at a load of 23 on 8 cores), so the wait for it is long.
clicks=6
missed=()
landed=0
for attempt in $(seq $((clicks + 6))); do
    [ "$landed" -lt "$clicks" ] || break
    hl_wait_for 20 find_point || fail "no body of the pet to click on"
    on_pet_now || continue
    xdotool mousemove "$cx" "$cy" click 3
    on_pet_now && landed=$((landed + 1)) || uncertain=1
    if ! hl_wait_for 30 menu_shown; then
        [ -n "$(others_popup)" ] && through=" (through to the desktop)" || through=" (nothing came)"
        [ -n "${uncertain:-}" ] || missed+=("$cx,$cy$through")
        unset uncertain
        xdotool key Escape # the desktop's menu, when the pet had moved away
        sleep 0.2
        continue
    fi
    [ -n "${uncertain:-}" ] && landed=$((landed + 1))
    unset uncertain
    menu=$(new_window)
    hl_wait_for 5 menu_at_cursor || { menu_at_cursor; fail "pet menu at $X,$Y ${WIDTH}x$HEIGHT, not at the cursor $cx,$cy"; }
    [ -n "$shots" ] && [ "$landed" -eq 1 ] && import -window root "$shots/tray-pet-menu.png"
    xdotool key Escape
    hl_wait_for 10 menu_gone || fail "the pet menu stayed after Escape"
done
[ "$landed" -ge "$clicks" ] || fail "only $landed right clicks reached the pet, which kept walking away"
echo "pet menu on $((landed - ${#missed[@]})) of $landed right clicks on the pet${missed[*]:+; missed at ${missed[*]}}"
[ "${#missed[@]}" -le 1 ] || {
    tail -20 "$work/client.log"
    fail "the pet menu did not open on ${#missed[@]} of $landed right clicks on the pet (missed at ${missed[*]})"
}

# The tray icon: its menu from a right click, then the last item (exit) by keyboard.
icon=$(tray_icon | tail -1)
[ -n "$icon" ] || fail "no icon in the tray"
before=$(popup_windows)
xdotool mousemove --window "$icon" 11 11 click 3
hl_wait_for 10 menu_shown || fail "no tray menu"
[ -n "$shots" ] && import -window root "$shots/tray-client-menu.png"
xdotool key Up Return
# The exit command asks the exit question first: its OK button ends the client.
exit_question() { # the client's window of the exit dialog's size
    for w in $(client_windows); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -eq 330 ] && [ "$HEIGHT" -eq 173 ] && echo "$w" && return
    done
}
question_shown() { [ -n "$(exit_question)" ]; }
if hl_wait_for 10 question_shown; then
    eval "$(xdotool getwindowgeometry --shell "$(exit_question)")"
    xdotool mousemove $((X + 104)) $((Y + 145)) click 1
fi
client_ended() { ! kill -0 "$client" 2>/dev/null; }
hl_wait_for 30 client_ended || fail "the exit command did not end the client"
wait "$client"; status=$?
[ "$status" -eq 0 ] || fail "client ended with $status: $(tail -5 "$work/client.log")"
echo PASS
