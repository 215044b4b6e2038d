#!/usr/bin/env bash
# Patchwarden's logic lives once in its process: the windows module defines none of what the program defines and
# exports. Inline functions, templates and type information (weak, unique) are left out: each binary that uses
# them carries them, and the loader binds every use to one.
# Usage: logic_once_test.sh <Patchwarden> <libPatchwardenWindows.so>
set -euo pipefail
program=$1
module=$2
defined() { nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort -u; }
both=$(comm -12 <(defined "$program") <(defined "$module"))
if [ -n "$both" ]; then
    echo "defined both in $program and in $module ($(wc -l <<<"$both") symbols), for example:"
    head -20 <<<"$both" | c++filt
    exit 1
fi
echo "no symbol of $module is also defined in $program"
