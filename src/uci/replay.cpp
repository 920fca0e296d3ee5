#include "uci/replay.h"

#include <cstring>

#include "engine/game_move.h"
#include "engine/game_state.h"
#include "engine/perft.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// Lines kept at most: the 16-bit record offset must not wrap.
constexpr int KeptRecordLines = 450;
constexpr int DroppedRecordLines = 150;

void storeRecordLine(uint8_t first, uint8_t second) {
    if (game.MoveRecordOffset >= KeptRecordLines * RecordLineSize) {
        std::memmove(game.GameRecord, game.GameRecord + DroppedRecordLines * RecordLineSize,
                     size_t(KeptRecordLines - DroppedRecordLines) * RecordLineSize);
        game.MoveRecordOffset = uint16_t(game.MoveRecordOffset - DroppedRecordLines * RecordLineSize);
    }
    uint8_t* line = &game.GameRecord[game.MoveRecordOffset];
    std::memset(line, 0, RecordLineSize);
    line[RecordMoveOffset] = first;
    line[RecordMoveOffset + 1] = second;
    std::memcpy(line + RecordBoardOffset, &core.Board[21], 78);
    std::memset(line + RecordPanelOffset, ' ', 38);
    for (int i = 0; i < 4; ++i) {
        line[RecordKeyLowOffset + i] = uint8_t(core.PositionKey.low >> (8 * i));
        line[RecordKeyHighOffset + i] = uint8_t(core.PositionKey.high >> (8 * i));
    }
    std::memcpy(line + RecordHumanClockOffset, "00:00:00", 8);
    std::memcpy(line + RecordEngineClockOffset, "00:00:00", 8);
    game.MoveRecordOffset = uint16_t(game.MoveRecordOffset + RecordLineSize);
}

}  // namespace

void startGameRecord(int gamePly, int halfmoveClock) {
    // No move has been played in this game yet; the search reads the ply-0 record as the
    // last game move.
    core.MoveFrom[0] = core.MoveTo[0] = 0;
    core.MovedPiece[0] = core.CapturedPiece[0] = 0;
    game.MoveRecordOffset = 0;
    game.GamePly = uint16_t(gamePly);
    game.ReversibleMoveCount = uint16_t(halfmoveClock);
    storeRecordLine(uint8_t(gamePly), uint8_t(gamePly >> 8));
}

void playRecordedGameMove(Move m) {
    const Square from = moveFrom(m);
    const Square to = decodeToByte(from, moveToByte(m), sideToMove()).destination;
    const bool irreversible = (core.Board[from] & PieceTypeMask) == Pawn || (core.Board[to] & PieceTypeMask) != NoPiece;
    playGameMove(m);
    game.ReversibleMoveCount = irreversible ? 0 : uint16_t(game.ReversibleMoveCount + 1);
    game.GamePly = uint16_t(game.GamePly + 1);
    storeRecordLine(from, to);
}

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
