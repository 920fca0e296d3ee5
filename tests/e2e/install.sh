#!/usr/bin/env bash
# cmake --install into an empty prefix: the programs in bin, their files in share/korvane, a
# desktop entry that desktop-file-validate accepts, the icon and the manual pages. The
# installed korvane-uci answers "uci"; the installed korvane, started under a private Xvfb in
# an empty folder, shows its board from the share folder and writes nothing there.
# Usage: install.sh BUILD_FOLDER. Exits 77 (skipped) when a tool is missing.
build=$1
command -v desktop-file-validate >/dev/null 2>&1 || { echo "skipped: desktop-file-validate is not installed"; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$prefix.log"
set -- "$prefix/bin/korvane" "$prefix/share/korvane"
. "$(dirname "$0")/x_session.sh"
trap 'cleanup; rm -rf "$prefix"' EXIT

for f in bin/korvane bin/korvane-uci share/korvane/Board.jpg share/korvane/KingW.bmp share/korvane/Stback.bmp \
  share/korvane/zufzahl.txt share/korvane/tests/wac001.epd share/korvane/tests/bk24.epd \
  share/applications/korvane.desktop share/icons/hicolor/128x128/apps/korvane.png \
  share/man/man6/korvane.6 share/man/man6/korvane-uci.6; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
desktop-file-validate "$prefix/share/applications/korvane.desktop" || fail "the desktop entry does not validate"
[ "$(head -c 8 "$prefix/share/icons/hicolor/128x128/apps/korvane.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the icon is no PNG"

mkdir "$work/elsewhere"
reply=$(cd "$work/elsewhere" && printf 'uci\nisready\nquit\n' | "$prefix/bin/korvane-uci")
grep -q '^uciok$' <<<"$reply" && grep -q '^readyok$' <<<"$reply" || fail "the installed korvane-uci does not answer: $reply"

# An empty working folder: the pictures come from share/korvane, a piece stands on a8.
start_korvane "$work/elsewhere" || finish
wait_until 60 first_screen "$work/shot.png" || fail "the first screen did not complete"
keep_shot "$work/shot.png" installed.png
mapfile -t squares < <(square_means "$work/shot.png")
[ "${#squares[@]}" -eq 64 ] || fail "could not read the board"
near_grey "${squares[2 * 8]}" && fail "no board picture: the share folder was not read"
[ "$(distance "${squares[0]}" "${squares[16]}")" -ge 12 ] || fail "no piece on a8: ${squares[0]}"
grep -q Hallo "$work/korvane.log" && fail "a file was missing"
escape_ends_korvane
[ -z "$(ls -A "$work/elsewhere")" ] || fail "korvane wrote into its working folder: $(ls -A "$work/elsewhere")"
finish
