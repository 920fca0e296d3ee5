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
if [ ! -e "$run/Board.jpg" ] || [ ! -e "$run/PawnW.bmp" ]; then echo "skipped: the run folder has no pictures"; exit 77; fi
. "$(dirname "$0")/wine_session.sh"

# The picture as it stands on the screen, and the screen point of a picture pixel.
view_w=1333 view_h=1000 view_x=133 view_y=0
at() { echo $((view_x + ($1 * view_w + 512) / 1024)) $((view_y + ($2 * view_h + 384) / 768)); }
# Screenshots are taken back to 1024 x 768, so that the session's readers apply.
shot() {
  "$importer" -window root "$work/screen.png" 2>/dev/null &&
    "$im" "$work/screen.png" -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage -resize '1024x768!' "$1"
}

start_korvane || finish
wait_for_game
cp "$work/screen.png" "${E2E_SHOT_DIR:-$work}/wine-scaled.png" 2>/dev/null
bars=$("$im" "$work/screen.png" -crop "${view_x}x1000+0+0" +repage -format '%[fx:int(255*maxima)]' info:)
[ "$bars" -le 8 ] || fail "the bar beside the picture is not black: brightest $bars"
right=$("$im" "$work/screen.png" -crop "130x1000+$((view_x + view_w + 3))+0" +repage -format '%[fx:int(255*maxima)]' info:)
[ "$right" -le 8 ] || fail "the bar right of the picture is not black: brightest $right"

timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
read -r x y0 <<<"$(at 300 500)"
xdotool mousemove "$x" "$y0"
sleep 0.3
xdotool mousedown 1
for y in 480 450 420 400; do
  sleep 0.1
  read -r x y1 <<<"$(at 300 "$y")"
  xdotool mousemove "$x" "$y1"
done
sleep 0.3
xdotool mouseup 1
e4=$((4 * 8 + 4)) e2=$((6 * 8 + 4))
squares_changed 20 "$e2" "$e4" || fail "the scaled drag e2-e4 was not played: e2 ${after[e2]:-?}, e4 ${after[e4]:-?}"
escape_ends_korvane

# --window: smaller than the screen, the picture's shape kept.
bad="Z:$work/no/such/folder/games.pgn"
start_korvane "" --window --pgn "$bad" || finish
geometry=""
for _ in $(seq 300); do
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null |
    sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p; s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' | tr '\n' ' ')
  case "$geometry" in *" 1 1 "*) ;; *[0-9]" "*[0-9]" "*[0-9]" "*[0-9]" "*) break ;; esac
  sleep 0.1
done
read -r x y w h <<<"$geometry"
if [ -z "${h:-}" ]; then
  fail "no geometry for the window"
else
  [ "$w" -lt 1600 ] && [ "$h" -lt 1000 ] || fail "the window is not smaller than the screen: ${w}x${h}"
  [ $((w * 768 - h * 1024)) -le 1024 ] && [ $((h * 1024 - w * 768)) -le 1024 ] || fail "the window is ${w}x${h}, not 4:3"
  view_w=$w view_h=$h view_x=$x view_y=$y
fi
# A message box, where the file's problem is told in one, stops the game until it is closed:
# whichever comes first, the box or the running game, is waited for.
box=""
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  box=$(xdotool search --name '^Error$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  shot "$work/window.png" && near_grey "$(mean "$work/window.png" 40 40 900 300)" &&
    ! near_grey "$(mean "$work/window.png" 70 14 945 2)" && break
  sleep 0.2
done
if [ -n "$box" ]; then
  sleep 0.5
  shot "$work/box.png"
  cp "$work/screen.png" "${E2E_SHOT_DIR:-$work}/wine-box.png" 2>/dev/null
  # The first screen under it: the engine's dark blue label at (600, 135).
  set -- $(mean "$work/box.png" 80 16 600 135)
  [ "$3" -ge $(($1 + 8)) ] || fail "the screen under the message box is not the first screen: label area $*"
  timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  for _ in $(seq 300); do [ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ] && break; sleep 0.1; done
  [ -n "$(xdotool search --name '^Error$' 2>/dev/null)" ] && fail "Return did not close the message box"
fi
tr -d '\r' <"$work/korvane.log" | grep -qF "Cannot keep the games in $bad: No such file or directory" ||
  fail "standard error does not name the file and why: $(cat "$work/korvane.log")"
# The game runs in the window: the time of day in its top right corner, grey beside the board.
game_runs 60 "$work/window.png" || fail "the game did not start in the window"
cp "$work/screen.png" "${E2E_SHOT_DIR:-$work}/wine-window.png" 2>/dev/null
[ -e "$work/no" ] && fail "something was created for the unwritable file"
escape_ends_korvane
finish
