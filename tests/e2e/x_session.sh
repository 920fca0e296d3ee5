# Sourced by the end-to-end scripts: the tools they need (exit 77, skipped, when one is
# missing), a private Xvfb, a work folder cleaned up on exit, korvane started in a copy of its
# run folder, and the screenshot readers. Expects $1 = KORVANE, $2 = RUN_FOLDER; the screen is
# XVFB_SCREEN (default 1024x768x24).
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
comparer=$(command -v compare-im6.q16 || command -v compare || true)
if [ -z "$im" ] || [ -z "$importer" ] || [ -z "$comparer" ]; then echo "skipped: ImageMagick is not installed"; exit 77; fi

work=$(mktemp -d)
server=""
program=""
window=""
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
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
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
# Dark pixels (text) in a rectangle: the share of the darkest in 0..100.
ink() {  # file w h x y
  "$im" "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 40% -format '%[fx:int(100*(1-mean)+0.5)]' info:
}
# Mean colour of each board square, row by row from the top left (a8 first in White's view).
square_means() {
  "$im" "$1" -crop 512x488+43+144 +repage -filter box -resize '8x8!' -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\2 \1 \3 \4 \5/p' |
    sort -n -k1,1 -k2,2 | awk '{print $3, $4, $5}'
}
shot() { "$importer" -window root "$1" 2>/dev/null; }

# Whether the 8 x 8 squares of screenshot $1 show the start position as the picture files draw
# it: "Board.jpg" at (10, 109), each piece picture with black transparent at its square (columns
# 64 apart from x 43, rows 61 apart from y 144, one more before the third and the sixth row),
# put together by ImageMagick, which reads the JPEG with libjpeg as the Linux build does. The
# pointer's home on d5, e5, d4 and e4 is left out. Says how far they differ.
start_position_drawn() {
  local names=(Rook Knight Bishop Queen King Bishop Knight Rook) layers=() c r f off mae
  for c in 0 1 2 3 4 5 6 7; do
    for r in 0 1 6 7; do
      case $r in 0) f=${names[c]}S ;; 1) f=PawnS ;; 6) f=PawnW ;; 7) f=${names[c]}W ;; esac
      layers+=("(" "$run/$f.bmp" -transparent black ")" -geometry "+$((43 + 64 * c))+$((144 + 61 * r + (r >= 2) + (r >= 5)))" -composite)
    done
  done
  "$im" -size 1024x768 xc:'rgb(191,191,191)' "$run/Board.jpg" -geometry +10+109 -composite "${layers[@]}" "$work/pictures.png"
  "$im" "$work/pictures.png" -crop 512x488+43+144 +repage -fill gray -draw "rectangle 230,180 330,310" "$work/expected.png"
  "$im" "$1" -crop 512x488+43+144 +repage -fill gray -draw "rectangle 230,180 330,310" "$work/squares.png"
  # Decoders and the 16-bit buffers differ by a few levels; a piece out of place differs by far more.
  off=$("$comparer" -metric AE -fuzz 15% "$work/squares.png" "$work/expected.png" null: 2>&1 | cut -d' ' -f1)
  mae=$("$comparer" -metric MAE "$work/squares.png" "$work/expected.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  echo "the board against its pictures: ${off:-?} pixels off, mean error ${mae:-?}"
  [ "${off:-x}" -le 50 ] 2>/dev/null && awk -v e="${mae:-1}" 'BEGIN { exit !(e < 0.02) }'
}

# Starts korvane in folder $1 (default, or "": a fresh copy of the run folder) with the
# options that follow, and waits for its window; sets program and window.
start_korvane() {
  local folder=${1:-}
  shift || true
  if [ -z "$folder" ]; then
    folder="$work/run"
    mkdir -p "$folder"
    cp -r "$run/." "$folder/"
  fi
  (cd "$folder" && exec "$korvane" "$@") >"$work/korvane.log" 2>&1 &
  program=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Korvane$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { fail "no window appeared"; cat "$work/korvane.log"; return 1; }
}

