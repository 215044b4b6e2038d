#!/bin/sh
# The installer of the install root: packed from a small laid-out root, unpacked over a user's root whose own
# files (settings, chosen server, downloads) it leaves alone, and unpacked fresh elsewhere.
# usage: InstallerTest.sh <cmake> <source dir>
set -eu
cmake=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "InstallerTest: $*" >&2; exit 1; }

dist=$work/dist
mkdir -p "$dist/Binaries" "$dist/Content/luascripts" "$dist/updateFiles" "$dist/standin"
printf 'new client\n' >"$dist/Binaries/Hearthling"
chmod 755 "$dist/Binaries/Hearthling"
printf 'print(1)\n' >"$dist/Content/luascripts/a.lua"
printf 'list\n' >"$dist/UpdateServerList.txt"
printf 'build settings\n' >"$dist/hearthling.cfg"
printf 'build server\n' >"$dist/UpdateServer.txt"
printf 'partial\n' >"$dist/updateFiles/old.sh"
printf 'secret\n' >"$dist/standin/sample-password"

"$cmake" -DHL_DIST_DIR="$dist" -DHL_INSTALLER_FILE="$work/out/Setup.sh" \
    -DHL_INSTALLER_HEADER="$source/cmake/InstallerHeader.sh" -P "$source/cmake/MakeInstaller.cmake" >/dev/null
[ -x "$work/out/Setup.sh" ] || fail "no executable installer"

# Over an existing install root, with the client still "running" from its old file.
root="$work/user root"
mkdir -p "$root/Binaries"
printf 'old client\n' >"$root/Binaries/Hearthling"
printf 'user settings\n' >"$root/hearthling.cfg"
printf 'user server\n' >"$root/UpdateServer.txt"
exec 4<"$root/Binaries/Hearthling"
"$work/out/Setup.sh" "--prefix=$root" >/dev/null
[ "$(cat "$root/Binaries/Hearthling")" = "new client" ] || fail "client not replaced"
[ -x "$root/Binaries/Hearthling" ] || fail "client lost its execute bit"
[ "$(cat <&4)" = "old client" ] || fail "the running program's file was overwritten in place"
exec 4<&-
[ "$(cat "$root/hearthling.cfg")" = "user settings" ] || fail "user settings overwritten"
[ "$(cat "$root/UpdateServer.txt")" = "user server" ] || fail "user's server overwritten"
[ -f "$root/Content/luascripts/a.lua" ] || fail "content missing"
[ ! -e "$root/updateFiles" ] && [ ! -e "$root/standin" ] || fail "downloads or stand-in files shipped"

# Fresh, from the folder it is started in, with the options of CMake's shell installers.
fresh=$work/fresh
mkdir -p "$fresh"
(cd "$fresh" && "$work/out/Setup.sh" --skip-license --exclude-subdir >/dev/null)
[ -f "$fresh/UpdateServerList.txt" ] && [ -x "$fresh/Binaries/Hearthling" ] || fail "fresh install incomplete"
if "$work/out/Setup.sh" --bogus >/dev/null 2>&1; then fail "unknown option accepted"; fi
echo "InstallerTest: passed"
