// Perft: counts the leaves of the legal move tree through the real generators, picker,
// make/unmake and attack tests, as the search sees them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core.h"

namespace korvane {

uint64_t perft(int depth);

// The legal moves at the current ply with their subtree counts, in generation order.
std::vector<std::pair<Move, uint64_t>> perftDivide(int depth);

// UCI long algebraic form of a move made by the side to move at the current ply
// (e7e8q for promotions, e1g1 for castling).
std::string moveToUci(Move m, Colour mover);

}  // namespace korvane
