// Playing the moves of a "position ... moves ..." command on the game board, with the game
// record and counters the draw rules read.
#pragma once

#include <string>

#include "engine/core.h"

namespace korvane {

// The legal move at Ply 0 written as text in UCI long algebraic form, or 0 when there is none.
Move findLegalMove(const std::string& text);

// Plays a legal move on the game board: the key by the game-move rule, the dark-square and
// moved flags kept, the castling rook moved as well, the derived state recomputed, the turn
// passed. Returns the move's destination square.
Square playGameMove(Move m);

// Starts the game record with the position on the board as line 0 (GamePly, the
// halfmove clock as ReversibleMoveCount); the ply-0 move record is cleared.
void startGameRecord(int gamePly, int halfmoveClock);

// playGameMove, then the counters and the record line of the new position. A game longer
// than the record keeps its latest lines: older ones precede the last capture or pawn move
// and can never repeat.
void playRecordedGameMove(Move m);

}  // namespace korvane
