#!/usr/bin/env bash
# korvane.exe under Wine in a private Xvfb and a Wine prefix of its own, used as a person would
# with the mouse (xdotool): the first screen's board and pieces agree with the Linux build's
# picture of the start position (the board picture and the piece pictures put together by
# ImageMagick, which reads them with libjpeg as the Linux build does); 1. e2-e4 dragged and the
# engine's answer; 2. d2-d4 dragged with no pause between press, motion and release; the menu
# opened with the right button and closed by its close item; a test position loaded by a name
# typed on the German keys (the keys at US y and ' give z and a umlaut: "tests\\zä.epd");
# ESC ends it with status 0.
# Usage: wine_game.sh KORVANE_EXE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"
if [ ! -e "$run/Board.jpg" ] || [ ! -e "$run/PawnW.bmp" ] || [ ! -e "$run/Menue.bmp" ]; then
  echo "skipped: the run folder has no pictures"
  exit 77
fi
. "$(dirname "$0")/wine_session.sh"

mkdir -p "$work/run"
cp -r "$run/." "$work/run/"
if [ -e "$run/tests/wac001.epd" ]; then cp "$run/tests/wac001.epd" "$work/run/tests/zä.epd"; fi
start_korvane "$work/run" || finish
wait_for_game
keep_shot "$work/before.png" wine-start.png

# The board and pieces as the Linux build draws them (start_screen.sh checks its picture the same way).
start_position_drawn "$work/before.png" || fail "the board differs from the Linux picture of the start position"

white_on() {  # square: lighter than the black pieces of row 1 on the first screen
  set -- ${after[$1]} ${before[12]}
  [ $(($1 + $2 + $3)) -gt $(($4 + $5 + $6)) ]
}

# 1. e2-e4 as a person drags.
drag_e2_e4
e4=$((4 * 8 + 4)) e2=$((6 * 8 + 4)) d4=$((4 * 8 + 3)) d2=$((6 * 8 + 3))
squares_changed 20 "$e4" "$e2" || fail "e2-e4 was not played: e2 ${after[e2]:-?}, e4 ${after[e4]:-?}"
white_on "$e4" || fail "the piece on e4 is not white"
# The engine answers within its ten seconds.
answered=""
wait_for_answer && answered=1
keep_shot "$work/after.png" wine-answer.png
[ -n "$answered" ] || fail "no black piece moved within 40 seconds"

# 2. d2-d4 with no time between the drag's events (d-file x 206..269).
xdotool mousemove 236 500 mousedown 1 mousemove 236 400 mouseup 1
squares_changed 20 "$d4" "$d2" || fail "the quick drag d2-d4 was not played: d2 ${after[d2]:-?}, d4 ${after[d4]:-?}"
white_on "$d4" || fail "the piece on d4 is not white"
keep_shot "$work/after.png" wine-quick-drag.png

# The right button opens the menu strip over the header; its close item (x at most 100, y at
# most 26) closes it and the header comes back.
shot "$work/board.png"
xdotool mousemove 300 300 click 3
if wait_for_menu "$work/board.png" "$work/menu.png"; then
  keep_shot "$work/menu.png" wine-menu.png
  sleep 0.3
  xdotool mousemove 60 20
  sleep 0.3
  xdotool click 1
  header_back() {
    shot "$work/closed.png" &&
      [ "$(distance "$(mean "$work/closed.png" 1000 95 10 0)" "$(mean "$work/board.png" 1000 95 10 0)")" -lt 6 ]
  }
  wait_until 20 header_back || fail "the menu's close item did not close the strip"
fi

# The name prompt: the keys are read by their places on a German keyboard.
press() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.15
}
if [ -e "$work/run/tests/zä.epd" ]; then
  a8_start=$(mean "$work/before.png" 60 55 45 146)
  xdotool mousemove 300 300 click 3
  if wait_for_menu "$work/board.png" "$work/menu.png"; then
    sleep 0.3
    xdotool mousemove 340 20; sleep 0.3   # "Teststellung laden" (x 299..387, y 17..26)
    xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.5
    for k in y apostrophe; do press "$k"; done
    press Return
    # The id text at (10, 35) and wac001's board (no rook on a8).
    position_loaded() {
      shot "$work/loaded.png" && [ "$(ink "$work/loaded.png" 200 14 10 35)" -gt 0 ] &&
        [ "$(distance "$(mean "$work/loaded.png" 60 55 45 146)" "$a8_start")" -ge 12 ]
    }
    wait_until 30 position_loaded || fail "the test position zä was not loaded by its typed name"
    keep_shot "$work/loaded.png" wine-test-position.png
  fi
fi

escape_ends_korvane
finish
