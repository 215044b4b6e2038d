#!/bin/sh
# Hearthling installer: unpacks the install root it carries over a folder, the current one unless
# --prefix=<folder> names another. Files of the user's own (settings, the chosen server) are not in it.
# The options of CMake's shell installers are accepted, so either kind can be started the same way.
set -eu
prefix=$(pwd)
for arg in "$@"; do
    case "$arg" in
    --prefix=*) prefix=${arg#--prefix=} ;;
    --skip-license | --exclude-subdir) ;;
    --help)
        echo "usage: $0 [--prefix=<install root>]"
        exit 0
        ;;
    *)
        echo "$0: unknown option: $arg" >&2
        exit 2
        ;;
    esac
done
if [ -z "$prefix" ]; then
    echo "$0: empty --prefix" >&2
    exit 2
fi
mkdir -p -- "$prefix"
line=$(awk '/^__HEARTHLING_PAYLOAD__$/ { print NR + 1; exit 0 }' "$0")
# tar replaces each file by a new one, so programs still running from the old files go on undisturbed.
tail -n +"$line" -- "$0" | gzip -dc | tar -xf - -C "$prefix" --no-same-owner
echo "Hearthling installed into $prefix"
exit 0
__HEARTHLING_PAYLOAD__
