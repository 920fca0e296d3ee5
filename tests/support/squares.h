// Squares written in text in tests ("e2e4", a square of a table of strings) turned into the
// mailbox index that core.h names (E4), and the piece standing there without its moved and
// dark-square bits.
#pragma once

#include "engine/core.h"

namespace korvane::testing {

inline Square squareOf(const char* name) { return squareAt(name[0] - 'a' + 1, name[1] - '0'); }

// Colour and type of the piece on the square of `board` (a Board or the DisplayBoard), 0 when
// it is empty.
inline int pieceOn(const PieceCode* board, Square s) { return board[s] & ColourAndType; }
inline int pieceOn(const PieceCode* board, const char* square) { return pieceOn(board, squareOf(square)); }

}  // namespace korvane::testing
