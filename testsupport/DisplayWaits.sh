# The waits and window look-ups of the shell tests that drive programs on the test's X display, the shell's side
# of Wait.h and XWindowTree.h. Sourced: source "<source dir>/testsupport/DisplayWaits.sh".

# hl_wait_for <seconds> <command...>: true as soon as the command succeeds (tried every 0.1 s, its output
# dropped); false when it still fails after the seconds. A busy machine only makes it take longer.
hl_wait_for() {
    local end=$((${EPOCHREALTIME//[.,]/} + $1 * 1000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "${EPOCHREALTIME//[.,]/}" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# hl_windows_titled <title>: the viewable windows with exactly that title, one id a line, the oldest first.
hl_windows_titled() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

# hl_window_titled <title>: the first of them; nothing while there is none.
hl_window_titled() {
    hl_windows_titled "$1" | head -n 1
}

# hl_titled_shown <title>: whether such a window is viewable.
hl_titled_shown() {
    [ -n "$(hl_window_titled "$1")" ]
}

# hl_pet_window: the client's pet window, found by its class; nothing while there is none.
hl_pet_window() {
    xdotool search --classname TumblekinOgreD3D9Wnd 2>/dev/null | head -n 1 || true
}

# hl_windows_of_class <extended regex>: the viewable windows whose WM_CLASS matches, one id a line.
hl_windows_of_class() {
    local w
    for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -qE "$1" && echo "$w"
    done
    true
}

# hl_class_present <class>: whether a window of that class exists, mapped or not (a program's first window).
hl_class_present() {
    [ -n "$(xdotool search --class "$1" 2>/dev/null | head -n 1)" ]
}
