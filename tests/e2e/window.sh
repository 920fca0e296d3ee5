#!/usr/bin/env bash
# korvane on a 1920 x 1200 screen under a private Xvfb: with --window its window is smaller
# than the screen and shows the board scaled; without it the window fills the screen. A
# --pgn file that cannot be written is told once, on standard error and in a message box,
# and the game goes on after the box is closed.
# Usage: window.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
XVFB_SCREEN=1920x1200x24
command -v xwininfo >/dev/null 2>&1 || { echo "skipped: xwininfo is not installed"; exit 77; }
. "$(dirname "$0")/x_session.sh"

# Width, height and top-left corner of korvane's window once it is mapped and sized.
geometry() {
  local g="" p=""
  # A busy machine may take seconds to map and size a 1920 x 1200 window.
  for _ in $(seq 300); do
    g=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    p=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
    [ -n "$g" ] && [ "$g" != "1 1" ] && break
    sleep 0.1
  done
  echo "$g $p"
}

# The game runs once the time of day stands in the top right corner of the 1024 x 768
# picture, which is scaled into the window (w h x y) and centred; ESC is read from then on.
wait_for_clock() {
  local at
  at=$(awk -v w="$1" -v h="$2" -v x="$3" -v y="$4" 'BEGIN {
    s = w / 1024 < h / 768 ? w / 1024 : h / 768; ox = x + (w - 1024 * s) / 2; oy = y + (h - 768 * s) / 2
    printf "%d %d %d %d %d %d", 70 * s, 14 * s, ox + 945 * s, oy + 2 * s, ox + 900 * s, oy + 300 * s }')
  set -- $at
  for _ in $(seq 300); do
    shot "$work/clock.png" && near_grey "$(mean "$work/clock.png" 20 20 "$5" "$6")" &&
      ! near_grey "$(mean "$work/clock.png" "$1" "$2" "$3" "$4")" && return 0
    sleep 0.2
  done
  fail "the game did not start"
}

start_korvane "" --window || finish
read -r w h x y <<<"$(geometry)"
if [ -z "${y:-}" ]; then
  fail "no geometry for the window"
else
  [ "$w" -lt 1920 ] && [ "$h" -lt 1200 ] || fail "the window is not smaller than the screen: ${w}x${h}"
  # The 1024 x 768 picture keeps its shape.
  [ $(( w * 768 - h * 1024 )) -le 1024 ] && [ $(( h * 1024 - w * 768 )) -le 1024 ] || fail "the window is ${w}x${h}, not 4:3"
  # The board shows in it: the empty light square a6 where the 1024 x 768 picture has it, scaled.
  square() { mean "$work/window.png" 16 16 $((x + w * 67 / 1024)) $((y + h * 290 / 768)); }
  for _ in $(seq 300); do
    shot "$work/window.png" && set -- $(square) && [ "$1" -gt 150 ] && [ "$1" -gt "$3" ] && break
    sleep 0.1
  done
  cp "$work/window.png" "${E2E_SHOT_DIR:-$work}/window.png" 2>/dev/null
  set -- $(square)
  [ "$1" -gt 150 ] && [ "$1" -gt "$3" ] || fail "no board square in the window: $*"
  wait_for_clock "$w" "$h" "$x" "$y"
fi
escape_ends_korvane

start_korvane "" || finish
read -r w h x y <<<"$(geometry)"
[ "${w:-0}" -eq 1920 ] && [ "${h:-0}" -eq 1200 ] || fail "without --window the window is ${w:-?}x${h:-?}, not the screen"
wait_for_clock 1920 1200 0 0
escape_ends_korvane

# A folder that does not exist: one message, then the game as usual.
start_korvane "" --window --pgn "$work/no/such/folder/games.pgn" || finish
# SDL's message box, found by its title (xdotool's search does not list it).
error_box() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Error".*/\1/p' | head -1; }
box=""
for _ in $(seq 300); do
  box=$(error_box)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box for the unwritable file"
grep -q "^Error: Cannot keep the games in $work/no/such/folder/games.pgn: No such file or directory$" "$work/korvane.log" ||
  fail "standard error does not name the file and why: $(cat "$work/korvane.log")"
[ "$(grep -c 'Cannot keep the games' "$work/korvane.log")" -eq 1 ] || fail "the message came more than once"
if [ -n "$box" ]; then
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  for _ in $(seq 300); do [ -z "$(error_box)" ] && break; sleep 0.1; done
  [ -n "$(error_box)" ] && fail "Return did not close the message box"
fi
kill -0 "$program" 2>/dev/null || fail "korvane did not go on after the message"
read -r w h x y <<<"$(geometry)"
wait_for_clock "$w" "$h" "$x" "$y"
escape_ends_korvane
[ -e "$work/no" ] && fail "something was created for the unwritable file"
finish
