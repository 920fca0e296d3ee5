#include "uci/replay.h"

#include "engine/game_move.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "engine/perft.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// Lines kept at most, well inside what the 16-bit record offset reaches.
constexpr int KeptRecordLines = 450;
constexpr int DroppedRecordLines = 150;

// korvane-uci has no move panel: its record lines carry blanks there.
constexpr uint8_t BlankPanelLine[38] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

void startGameRecord(int gamePly, int halfmoveClock) {
    clearLastMoveAndClocks();
    game.GamePly = uint16_t(gamePly);
    game.ReversibleMoveCount = uint16_t(halfmoveClock);
    startRecord(BlankPanelLine);
}

void playRecordedGameMove(Move m) {
    const Square from = moveFrom(m);
    const Square to = playGameMove(m);
    game.GamePly = uint16_t(game.GamePly + 1);
    if (game.MoveRecordOffset >= KeptRecordLines * RecordLineSize) discardOldestRecordLines(DroppedRecordLines);
    recordHalfMove(from, to, BlankPanelLine);
}

Move findLegalMove(const std::string& text) {
    for (const auto& [move, count] : perftDivide(1))
        if (moveToUci(move, sideToMove()) == text) return move;
    return 0;
}

Square playGameMove(Move m) {
    const Colour mover = sideToMove();
    const Square from = moveFrom(m);
    const DecodedTo to = decodeToByte(from, moveToByte(m), mover);
    const PieceCode colour = core.Board[from] & (WhiteFlag | BlackFlag);
    const PieceCode placed = to.promotion ? PieceCode(colour | to.promotion) : core.Board[from];

    // The key first, from the Board as it stands before the move; then the move itself, as
    // the engine plays its own moves on the game board (a promotion's new piece given whole).
    updateKeyForGameMove(from, to.destination, placed);
    playGameMove(from, to.destination, to.promotion ? placed : 0);
    game.clearEnPassantDone();

    core.SideToMove ^= BlackToMove;
    recomputePositionState();
    return to.destination;
}

}  // namespace korvane
