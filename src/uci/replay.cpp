#include "uci/replay.h"

#include "engine/game_move.h"
#include "engine/game_state.h"
#include "engine/perft.h"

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
    const Square from = moveFrom(m);
    const DecodedTo to = decodeToByte(from, moveToByte(m), mover);
    const PieceCode colour = core.Board[from] & (WhiteFlag | BlackFlag);
    const PieceCode placed = to.promotion ? PieceCode(colour | to.promotion) : core.Board[from];

    // The key first, from the Board as it stands before the move; then the move itself, as
    // the engine plays its own moves on the game board (a promotion's new piece given whole).
    updateKeyForGameMove(from, to.destination, placed);
    const uint8_t humanTurn = game.HumanTurn;
    game.HumanTurn = 0;
    game.GameMoveFrom = from;
    game.GameMoveTo = to.destination;
    core.PromotionPiece = to.promotion ? placed : 0;
    executeGameMove();
    game.HumanTurn = humanTurn;
    game.EnPassantDone = 0;

    core.LastMoveFrom = from;
    core.LastMoveTo = to.destination;
    core.SideToMove ^= BlackToMove;
    recomputePositionState();
}

}  // namespace korvane
