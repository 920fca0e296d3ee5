# Sourced by the end-to-end scripts: the tools they need (exit 77, skipped, when one is
# missing), a private Xvfb, a work folder cleaned up on exit, korvane started in a copy of its
# run folder, and the screenshot readers. Expects $1 = KORVANE, $2 = RUN_FOLDER; the screen is
# XVFB_SCREEN (default 1024x768x24). Every wait is bounded in wall-clock time (wait_until).
set -u
korvane=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
run=$2

for tool in Xvfb xdotool xwininfo; do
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
status=""

# Tries the command that follows until it succeeds, for up to $1 seconds of wall-clock time; a
# try that ends after the deadline still counts. A count of tries would be no bound in time: a
# try (a screenshot of a large screen, read back by ImageMagick) takes several times longer on
# a loaded machine. Gives up at once when korvane has ended: its screen no longer changes.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    if [ -n "$program" ] && ! kill -0 "$program" 2>/dev/null; then
      echo "korvane has ended while it was waited for:"
      cat "$work/korvane.log"
      return 1
    fi
    sleep 0.2
  done
}
# Whether korvane has ended; then its exit status is in status and program is cleared.
korvane_ended() {
  kill -0 "$program" 2>/dev/null && return 1
  wait "$program"
  status=$?
  program=""
}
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
wait_until 60 test -s "$work/display"
n=$(head -n 1 "$work/display")
if [ -z "$n" ]; then echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; fi
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Keeps screenshot $1 as $2 in E2E_SHOT_DIR, when that is set, to be looked at after the run.
keep_shot() {
  [ -n "${E2E_SHOT_DIR:-}" ] && [ -e "$1" ] && cp "$1" "$E2E_SHOT_DIR/$2"
  return 0
}
# Ends the script as skipped when the run folder lacks one of the files named.
need_files() {
  local f
  for f in "$@"; do
    [ -e "$run/$f" ] || { echo "skipped: the run folder has no $f"; exit 77; }
  done
}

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
# Where korvane's 1024 x 768 picture stands on the screen, scaled ("x y w h"; empty: the whole
# screen, a 1024 x 768 one). shot takes the picture back to 1024 x 768, so that the readers'
# places apply on any screen; the whole screen is left in $work/screen.png.
view=""
shot() {
  if [ -z "$view" ]; then "$importer" -window root "$1" 2>/dev/null; return; fi
  set -- "$1" $view
  "$importer" -window root "$work/screen.png" 2>/dev/null &&
    "$im" "$work/screen.png" -crop "${4}x${5}+${2}+${3}" +repage -resize '1024x768!' "$1"
}
# Reads korvane's shown window as it stands now: sets window, its size and top-left corner
# (w h x y) and the view of the picture, scaled into it keeping its shape and centred. The
# window is looked up anew each time: setting up the renderer may make SDL create it again, and
# Wine shows it at 1 x 1 before it has its size.
read_window() {
  local id size
  id=$(xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null | tail -1)
  [ -n "$id" ] || return 1
  size=$(xwininfo -id "$id" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {if (w > 1 && h > 1) print w, h, x, y}')
  [ -n "$size" ] || return 1
  window=$id
  read -r w h x y <<<"$size"
  view=$(awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" 'BEGIN {
    s = w / 1024 < h / 768 ? w / 1024 : h / 768; vw = int(1024 * s + 0.5); vh = int(768 * s + 0.5)
    printf "%d %d %d %d", x + int((w - vw) / 2), y + int((h - vh) / 2), vw, vh }')
}
# Whether the window (w h) is smaller than the screen $1 x $2 and has the picture's 4:3 shape.
window_smaller_than() {
  [ "$w" -lt "$1" ] && [ "$h" -lt "$2" ] || fail "the window is not smaller than the screen: ${w}x${h}"
  [ $((w * 768 - h * 1024)) -le 1024 ] && [ $((h * 1024 - w * 768)) -le 1024 ] || fail "the window is ${w}x${h}, not 4:3"
}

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
  # A window found must be this korvane's: the one before has taken its windows down.
  wait_until 30 no_window || fail "a window named Korvane stays after the korvane before"
  (cd "$folder" && exec "$korvane" "$@") >"$work/korvane.log" 2>&1 &
  program=$!
  window=""
  wait_until 90 found_window || { fail "no window appeared"; cat "$work/korvane.log"; return 1; }
}
no_window() { [ -z "$(xdotool search --name '^Korvane$' 2>/dev/null)" ]; }
found_window() {
  window=$(xdotool search --name '^Korvane$' 2>/dev/null | tail -1)
  [ -n "$window" ]
}

