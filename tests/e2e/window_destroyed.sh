#!/usr/bin/env bash
# korvane's window destroyed under it (xdotool windowclose, not a close request), once at the
# first screen and once in a game with 1. e2-e4 and the engine's answer played while the
# engine thinks: it ends as a close does, with status 0, no X error, no process left, and
# the unfinished game kept in its --pgn file.
# Usage: window_destroyed.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"
need_files Board.jpg PawnW.bmp

# Destroys the window and waits up to 30 s for korvane to end with status 0 and nothing said.
destroy_window() {
  local children
  status=""
  children=$(pgrep -P "$program")
  # The window as it stands now: setting up the renderer may have made SDL create it anew.
  window=$(xdotool search --name '^Korvane$' 2>/dev/null)
  [ "$(echo "$window" | wc -w)" -eq 1 ] || { fail "not one window named Korvane ($1): $window"; return 1; }
  xdotool windowclose "$window" || fail "xdotool could not destroy the window ($1)"
  wait_until 30 korvane_ended || { fail "korvane did not end when its window was destroyed ($1)"; return 1; }
  [ "$status" -eq 0 ] || fail "korvane ended with status $status when its window was destroyed ($1)"
  [ -s "$work/korvane.log" ] && fail "korvane said something ($1): $(cat "$work/korvane.log")"
  for child in $children; do
    kill -0 "$child" 2>/dev/null && fail "process $child of korvane stayed ($1)"
  done
  return 0
}

start_korvane "" || finish
game_runs 90 "$work/first.png" window-destroyed.png || fail "the game did not start"
destroy_window "first screen"

games="$work/games.pgn"
play_e2_e4 "$games" window-destroyed-answer.png
destroy_window "engine thinking"
if [ ! -s "$games" ]; then
  fail "the game was not kept"
else
  [ "$(grep -c '^\[Event ' "$games")" -eq 1 ] || fail "not one game in $games: $(cat "$games")"
  grep -Eq '^1\. e4 [NBRQK]?[a-h]?x?[a-h][1-8]( \{[^}]*\})? \*$' "$games" || fail "the moves are not 1. e4 and an answer: $(cat "$games")"
fi
finish
