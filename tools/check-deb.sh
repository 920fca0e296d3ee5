#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it with apt-get as a user would
# (which also installs the libraries and fonts it declares), and checks the installed
# programs: korvane-uci answers "uci", both answer --version, and the desktop entry
# validates; lintian, when installed, reports no error on the package. A package that was not installed before is removed again at the end.
# Usage: tools/check-deb.sh [BUILD_FOLDER]   (default: build; run as root or with sudo)
set -eu
build=$(cd "${1:-build}" && pwd)
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/korvane_*.deb | head -1)
echo "package: $deb"
dpkg-deb -f "$deb" Depends | sed 's/^/depends: /'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
if command -v lintian >/dev/null; then
  checked=0
  lintian --fail-on error "$deb" >"$build/lintian.log" 2>&1 || checked=$?
  grep -v 'running with root privileges' "$build/lintian.log" || true
  [ "$checked" -eq 0 ] || fail "lintian reports errors"
fi

was_installed=""
dpkg -s korvane >/dev/null 2>&1 && was_installed=1
as_root apt-get install -y "$deb" >/dev/null

reply=$(printf 'uci\nquit\n' | /usr/games/korvane-uci)
grep -q '^uciok$' <<<"$reply" || fail "korvane-uci did not answer uciok"
/usr/games/korvane-uci --version | grep -q '^korvane-uci ' || fail "korvane-uci --version"
/usr/games/korvane --version | grep -q '^korvane ' || fail "korvane --version"
[ -e /usr/share/korvane/Board.jpg ] && [ -e /usr/share/korvane/zufzahl.txt ] && [ -e /usr/share/korvane/tests/wac001.epd ] ||
  fail "share/korvane is incomplete"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/korvane.desktop || fail "the desktop entry does not validate"
fi
# The libraries the programs link are all found.
if ldd /usr/games/korvane /usr/games/korvane-uci | grep -q 'not found'; then fail "a library is missing"; fi

[ -n "$was_installed" ] || as_root apt-get remove -y korvane >/dev/null
if [ "$failures" -eq 0 ]; then echo "the package installs and works"; else exit 1; fi
