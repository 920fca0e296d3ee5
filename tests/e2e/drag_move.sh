#!/usr/bin/env bash
# Plays 1. e2-e4 in korvane under a private Xvfb, as a person would with the mouse (xdotool),
# waits for the engine's answer and checks the screenshot: the white pawn stands on e4 and
# not on e2, a black piece has left its start square, and the panel shows the move line.
# korvane runs with --pgn: after ESC the file holds this one game, which Debian's
# pgn-extract reads without complaint.
# Usage: drag_move.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"
need_files Board.jpg PawnW.bmp

games="$work/games.pgn"
play_e2_e4 "$games" drag-move.png || finish

# e4 is row 4, column 4; e2 row 6, column 4. A square is compared with its state before.
e4=$((4 * 8 + 4)); e2=$((6 * 8 + 4))
[ "$(distance "${after[e4]}" "${before[e4]}")" -ge 12 ] || fail "no piece on e4: ${after[e4]} (empty: ${before[e4]})"
[ "$(distance "${after[e2]}" "${before[e2]}")" -ge 12 ] || fail "e2 still holds its pawn: ${after[e2]}"
# The pawn on e4 is the white one: lighter than the black pieces of row 1.
set -- ${after[e4]} ${before[12]}
[ $(( $1 + $2 + $3 )) -gt $(( $4 + $5 + $6 )) ] || fail "the piece on e4 is not white"
# The panel: line 1 at y 480 holds "1. e2-e4 ... " and Black's move, line 0 at y 500 "2.".
[ "$(ink "$work/before.png" 300 16 700 480)" -eq 0 ] || fail "the panel was not empty before the move"
[ "$(ink "$work/after.png" 300 16 700 480)" -gt 0 ] || fail "no move line in the panel at (700, 480)"
[ "$(ink "$work/after.png" 300 16 700 500)" -gt 0 ] || fail "no new line in the panel at (700, 500)"

escape_ends_korvane

# The game kept: one game, 1. e4 and Black's answer, a Result tag; nothing else.
[ -s "$games" ] && sed "s/^/kept: /" "$games"
if [ ! -s "$games" ]; then
  fail "no game in $games"
else
  [ "$(grep -c '^\[Event ' "$games")" -eq 1 ] || fail "not one game in $games: $(cat "$games")"
  grep -q '^\[Result "\*"\]$' "$games" || fail "no Result tag for the game left by ESC: $(cat "$games")"
  grep -Eq '^1\. e4 [NBRQK]?[a-h]?x?[a-h][1-8]( \{[^}]*\})? \*$' "$games" || fail "the moves are not 1. e4 and an answer: $(cat "$games")"
  reader=$(command -v pgn-extract || echo /usr/games/pgn-extract)
  if [ -x "$reader" ]; then
    "$reader" -s -Wuci --notags -o "$work/replayed.txt" "$games" 2>"$work/reader.log" || fail "pgn-extract failed"
    [ -s "$work/reader.log" ] && fail "pgn-extract complains: $(cat "$work/reader.log")"
    grep -q 'e2e4' "$work/replayed.txt" || fail "pgn-extract did not replay 1. e4: $(cat "$work/replayed.txt")"
  else
    echo "note: pgn-extract is not installed; the file was not read by it"
  fi
fi
finish