# ESC must end korvane with status 0.
# Waits up to $1 seconds for the game to run its frames: the time of day stands in the top
# right corner (after the first screen and the clearing of the table, which can take a while
# on a loaded machine). The last screenshot is left in $2.
game_runs() {
  local deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    shot "$2" && near_grey "$(mean "$2" 40 40 900 300)" && ! near_grey "$(mean "$2" 70 14 945 2)" && return 0
    sleep 0.2
  done
  return 1
}

# Waits up to 60 s for the game, leaving that screen in $work/before.png and its squares in
# `before`; ends the script when the game does not start.
wait_for_game() {
  game_runs 60 "$work/before.png" || { fail "the game did not start"; cat "$work/korvane.log"; exit 1; }
  mapfile -t before < <(square_means "$work/before.png")
  [ "${#before[@]}" -eq 64 ] || { fail "could not read the board"; exit 1; }
}

# 1. e2-e4 dragged with the mouse: the e-file is x 270..333 and rank 2 y 478..538, rank 4
# y 356..416 (the pointer's position, whose hot spot lies 30 right and 33 below). The pointer
# is left out of the way of the board squares (it stays on the board's edge).
drag_e2_e4() {
  sleep 0.5
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool mousemove 300 500
  sleep 0.3
  xdotool mousedown 1
  for y in 480 450 420 400 390; do sleep 0.1; xdotool mousemove 300 "$y"; done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
  xdotool mousemove 800 300
}

# Waits up to 40 s for the engine's answer to 1. e2-e4 (it thinks its ten seconds): a black
# piece leaves rows 0 and 1, and the panel shows the move line (480) and the new line (500),
# drawn after the board. The last screenshot is left in $work/after.png, its squares in `after`.
wait_for_answer() {
  local deadline=$((SECONDS + 40)) moved i
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    shot "$work/after.png" || continue
    mapfile -t after < <(square_means "$work/after.png")
    [ "${#after[@]}" -eq 64 ] || continue
    moved=0
    for i in $(seq 0 15); do
      [ "$(distance "${after[i]}" "${before[i]}")" -ge 12 ] && moved=1
    done
    if [ "$moved" -eq 1 ] && [ "$(ink "$work/after.png" 300 16 700 480)" -gt 0 ] &&
      [ "$(ink "$work/after.png" 300 16 700 500)" -gt 0 ]; then return 0; fi
  done
  return 1
}

# Waits up to $1 seconds for the squares $2 and $3 (indexes, a8 = 0) to differ from the first
# screen; the screenshot is $work/after.png and its squares `after`.
squares_changed() {
  local deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    shot "$work/after.png" || continue
    mapfile -t after < <(square_means "$work/after.png")
    [ "${#after[@]}" -eq 64 ] || continue
    [ "$(distance "${after[$2]}" "${before[$2]}")" -ge 12 ] && [ "$(distance "${after[$3]}" "${before[$3]}")" -ge 12 ] && return 0
  done
  return 1
}

# Waits up to 30 s for the menu strip (the header area, 1000 x 95 at (10, 0)) to differ from
# the screenshot $1; the last screenshot is left in $2. Fails when it never opens.
wait_for_menu() {
  local deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ]; do
    if shot "$2" && [ "$(distance "$(mean "$2" 1000 95 10 0)" "$(mean "$1" 1000 95 10 0)")" -ge 6 ]; then
      return 0
    fi
    sleep 0.2
  done
  fail "the menu strip did not open"
  return 1
}

escape_ends_korvane() {
  timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  local status=""
  for _ in $(seq 300); do
    if ! kill -0 "$program" 2>/dev/null; then wait "$program"; status=$?; program=""; break; fi
    sleep 0.1
  done
  # A korvane that did not end stays named, so the cleanup still kills it.
  if [ -z "$status" ]; then fail "ESC did not end korvane"; return 1; fi
  [ "$status" -eq 0 ] || { fail "korvane ended with status $status after ESC"; cat "$work/korvane.log"; }
}

# The closing line CTest's log shows, and the exit status.
finish() {
  if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
  echo "0 passed, 1 failed ($failures checks)"
  exit 1
}
