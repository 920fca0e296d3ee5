/*
 * Carries out a move on the game board and, separately, brings the position key up to date for it.
 * Both halves look castling up in one table, so the rook follows the king in Board and key alike.
 * The key needs the squares' contents from before the move: the short form reads them from the
 * Board, the long form is given them.
 */
#include "engine/game_move.h"

#include "engine/game_state.h"
#include "engine/keys.h"

namespace korvane {

namespace {

bool isEmpty(PieceCode b) { return (b & PieceTypeMask) == 0; }

// Steps common to every piece moved on the game board, the castling rook included.
void placeMovedPiece(Square t, uint8_t piece) {
    // The dark-square flag belongs to the square and stays; the rest of the byte, a captured piece
    // included, is overwritten.
    core.Board[t] = uint8_t((core.Board[t] & DarkSquareFlag) | MovedFlag | piece);
}

struct CastlingRook {
    Square kingFrom, kingTo;
    uint8_t king;
    Square rookFrom, rookTo;
};

constexpr CastlingRook Castlings[] = {
    {E8, C8, BlackFlag | King, A8, D8},
    {E8, G8, BlackFlag | King, H8, F8},
    {E1, C1, WhiteFlag | King, A1, D1},
    {E1, G1, WhiteFlag | King, H1, F1},
};

// The king's two squares are enough to tell castling, as no other king move spans two files.
// `piece` must come without its moved flag, or nothing matches.
const CastlingRook* castlingOf(Square f, Square t, uint8_t piece) {
    for (const CastlingRook& c : Castlings)
        if (c.kingFrom == f && c.kingTo == t && c.king == piece) return &c;
    return nullptr;
}

}  // namespace

void executeGameMove() {
    const Square f = game.GameMoveFrom;
    const Square t = game.GameMoveTo;
    const uint8_t piece = core.Board[f] & ColourAndType;
    core.Board[f] &= DarkSquareFlag;

    if ((piece & PieceTypeMask) == Pawn) {
        if (game.HumanTurn == EngineToPlay) {
            game.ReversibleMoveCount = 0;
            // Any non-zero value makes this pawn move a promotion, whatever the rank, so it must
            // be 0 for other pawn moves.
            if (core.PromotionPiece != 0) {
                // The new piece is placed as it is: a promoted piece does not count as moved.
                core.Board[t] = uint8_t(core.PromotionPiece | (core.Board[t] & DarkSquareFlag));
                return;
            }
        }
        const int step = int(t) - int(f);
        const bool diagonal = step == 9 || step == -9 || step == 11 || step == -11;
        // Must come before the pawn is placed, while the target still shows empty. For e5xd6 the
        // step is -11 and the victim stands at t + 10, on d5.
        if (isEmpty(core.Board[t]) && diagonal) {
            const Square victim = Square(t > f ? t - 10 : t + 10);
            core.Board[victim] &= DarkSquareFlag;
            game.EnPassantDone = EnPassantTaken;
        }
    }
    placeMovedPiece(t, piece);

    if (const CastlingRook* c = castlingOf(f, t, piece)) {
        game.GameMoveFrom = c->rookFrom;
        game.GameMoveTo = c->rookTo;
        const uint8_t rook = core.Board[c->rookFrom] & ColourAndType;
        core.Board[c->rookFrom] &= DarkSquareFlag;
        placeMovedPiece(c->rookTo, rook);
        if (piece & BlackFlag) core.BlackCastled = c->kingTo;
        else core.WhiteCastled = c->kingTo;
    }
}

void updateKeyForGameMove(Square from, Square to, PieceCode placed) {
    updateKeyForGameMove(from, to, core.Board[from], core.Board[to], placed);
}

void updateKeyForGameMove(Square from, Square to, PieceCode moved, PieceCode captured, PieceCode placed) {
    core.MoveFrom[0] = from;
    core.MoveTo[0] = to;
    core.MovedPiece[0] = moved;
    core.CapturedPiece[0] = captured;

    const int mover = (moved & BlackFlag) ? 1 : 0;
    const int movedType = moved & PieceTypeMask;
    const int step = int(to) - int(from);
    const bool diagonal = step == 9 || step == -9 || step == 11 || step == -11;
    const bool enPassant = movedType == Pawn && diagonal && isEmpty(captured);
    core.EnPassantFlag = enPassant ? to : 0;
    xorMoveKey(mover, from, to, movedType, placed & PieceTypeMask, captured, enPassant);

    // The king's squares are in the key by now; for e1-g1 the rook is taken out on h1 and put in
    // on f1.
    if (const CastlingRook* c = castlingOf(from, to, moved & ColourAndType)) {
        xorPieceKey(c->rookFrom, mover, Rook);
        xorPieceKey(c->rookTo, mover, Rook);
    }
}

}  // namespace korvane
