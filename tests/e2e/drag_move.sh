#!/usr/bin/env bash
# Plays 1. e2-e4 in korvane under a private Xvfb, as a person would with the mouse (xdotool),
# waits for the engine's answer and checks the screenshot: the white pawn stands on e4 and
# not on e2, a black piece has left its start square, and the panel shows the move line.
# Usage: drag_move.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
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
if [ ! -e "$run/Board.jpg" ] || [ ! -e "$run/PawnW.bmp" ]; then echo "skipped: the run folder has no pictures"; exit 77; fi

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
# Mean colour of every board square, row by row from the top left (a8 first in White's view).
square_means() {
  "$im" "$1" -crop 512x488+43+144 +repage -filter box -resize '8x8!' -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\2 \1 \3 \4 \5/p' |
    sort -n -k1,1 -k2,2 | awk '{print $3, $4, $5}'
}
# Dark pixels (text) in a rectangle of the panel: the share of the darkest in 0..100.
ink() {  # file w h x y
  "$im" "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 40% -format '%[fx:int(100*(1-mean)+0.5)]' info:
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
# The game runs its frames once the time of day stands in the top right corner (after the
# first screen and the clearing of the table, which can take a while on a loaded machine).
ready=""
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  "$importer" -window root "$work/before.png" 2>/dev/null
  if [ "$(distance "$(mean "$work/before.png" 40 40 900 300)" "191 191 191")" -le 15 ] &&
     [ "$(distance "$(mean "$work/before.png" 70 14 945 2)" "191 191 191")" -gt 15 ]; then ready=1; break; fi
  sleep 0.2
done
[ -n "$ready" ] || { fail "the game did not start"; cat "$work/korvane.log"; exit 1; }
mapfile -t before < <(square_means "$work/before.png")
[ "${#before[@]}" -eq 64 ] || { fail "could not read the board"; exit 1; }

# e2 and e4: the e-file is x 270..333 and rank 2 y 478..538, rank 4 y 356..416 (the pointer's
# position, whose hot spot lies 30 right and 33 below).
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool mousemove 300 500
sleep 0.3
xdotool mousedown 1
for y in 480 450 420 400 390; do sleep 0.1; xdotool mousemove 300 "$y"; done
sleep 0.3
xdotool mouseup 1
sleep 0.5
xdotool mousemove 800 300  # out of the way of the board squares (the pointer stays on the board's edge)

# The engine answers within its ten seconds; a black piece leaves rows 0 and 1.
answered=""
deadline=$((SECONDS + 40))
while [ $SECONDS -lt $deadline ]; do
  sleep 0.2
  "$importer" -window root "$work/after.png" 2>/dev/null || continue
  mapfile -t after < <(square_means "$work/after.png")
  [ "${#after[@]}" -eq 64 ] || continue
  moved=0
  for i in $(seq 0 15); do
    [ "$(distance "${after[i]}" "${before[i]}")" -ge 12 ] && moved=1
  done
  if [ "$moved" -eq 1 ]; then answered=1; break; fi
done
cp "$work/after.png" "${E2E_SHOT_DIR:-$work}/drag-move.png" 2>/dev/null
[ -n "$answered" ] || fail "no black piece moved within 40 seconds"

# e4 is row 4, column 4; e2 row 6, column 4. A square is compared with its state before.
e4=$((4 * 8 + 4)); e2=$((6 * 8 + 4))
[ "$(distance "${after[e4]}" "${before[e4]}")" -ge 12 ] || fail "no piece on e4: ${after[e4]} (empty: ${before[e4]})"
[ "$(distance "${after[e2]}" "${before[e2]}")" -ge 12 ] || fail "e2 still holds its pawn: ${after[e2]}"
# The pawn on e4 is the white one: lighter than the black pieces of row 1.
set -- ${after[e4]} ${before[12]}
[ $(( $1 + $2 + $3 )) -gt $(( $4 + $5 + $6 )) ] || fail "the piece on e4 is not white"
# The panel: line 1 at y 480 holds "1. e2-e4 ... " and Black's move, line 0 at y 500 "2.".
[ "$(ink "$work/before.png" 300 16 700 480)" -eq 0 ] || fail "the panel was not empty before the move"
[ "$(ink "$work/after.png" 300 16 700 480)" -gt 0 ] || fail "no move line in the panel at (700, 480)"
[ "$(ink "$work/after.png" 300 16 700 500)" -gt 0 ] || fail "no new line in the panel at (700, 500)"

xdotool key Escape
status=""
for _ in $(seq 100); do
  if ! kill -0 "$program" 2>/dev/null; then wait "$program"; status=$?; break; fi
  sleep 0.1
done
program=""
[ -n "$status" ] || fail "ESC did not end korvane"
[ "${status:-1}" -eq 0 ] || fail "korvane ended with status $status"

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed ($failures checks)"
exit 1
