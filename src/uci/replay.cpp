#include "uci/replay.h"

#include "engine/keys.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/search_state.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

}  // namespace

Move findLegalMove(const std::string& text) {
    for (const auto& [move, count] : perftDivide(1))
        if (moveToUci(move, sideToMove()) == text) return move;
    return 0;
}

void playGameMove(Move m) {
    const Colour mover = sideToMove();
    const bool white = mover == Colour::White;
    const Square from = moveFrom(m);
    const DecodedTo to = decodeToByte(from, moveToByte(m), mover);
    const Square d = to.destination;
    const PieceCode piece = core.Board[from] & 0x97;
    const bool pawn = (piece & PieceTypeMask) == Pawn;
    const bool enPassant = pawn && fileOf(from) != fileOf(d) && (core.Board[d] & PieceTypeMask) == NoPiece;

    // The key first, from the Board as it stands before the move.
    core.MoveFrom[0] = from;
    core.MoveTo[0] = d;
    core.MovedPiece[0] = core.Board[from];
    core.CapturedPiece[0] = core.Board[d];
    core.EnPassantFlag = enPassant ? d : 0;
    core.PromotionPiece = to.promotion;
    if (white) updateKeyForMove<Colour::White>();
    else updateKeyForMove<Colour::Black>();

    auto place = [](Square s, PieceCode p) { core.Board[s] = (core.Board[s] & DarkSquareFlag) | p; };
    auto vacate = [](Square s) { core.Board[s] &= DarkSquareFlag; };

    vacate(from);
    if (enPassant) vacate(Square(white ? d + 10 : d - 10));
    if (to.promotion) place(d, (piece & (WhiteFlag | BlackFlag)) | to.promotion);
    else place(d, piece | MovedFlag);

    const bool castling = (piece & PieceTypeMask) == King && from == (white ? 95 : 25) && (d == from + 2 || d == from - 2);
    if (castling) {
        const bool kingSide = d == from + 2;
        const Square rookFrom = Square(kingSide ? from + 3 : from - 4);
        const Square rookTo = Square(kingSide ? from + 1 : from - 1);
        const int colour = white ? 0 : 1;
        xorPieceKey(rookFrom, colour, Rook);
        xorPieceKey(rookTo, colour, Rook);
        const PieceCode rook = core.Board[rookFrom] & 0x97;
        vacate(rookFrom);
        place(rookTo, rook | MovedFlag);
        (white ? core.WhiteCastled : core.BlackCastled) = d;
    }

    core.LastMoveFrom = from;
    core.LastMoveTo = d;
    core.SideToMove ^= BlackToMove;
    recomputePositionState();
}

}  // namespace korvane
