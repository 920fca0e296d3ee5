// Squares by their names in tests: "e4" instead of a mailbox index, and the piece standing
// there without its moved and dark-square bits.
#pragma once

#include "engine/core.h"

namespace korvane::testing {

constexpr int ColourAndType = WhiteFlag | BlackFlag | PieceTypeMask;

inline Square squareOf(const char* name) { return squareAt(name[0] - 'a' + 1, name[1] - '0'); }

// Colour and type of the piece on the square of `board` (a Board or the DisplayBoard), 0 when
// it is empty.
inline int pieceOn(const PieceCode* board, Square s) { return board[s] & ColourAndType; }
inline int pieceOn(const PieceCode* board, const char* square) { return pieceOn(board, squareOf(square)); }

}  // namespace korvane::testing
