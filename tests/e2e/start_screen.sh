#!/usr/bin/env bash
# Starts korvane in a copy of its run folder under a private Xvfb, takes a screenshot of the
# first screen and checks it: grey background, the header line, the player labels, the
# option panel and, when the pictures are there, a piece on each of the 32 start squares.
# ESC must end the program with status 0. Then the same with every picture removed: the
# texts are still there and the board area stays grey.
# Usage: start_screen.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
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

# Xvfb picks a free display itself and writes its number once it accepts clients (a guessed
# number can collide with another test's server started at the same moment); -noreset keeps it
# from resetting when its last client leaves, when a client that connects just then fails.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(head -n 1 "$work/display")
if [ -z "$n" ]; then echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; fi
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Mean colour of a rectangle as "r g b" in 0..255.
mean() {  # file w h x y
  "$im" "$1" -crop "$2x$3+$4+$5" +repage -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}
# Sum of the channel differences of two "r g b" triples.
distance() {
  set -- $1 $2
  echo $(( (${1}>${4} ? ${1}-${4} : ${4}-${1}) + (${2}>${5} ? ${2}-${5} : ${5}-${2}) + (${3}>${6} ? ${3}-${6} : ${6}-${3}) ))
}
grey="191 191 191"
near_grey() { [ "$(distance "$1" "$grey")" -le 15 ]; }

# Runs korvane in folder $1, leaves the screenshot in $2; checks the exit after ESC.
run_korvane() {
  local folder=$1 shot=$2
  (cd "$folder" && exec "$korvane") >"$work/korvane.log" 2>&1 &
  program=$!
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Korvane$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "no window appeared"; cat "$work/korvane.log"; return 1
  fi
  # The first screen is complete once the option panel stands.
  for _ in $(seq 100); do
    "$importer" -window root "$shot" 2>/dev/null
    ! near_grey "$(mean "$shot" 150 95 800 520)" && near_grey "$(mean "$shot" 40 40 900 300)" && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  local status=""
  for _ in $(seq 100); do
    if ! kill -0 "$program" 2>/dev/null; then wait "$program"; status=$?; break; fi
    sleep 0.1
  done
  program=""
  if [ -z "$status" ]; then fail "ESC did not end korvane"; return 1; fi
  [ "$status" -eq 0 ] || { fail "korvane ended with status $status after ESC"; cat "$work/korvane.log"; }
}

check_texts() {
  local shot=$1 what=$2
  near_grey "$(mean "$shot" 40 40 900 300)" || fail "$what: background at (900, 300) is $(mean "$shot" 40 40 900 300), not grey"
  near_grey "$(mean "$shot" 600 13 40 8)" && fail "$what: no header line at (40, 8)"
  near_grey "$(mean "$shot" 140 95 800 520)" && fail "$what: no option panel at (800, 520)"
  for y in 135 615; do
    set -- $(mean "$shot" 80 16 600 "$y")
    [ "$3" -ge $(( $1 + 8 )) ] || fail "$what: no dark blue label at (600, $y): $*"
  done
}

# Mean colour of each board square, row by row from the top left, one line each.
square_means() {
  "$im" "$1" -crop 512x488+43+144 +repage -filter box -resize '8x8!' -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\2 \1 \3 \4 \5/p' |
    sort -n -k1,1 -k2,2 | awk '{print $3, $4, $5}'
}

# With the pictures of the run folder.
mkdir "$work/run"
cp -r "$run/." "$work/run/"
run_korvane "$work/run" "$work/shot.png" || { echo "0 passed, 1 failed"; exit 1; }
cp "$work/shot.png" "${E2E_SHOT_DIR:-$work}/start-screen.png" 2>/dev/null
check_texts "$work/shot.png" "with pictures"
if [ -e "$run/Board.jpg" ] && [ -e "$run/RookS.bmp" ]; then
  mapfile -t squares < <(square_means "$work/shot.png")
  [ "${#squares[@]}" -eq 64 ] || fail "could not read the board squares"
  for c in 0 1 2 3 4 5 6 7; do
    for r in 0 1 6 7; do
      # Compared with an empty square of the same colour in the same file.
      e=$(( (r + c) % 2 == (2 + c) % 2 ? 2 : 3 ))
      d=$(distance "${squares[r * 8 + c]}" "${squares[e * 8 + c]}")
      [ "$d" -ge 12 ] || fail "no piece on row $r, column $c (distance $d from an empty square)"
    done
  done
  near_grey "${squares[2 * 8]}" && fail "the board picture is missing"
  # White's view: the black rook of a8 top left is darker than the white rook of h1 bottom
  # right, both on light squares.
  set -- ${squares[0]} ${squares[63]}
  [ $(( $1 + $2 + $3 )) -lt $(( $4 + $5 + $6 - 30 )) ] || fail "black is not at the top: a8 ${squares[0]}, h1 ${squares[63]}"
else
  echo "note: the run folder has no pictures; the board check is left out"
fi

# Every picture removed.
mkdir "$work/bare"
cp -r "$run/." "$work/bare/"
rm -f "$work/bare/"*.bmp "$work/bare/"*.jpg
run_korvane "$work/bare" "$work/bare.png" || { echo "0 passed, 1 failed"; exit 1; }
cp "$work/bare.png" "${E2E_SHOT_DIR:-$work}/start-screen-bare.png" 2>/dev/null
check_texts "$work/bare.png" "without pictures"
mapfile -t squares < <(square_means "$work/bare.png")
for i in 18 27 36 45; do
  near_grey "${squares[i]}" || fail "without pictures the board area at square $i is ${squares[i]}, not grey"
done
# The rank digits are drawn even without the board picture.
near_grey "$(mean "$work/bare.png" 16 400 17 170)" && fail "no rank digits at x 19"

if [ "$failures" -eq 0 ]; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "0 passed, 1 failed ($failures checks)"
exit 1