# Whether screenshot $1 shows the first screen complete: the option panel stands on the grey.
first_screen() {
  shot "$1" && ! near_grey "$(mean "$1" 150 95 800 520)" && near_grey "$(mean "$1" 40 40 900 300)"
}
# Whether screenshot $1 shows the game running its frames: the time of day stands in the top
# right corner (after the first screen and the clearing of the table). On a screen other than
# 1024 x 768 the picture is read where it stands in the window as it is now.
game_screen() {
  if [ "${XVFB_SCREEN:-1024x768x24}" != 1024x768x24 ]; then read_window || return 1; fi
  shot "$1" && near_grey "$(mean "$1" 40 40 900 300)" && ! near_grey "$(mean "$1" 70 14 945 2)"
}
# Waits up to $1 seconds for the game to run (which can take a while on a loaded machine); the
# last screenshot is left in $2, and kept as failed-$3 when the game does not run.
game_runs() {
  wait_until "$1" game_screen "$2" && return 0
  keep_shot "$2" "failed-${3:-game.png}"
  return 1
}

# Waits up to 90 s for the game, leaving that screen in $work/before.png and its squares in
# `before`; ends the script when the game does not start.
wait_for_game() {
  game_runs 90 "$work/before.png" || { fail "the game did not start"; cat "$work/korvane.log"; exit 1; }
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

# Reads screenshot $1 into `after`, the board's squares; fails when they cannot be read.
read_after() {
  shot "$1" || return 1
  mapfile -t after < <(square_means "$1")
  [ "${#after[@]}" -eq 64 ]
}

# Waits up to 60 s for the engine's answer to 1. e2-e4 (it thinks its ten seconds): a black
# piece leaves rows 0 and 1, and the panel shows the move line (480) and the new line (500),
# drawn after the board. The last screenshot is left in $work/after.png, its squares in `after`.
black_answered() {
  local i
  read_after "$work/after.png" || return 1
  [ "$(ink "$work/after.png" 300 16 700 480)" -gt 0 ] && [ "$(ink "$work/after.png" 300 16 700 500)" -gt 0 ] ||
    return 1
  for i in $(seq 0 15); do
    [ "$(distance "${after[i]}" "${before[i]}")" -ge 12 ] && return 0
  done
  return 1
}
wait_for_answer() { wait_until 60 black_answered; }

# Starts korvane in a fresh run folder with --pgn $1, plays 1. e2-e4 with the mouse and waits
# for the engine's answer (kept as the screenshot $2); fails when there is none.
play_e2_e4() {
  start_korvane "" --pgn "$1" || return 1
  wait_for_game
  drag_e2_e4
  wait_for_answer && { keep_shot "$work/after.png" "$2"; return 0; }
  keep_shot "$work/after.png" "failed-$2"
  fail "no black piece moved within 60 seconds"
  return 1
}

# Waits up to $1 seconds for the squares $2 and $3 (indexes, a8 = 0) to differ from the first
# screen; the screenshot is $work/after.png and its squares `after`.
both_changed() {
  read_after "$work/after.png" &&
    [ "$(distance "${after[$1]}" "${before[$1]}")" -ge 12 ] && [ "$(distance "${after[$2]}" "${before[$2]}")" -ge 12 ]
}
squares_changed() {
  local seconds=$1
  shift
  wait_until "$seconds" both_changed "$@"
}

# Waits up to 30 s for the menu strip (the header area, 1000 x 95 at (10, 0)) to differ from
# the screenshot $1; the last screenshot is left in $2. Fails when it never opens.
header_differs() {  # before now
  shot "$2" && [ "$(distance "$(mean "$2" 1000 95 10 0)" "$(mean "$1" 1000 95 10 0)")" -ge 6 ]
}
wait_for_menu() {
  wait_until 30 header_differs "$1" "$2" && return 0
  keep_shot "$2" failed-menu.png
  fail "the menu strip did not open"
  return 1
}

# ESC must end korvane with status 0.
escape_ends_korvane() {
  # The window as it is now: the renderer may have had SDL create it anew since it was found.
  found_window
  timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  status=""
  # A korvane that did not end stays named, so the cleanup still kills it.
  wait_until 30 korvane_ended || { fail "ESC did not end korvane"; return 1; }
  [ "$status" -eq 0 ] || { fail "korvane ended with status $status after ESC"; cat "$work/korvane.log"; }
}

# The closing line CTest's log shows, and the exit status.
finish() {
  if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
  echo "0 passed, 1 failed ($failures checks)"
  exit 1
}
