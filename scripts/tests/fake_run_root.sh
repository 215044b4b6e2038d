# Sourced by the tests of scripts/run: a small install root of its own in which scripts/run runs as it is, with the
# real stand-in pet server, FTP content server and jump-link stand-in, no dependencies check and no build, and a
# Patchwarden that starts a stand-in client. Like the real client, the stand-in keeps one pet to a runtime folder:
# started while another runs, it ends at once with 255. With $real_dist set, the install root is a copy of that
# laid-out one instead, with the real Patchwarden and client (they need an X display).
# Needs: $source (the source root), $standin (the pet-server-standin program), $work (an empty folder of the test).
# Sets: root, build, dist, and the runtime folder in the environment; defines fail (prints the runs' logs).

root=$work/root
build=$root/build
dist=$build/dist
mkdir -p "$root/scripts/lib" "$root/tools/jumplink-standin" "$dist" "$build/platform/tetherline"
cp "$source/scripts/run" "$root/scripts/run"
cp "$source/scripts/lib/follow-client.sh" "$source/scripts/lib/run-record.sh" "$root/scripts/lib/"
cp "$source/tools/jumplink-standin/jumplink_standin.py" "$root/tools/jumplink-standin/"
ln -s "$standin" "$build/platform/tetherline/pet-server-standin"
for step in install-deps build; do
    printf '#!/bin/sh\necho "%s must not run here" >&2\nexit 1\n' "$step" >"$root/scripts/$step"
    chmod +x "$root/scripts/$step"
done
if [ -n "${real_dist:-}" ]; then
    # Without the stand-in's private folder, the settings and the reports of a run in the original tree.
    for entry in "$real_dist"/*; do
        case ${entry##*/} in standin | hearthling.cfg) continue ;; esac
        cp -a "$entry" "$dist/"
    done
    rm -f "$dist/Binaries/ERRORLOG.TXT" "$dist/Binaries/CRASH.DMP" "$dist/Binaries/"*.dmp "$dist/Binaries/Ogre.log"
else
    mkdir -p "$dist/Content/pages" "$dist/Binaries"
    # The stand-in client is a program of the install root that waits.
    cp "$(command -v sleep)" "$dist/Binaries/Hearthling"
    # Patchwarden publishes nothing ("/a") and otherwise starts the client, which names its pid as the real one does.
    # Its second stage (update.dat, a shell here) stays while the client runs and, like the real one, sees the client's
    # end only at its next look, once a second, and then takes a while to close its windows.
    cp "$(command -v bash)" "$dist/update.dat"
    cat >"$dist/Patchwarden" <<'PATCHWARDEN'
#!/bin/bash
[ "${1:-}" = /a ] && exit 0
cd Binaries
(
    exec 9>>"$TUMBLEKIN_RUNTIME_DIR/mutex-stand-in-client.lock"
    flock -n 9 || exit 255
    exec ./Hearthling 300
) </dev/null >/dev/null 2>&1 &
client=$!
../update.dat -c 'until ! read -r s <"/proc/$0/stat" 2>/dev/null || [[ $s == *") Z "* ]]; do sleep 1; done; sleep 3; exit' \
    "$client" </dev/null >/dev/null 2>&1 &
until [[ /proc/$!/exe -ef ../update.dat ]]; do sleep 0.01; done
echo $client >"$TUMBLEKIN_CLIENT_PID_FILE"
PATCHWARDEN
    chmod +x "$dist/Patchwarden"
fi
printf 'settings\n' >"$dist/hearthling.cfg"
# Dependencies and the build count as done: their stamps are newer than every file.
touch -d '+1 hour' "$build/.deps-checked" "$build/.run-built"

export TUMBLEKIN_RUNTIME_DIR=$work/rt XDG_RUNTIME_DIR=$work/rt
mkdir -m 700 "$TUMBLEKIN_RUNTIME_DIR"

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.log "$build"/dist/standin/standin.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}
