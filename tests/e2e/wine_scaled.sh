#!/usr/bin/env bash
# korvane.exe under Wine on a 1600 x 1000 screen: full screen shows the 1024 x 768 picture
# scaled to 1333 x 1000, centred between black bars, and the mouse is read in the picture's own
# pixels: a drag of e2-e4 at the scaled places is played. Then --window with a --pgn file that
# cannot be written: a window smaller than the screen; the problem told on standard error, and
# where it is told in a message box (Windows' own), the box stands over the first screen as
# drawn and Return closes it; then the game runs. ESC ends each with status 0.
# Usage: wine_scaled.sh KORVANE_EXE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
XVFB_SCREEN=1600x1000x24
. "$(dirname "$0")/x_session.sh"
need_files Board.jpg PawnW.bmp
. "$(dirname "$0")/wine_session.sh"

# The screen point of a picture pixel, where the picture stands (the session's view, read from
# the window with each screenshot, which shot takes back to 1024 x 768).
at() {
  set -- "$1" "$2" $view
  echo $(($3 + ($1 * $5 + 512) / 1024)) $(($4 + ($2 * $6 + 384) / 768))
}

start_korvane || finish
wait_for_game
keep_shot "$work/screen.png" wine-scaled.png
[ "$w $h $x $y" = "1600 1000 0 0" ] || fail "full screen is a window ${w}x${h}+${x}+${y}, not the screen"
[ "$view" = "133 0 1333 1000" ] || fail "the picture does not stand at 1333 x 1000 in the middle: $view"
bars=$("$im" "$work/screen.png" -crop "133x1000+0+0" +repage -format '%[fx:int(255*maxima)]' info:)
[ "$bars" -le 8 ] || fail "the bar beside the picture is not black: brightest $bars"
right=$("$im" "$work/screen.png" -crop "130x1000+$((133 + 1333 + 3))+0" +repage -format '%[fx:int(255*maxima)]' info:)
[ "$right" -le 8 ] || fail "the bar right of the picture is not black: brightest $right"

timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
read -r px y0 <<<"$(at 300 500)"
xdotool mousemove "$px" "$y0"
sleep 0.3
xdotool mousedown 1
for py in 480 450 420 400; do
  sleep 0.1
  read -r px y1 <<<"$(at 300 "$py")"
  xdotool mousemove "$px" "$y1"
done
sleep 0.3
xdotool mouseup 1
e4=$((4 * 8 + 4)) e2=$((6 * 8 + 4))
squares_changed 20 "$e2" "$e4" || fail "the scaled drag e2-e4 was not played: e2 ${after[e2]:-?}, e4 ${after[e4]:-?}"
escape_ends_korvane

# --window: smaller than the screen, the picture's shape kept.
bad="Z:$work/no/such/folder/games.pgn"
start_korvane "" --window --pgn "$bad" || finish
# A message box, where the file's problem is told in one, stops the game until it is closed:
# whichever comes first, the box or the running game, is waited for.
box=""
box_or_game() {
  box=$(xdotool search --name '^Error$' 2>/dev/null | head -1)
  [ -n "$box" ] || game_screen "$work/window.png"
}
no_box() { [ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ]; }
wait_until 90 box_or_game
if [ -n "$box" ]; then
  sleep 0.5
  wait_until 30 read_window && shot "$work/box.png"
  keep_shot "$work/screen.png" wine-box.png
  # The first screen under it: the engine's dark blue label at (600, 135).
  set -- $(mean "$work/box.png" 80 16 600 135)
  [ "$3" -ge $(($1 + 8)) ] || fail "the screen under the message box is not the first screen: label area $*"
  timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  wait_until 30 no_box || fail "Return did not close the message box"
fi
tr -d '\r' <"$work/korvane.log" | grep -qF "Cannot keep the games in $bad: No such file or directory" ||
  fail "standard error does not name the file and why: $(cat "$work/korvane.log")"
# The game runs in the window: the time of day in its top right corner, grey beside the board.
if game_runs 90 "$work/window.png" wine-window.png; then
  keep_shot "$work/screen.png" wine-window.png
  window_smaller_than 1600 1000
else
  fail "the game did not start in the window"
fi
[ -e "$work/no" ] && fail "something was created for the unwritable file"
escape_ends_korvane
finish
