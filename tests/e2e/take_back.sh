#!/usr/bin/env bash
# Take-back in korvane under a private Xvfb, as a person uses it: 1. e2-e4 dragged, the engine's
# answer waited for, then "Zug zurück" from the menu. The human is to move in the start position
# again (both half-moves gone, the panel empty) and the engine, thinking on the human's turn,
# does not move in the next seconds. korvane runs with --pgn: no move is left, so no game is kept.
# Usage: take_back.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"
need_files Board.jpg Menue.bmp

games="$work/games.pgn"
play_e2_e4 "$games" take-back-answer.png || finish

# The right button opens the strip; "Zug zurück" is x 208..272, y 49..58.
xdotool mousemove 300 300; sleep 0.3
xdotool mousedown 3; sleep 0.15; xdotool mouseup 3
wait_for_menu "$work/after.png" "$work/menu.png" || finish
xdotool mousemove 240 52; sleep 0.3
xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.3
xdotool mousemove 800 300

# Every square as before 1. e2-e4, and the panel's move line empty.
same_as_start() {
  shot "$1" || return 1
  mapfile -t now < <(square_means "$1")
  [ "${#now[@]}" -eq 64 ] || return 1
  local i
  for i in $(seq 0 63); do
    [ "$(distance "${now[i]}" "${before[i]}")" -lt 12 ] || return 1
  done
  [ "$(ink "$1" 300 16 700 480)" -eq 0 ]
}
wait_until 30 same_as_start "$work/back.png" || fail "the start position did not come back after the take-back"
keep_shot "$work/back.png" take-back.png
# The engine ponders on the human's turn: it does not play a move of its own.
sleep 3
same_as_start "$work/later.png" || fail "the board changed after the take-back (the engine moved?)"

escape_ends_korvane
[ -s "$games" ] && fail "a game was kept although no move is left: $(cat "$games")"
finish
