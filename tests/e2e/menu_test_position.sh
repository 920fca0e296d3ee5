#!/usr/bin/env bash
# The menu in korvane under a private Xvfb, as a person uses it: the right button opens the
# strip (a screenshot of it is kept), "60Min.Partie" is chosen, "Teststellung laden" clicked and
# wac001 typed with Return. The position must stand on the board (a8 empty, the id at (10, 35))
# and the engine's line must appear under the move list.
# Usage: menu_test_position.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
set -u
korvane=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
run=$2

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
im=""
for c in /usr/bin/convert-im6.q16 /usr/bin/convert /usr/bin/magick; do
  if [ -x "$c" ] && "$c" -version 2>/dev/null | grep -q ImageMagick; then im=$c; break; fi
done
importer=$(command -v import-im6.q16 || command -v import || true)
if [ -z "$im" ] || [ -z "$importer" ]; then echo "skipped: ImageMagick is not installed"; exit 77; fi
if [ ! -e "$run/Menue.bmp" ] || [ ! -e "$run/tests/wac001.epd" ]; then echo "skipped: the run folder has no menu picture or test positions"; exit 77; fi

work=$(mktemp -d)
server=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(head -n 1 "$work/display")
if [ -z "$n" ]; then echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; fi
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
# See start_screen.sh: the X libraries SDL unloads are reported as leaks no suppression matches.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mean() {  # file w h x y -> "r g b"
  "$im" "$1" -crop "$2x$3+$4+$5" +repage -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}
distance() {
  set -- $1 $2
  echo $(( (${1}>${4} ? ${1}-${4} : ${4}-${1}) + (${2}>${5} ? ${2}-${5} : ${5}-${2}) + (${3}>${6} ? ${3}-${6} : ${6}-${3}) ))
}
# Dark pixels (text) in a rectangle: the share of the darkest in 0..100.
ink() {  # file w h x y
  "$im" "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 40% -format '%[fx:int(100*(1-mean)+0.5)]' info:
}
shot() { "$importer" -window root "$1" 2>/dev/null; }
# A key held long enough for a reading of the keyboard to see it.
press() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.15
}
click() {  # x y
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.3
}

mkdir "$work/run"
cp -r "$run/." "$work/run/"
(cd "$work/run" && exec "$korvane") >"$work/korvane.log" 2>&1 &
program=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Korvane$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || { fail "no window appeared"; cat "$work/korvane.log"; exit 1; }
for _ in $(seq 100); do
  shot "$work/first.png"
  [ "$(distance "$(mean "$work/first.png" 150 95 800 520)" "191 191 191")" -gt 15 ] &&
    [ "$(distance "$(mean "$work/first.png" 40 40 900 300)" "191 191 191")" -le 15 ] && break
  sleep 0.1
done
a8_start=$(mean "$work/first.png" 60 55 45 146)
[ "$(ink "$work/first.png" 200 14 10 35)" -eq 0 ] || fail "something stands at (10, 35) before the load"

sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null
# The right button opens the strip; the header line area becomes the menu picture.
xdotool mousemove 300 300; sleep 0.3
xdotool mousedown 3; sleep 0.15; xdotool mouseup 3; sleep 0.8
shot "$work/menu.png"
"$im" "$work/menu.png" -crop 1024x110+0+0 +repage "$work/menu-strip.png"
cp "$work/menu-strip.png" "${E2E_SHOT_DIR:-$work}/menu-strip.png" 2>/dev/null
[ "$(distance "$(mean "$work/menu.png" 1000 95 10 0)" "$(mean "$work/first.png" 1000 95 10 0)")" -ge 6 ] ||
  fail "the menu strip did not open"

click 560 52     # 60Min.Partie (x 530..596, y 49..58): the menu stays open
click 340 20     # Teststellung laden (x 299..387, y 17..26)
sleep 0.5
for k in w a c 0 0 1; do press "$k"; done
press Return

# The engine analyses wac001 at once: its search line stands under the move list.
loaded=""
for _ in $(seq 100); do
  sleep 0.2
  shot "$work/after.png" || continue
  if [ "$(ink "$work/after.png" 200 14 10 35)" -gt 0 ] && [ "$(ink "$work/after.png" 300 18 10 727)" -gt 0 ]; then
    loaded=1; break
  fi
done
cp "$work/after.png" "${E2E_SHOT_DIR:-$work}/menu-wac001.png" 2>/dev/null
[ -n "$loaded" ] || fail "no id at (10, 35) and search line at (10, 727) after typing wac001"
# wac001 has no piece on a8 (the start position's black rook is gone), seen from White's side.
[ "$(distance "$(mean "$work/after.png" 60 55 45 146)" "$a8_start")" -ge 12 ] || fail "a8 still looks as in the start position"
[ "$(ink "$work/after.png" 500 48 10 665)" -gt 0 ] || fail "no move list at (10, 665)"

xdotool key Escape
status=""
for _ in $(seq 100); do
  if ! kill -0 "$program" 2>/dev/null; then wait "$program"; status=$?; break; fi
  sleep 0.1
done
program=""
[ -n "$status" ] || fail "ESC did not end korvane"
[ "${status:-1}" -eq 0 ] || { fail "korvane ended with status $status"; cat "$work/korvane.log"; }

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed ($failures checks)"
exit 1
