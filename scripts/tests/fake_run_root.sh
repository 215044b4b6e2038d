# Sourced by the tests of scripts/run: a small install root of its own in which scripts/run runs as it is, with the
# real stand-in pet server, FTP content server and jump-link stand-in, no dependencies check and no build, and a
# Patchwarden that starts a stand-in client. Like the real client, the stand-in keeps one pet to a runtime folder:
# started while another runs, it ends at once with 255.
# Needs: $source (the source root), $standin (the pet-server-standin program), $work (an empty folder of the test).
# Sets: root, build, dist, and the runtime folder in the environment; defines fail (prints the runs' logs).

root=$work/root
build=$root/build
dist=$build/dist
mkdir -p "$root/scripts/lib" "$root/tools/jumplink-standin" "$dist/Content/pages" "$dist/Binaries" \
    "$build/platform/tetherline"
cp "$source/scripts/run" "$root/scripts/run"
cp "$source/scripts/lib/follow-client.sh" "$source/scripts/lib/run-record.sh" "$root/scripts/lib/"
cp "$source/tools/jumplink-standin/jumplink_standin.py" "$root/tools/jumplink-standin/"
ln -s "$standin" "$build/platform/tetherline/pet-server-standin"
for step in install-deps build; do
    printf '#!/bin/sh\necho "%s must not run here" >&2\nexit 1\n' "$step" >"$root/scripts/$step"
    chmod +x "$root/scripts/$step"
done
# The stand-in client is a program of the install root that waits.
cp "$(command -v sleep)" "$dist/Binaries/Hearthling"
# Patchwarden publishes nothing ("/a") and otherwise starts the client, which names its pid as the real one does.
cat >"$dist/Patchwarden" <<'PATCHWARDEN'
#!/bin/bash
[ "${1:-}" = /a ] && exit 0
cd Binaries
(
    exec 9>>"$TUMBLEKIN_RUNTIME_DIR/mutex-stand-in-client.lock"
    flock -n 9 || exit 255
    exec ./Hearthling 300
) </dev/null >/dev/null 2>&1 &
echo $! >"$TUMBLEKIN_CLIENT_PID_FILE"
PATCHWARDEN
chmod +x "$dist/Patchwarden"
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
