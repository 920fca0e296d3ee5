#!/usr/bin/env bash
# The Debian package as Debian's checker sees it: built from the build folder with CPack (into
# a folder of its own) and checked by lintian, which must report no error.
# Usage: lintian.sh BUILD_FOLDER   (skipped, status 77, without lintian)
set -u
build=$1
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/packages.txt)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/korvane_*.deb)
# Errors end the check; warnings are shown.
status=0
lintian --tag-display-limit 0 --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log"
if [ "$status" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed (lintian status $status)"
exit 1
