#!/usr/bin/env bash
# The menu in korvane under a private Xvfb, as a person uses it: the right button opens the
# strip (a screenshot of it is kept), "60Min.Partie" is chosen, "Teststellung laden" clicked and
# wac001 typed with Return. The position must stand on the board (a8 empty, the id at (10, 35))
# and the engine's line must appear under the move list.
# Usage: menu_test_position.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"
need_files Menue.bmp tests/wac001.epd

# A key held long enough for a reading of the keyboard to see it.
press() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.15
}
click() {  # x y
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.3
}

start_korvane || finish
wait_until 60 first_screen "$work/first.png" || fail "the first screen did not complete"
a8_start=$(mean "$work/first.png" 60 55 45 146)
[ "$(ink "$work/first.png" 200 14 10 35)" -eq 0 ] || fail "something stands at (10, 35) before the load"

sleep 0.5
timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
# The right button opens the strip; the header line area becomes the menu picture.
xdotool mousemove 300 300; sleep 0.3
xdotool mousedown 3; sleep 0.15; xdotool mouseup 3
wait_for_menu "$work/first.png" "$work/menu.png"
"$im" "$work/menu.png" -crop 1024x110+0+0 +repage "$work/menu-strip.png"
keep_shot "$work/menu-strip.png" menu-strip.png

click 560 52     # 60Min.Partie (x 530..596, y 49..58): the menu stays open
click 340 20     # Teststellung laden (x 299..387, y 17..26)
sleep 0.5
for k in w a c 0 0 1; do press "$k"; done
press Return

# The engine analyses wac001 at once: its search line stands under the move list.
# The id, the line and the new board are drawn one after the other: all three are waited for.
position_loaded() {
  shot "$1" && [ "$(ink "$1" 200 14 10 35)" -gt 0 ] && [ "$(ink "$1" 300 18 10 727)" -gt 0 ] &&
    [ "$(distance "$(mean "$1" 60 55 45 146)" "$a8_start")" -ge 12 ]
}
wait_until 60 position_loaded "$work/after.png" || fail "no id at (10, 35) and search line at (10, 727) after typing wac001"
keep_shot "$work/after.png" menu-wac001.png
# wac001 has no piece on a8 (the start position's black rook is gone), seen from White's side.
[ "$(distance "$(mean "$work/after.png" 60 55 45 146)" "$a8_start")" -ge 12 ] || fail "a8 still looks as in the start position"
[ "$(ink "$work/after.png" 500 48 10 665)" -gt 0 ] || fail "no move list at (10, 665)"

escape_ends_korvane
finish
