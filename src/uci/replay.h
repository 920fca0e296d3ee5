// Playing the moves of a "position ... moves ..." command on the game board.
#pragma once

#include <string>

#include "engine/core.h"

namespace korvane {

// The legal move at Ply 0 written as text in UCI long algebraic form, or 0 when there is none.
Move findLegalMove(const std::string& text);

// Plays a legal move on the game board: the key by the game-move rule, the dark-square and
// moved flags kept, the castling rook moved as well, the derived state recomputed, the turn
// passed.
void playGameMove(Move m);

}  // namespace korvane
