// Moves on the game board. Unlike makeMove in the search, the game board keeps the dark-square
// flag of every square, marks every moved piece (the castling rook too) and reports an
// en-passant capture to the notation.
#pragma once

#include "engine/core.h"

namespace korvane {

// Plays game.GameMoveFrom -> game.GameMoveTo on the Board. For the engine's move (game.HumanTurn
// = EngineToPlay) a non-zero core.PromotionPiece is the complete PieceCode of the new piece;
// the human's promotion is placed as a pawn and changed by the caller. Castling moves
// the rook as well and leaves the rook's squares in GameMoveFrom/GameMoveTo.
void executeGameMove();

// The key update of a game move, made before the Board changes: records the move in entry 0 of
// the per-ply arrays, sets EnPassantFlag and brings PositionKey to the key of the position
// after the move. `placed` is the PieceCode that will stand on `to` (the new piece of a
// promotion, otherwise the moving piece).
void updateKeyForGameMove(Square from, Square to, PieceCode placed);

// The same from the bytes the two squares held before the move (`moved` on from, `captured`
// on to). Reads no Board byte, so it may run after the move: the human's promotion piece is
// known only then.
void updateKeyForGameMove(Square from, Square to, PieceCode moved, PieceCode captured, PieceCode placed);

}  // namespace korvane
