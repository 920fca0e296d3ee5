#!/usr/bin/env bash
# Quick hands in korvane under a private Xvfb: the set-up item clicked as a person clicks (the
# button still down when the editor opens), then the pointer jumped straight onto "Fertig" and
# clicked: the editor must close with the board unchanged. Then e2-e4 dragged with no pause at
# all between press, motion and release: the pawn must stand on e4.
# Usage: quick_input.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"
need_files Stellein.bmp PawnW.bmp

start_korvane || finish
wait_for_game
timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null

# Waits up to 20 s for the palette strip (x 40..1000, y 665..700) to differ from the first
# screen ($1 = 1) or to be as on it ($1 = 0); the last screenshot is $work/now.png.
palette_is() {
  local d
  shot "$work/now.png" || return 1
  d=$(distance "$(mean "$work/now.png" 960 35 40 665)" "$(mean "$work/before.png" 960 35 40 665)")
  if [ "$1" -eq 1 ]; then [ "$d" -ge 6 ]; else [ "$d" -lt 6 ]; fi
}
palette_shown() { wait_until 20 palette_is "$1"; }

xdotool mousemove 300 300 click 3
wait_for_menu "$work/before.png" "$work/menu.png"
xdotool mousemove 150 37 mousedown 1; sleep 0.15; xdotool mouseup 1   # "Aufstellung"
palette_shown 1 || fail "the set-up editor did not open"
cp "$work/now.png" "$work/editor.png"
xdotool mousemove 505 690 click 1                                    # "Fertig", straight away
palette_shown 0 || { fail "the first click on Fertig did not finish the set-up"; keep_shot "$work/now.png" quick-editor.png; }
mapfile -t edited < <(square_means "$work/now.png")
for i in $(seq 0 63); do
  [ "$(distance "${edited[i]}" "${before[i]}")" -lt 12 ] || { fail "square $i changed in the editor"; break; }
done

# A drag with no time between its events: press on e2, at once over e4, release.
xdotool mousemove 300 500 mousedown 1 mousemove 300 400 mouseup 1
e4=$((4 * 8 + 4)) e2=$((6 * 8 + 4))
squares_changed 20 "$e2" "$e4" ||
  fail "the quick drag e2-e4 was not played: e2 ${after[e2]:-?}, e4 ${after[e4]:-?}"
keep_shot "$work/after.png" quick-drag.png

escape_ends_korvane
finish
