/*
 * Plays game moves and keeps a history of the positions they lead to. A line holds a full Board
 * copy with key and clocks, so a take-back restores the previous line instead of undoing a move,
 * and repetitions are found by comparing boards. MoveRecordOffset is the shared cursor behind the
 * last stored line. Recording copies the current state, so the move and its key update must come
 * first.
 */
#include "engine/game_record.h"

#include <cstring>

#include "engine/game_move.h"

namespace korvane {

namespace {

constexpr int PanelBytes = 38;

void writeLine(uint8_t* line, uint8_t first, uint8_t second, const uint8_t* panelLine) {
    line[RecordMoveOffset] = first;
    line[RecordMoveOffset + 1] = second;
    std::memcpy(line + RecordBoardOffset, &core.Board[A8], PlayingSpan);
    std::memcpy(line + RecordPanelOffset, panelLine, PanelBytes);
    // Least significant byte first, the order readWord expects. The clocks after the key end at
    // byte 141, so a line's last two bytes stay unwritten.
    for (int i = 0; i < 4; ++i) {
        line[RecordKeyLowOffset + i] = uint8_t(core.PositionKey.low >> (8 * i));
        line[RecordKeyHighOffset + i] = uint8_t(core.PositionKey.high >> (8 * i));
    }
    std::memcpy(line + RecordHumanClockOffset, game.HumanClockText, 8);
    std::memcpy(line + RecordEngineClockOffset, game.EngineClockText, 8);
}

uint32_t readWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool playGameMove(Square from, Square to, PieceCode promotion) {
    const bool pawn = (core.Board[from] & PieceTypeMask) == Pawn;
    const bool capture = (core.Board[to] & PieceTypeMask) != NoPiece;
    // The new piece goes on as executeGameMove places the engine's: whole, from PromotionPiece.
    const uint8_t humanTurn = game.HumanTurn;
    // Makes executeGameMove place a human's promotion piece too; the real turn is put back right
    // after the move.
    game.HumanTurn = EngineToPlay;
    core.PromotionPiece = promotion;
    game.GameMoveFrom = from;
    game.GameMoveTo = to;
    game.clearEnPassantDone();
    executeGameMove();
    game.HumanTurn = humanTurn;

    const bool taken = capture || game.EnPassantDone == EnPassantTaken;
    game.ReversibleMoveCount = (pawn || taken) ? 0 : uint16_t(game.ReversibleMoveCount + 1);
    // Taken from the parameters, because after castling GameMoveFrom and GameMoveTo hold the
    // rook's squares.
    core.LastMoveFrom = from;
    core.LastMoveTo = to;
    return taken;
}

void clearLastMoveAndClocks() {
    core.MoveFrom[0] = core.MoveTo[0] = 0;
    core.MovedPiece[0] = core.CapturedPiece[0] = 0;
    game.resetClockTexts();
}

uint8_t* recordLine(int n) { return game.GameRecord + RecordLineSize * n; }

void startRecord(const uint8_t* panelLine) {
    writeLine(recordLine(0), uint8_t(game.GamePly), uint8_t(game.GamePly >> 8), panelLine);
    game.MoveRecordOffset = RecordLineSize;
}

bool recordFull() { return game.MoveRecordOffset / RecordLineSize >= UsableRecordLines; }

bool recordHalfMove(Square from, Square to, const uint8_t* panelLine) {
    if (recordFull()) return false;
    writeLine(recordLine(game.MoveRecordOffset / RecordLineSize), from, to, panelLine);
    game.MoveRecordOffset = uint16_t(game.MoveRecordOffset + RecordLineSize);
    return true;
}

int latestRecordLine() { return int(game.GamePly) - int(game.GameRecord[RecordMoveOffset]); }

// `column` may be at most 32, or the six bytes run past the 38-byte panel text into the key.
void writeRecordMark(int n, int column, const char* mark) {
    if (n >= 0 && n < RecordLines) std::memcpy(recordLine(n) + RecordPanelOffset + column, mark, 6);
}

void discardOldestRecordLines(int lines) {
    const int stored = game.MoveRecordOffset / RecordLineSize;
    // At least one line must remain. With 10 stored and 4 dropped, six lines move to the front and
    // the offset falls from 1440 to 864.
    if (lines <= 0 || lines >= stored) return;
    std::memmove(game.GameRecord, recordLine(lines), size_t(stored - lines) * RecordLineSize);
    game.MoveRecordOffset = uint16_t(game.MoveRecordOffset - lines * RecordLineSize);
}

// The moved flag is masked too: a knight that has gone out and back stands where it stood,
// and without the mask 1. Sg1-f3 Sg8-f6 2. Sf3-g1 Sf6-g8 ... would never repeat the
// placement after 1. Sg1-f3, whose black knight had not moved yet.
int countRepetitions() {
    // Index of the latest line, which must already hold the Board's position: it is the initial 1
    // in `count` and is not compared, so a third occurrence returns 3.
    const int n = game.MoveRecordOffset / RecordLineSize - 1;
    int count = 1;
    for (int i = n - 1; i >= 0; --i) {
        const uint8_t* stored = recordLine(i) + RecordBoardOffset;
        bool same = true;
        for (int b = 0; b < PlayingSpan && same; ++b)
            same = ((stored[b] ^ core.Board[A8 + b]) & ~(DarkSquareFlag | MovedFlag)) == 0;
        if (same) ++count;
    }
    return count;
}

int takeBackHalfMove() {
    if (game.MoveRecordOffset <= RecordLineSize) return -1;
    game.GamePly = uint16_t(game.GamePly - 1);
    const int r = game.MoveRecordOffset / RecordLineSize - 2;
    const uint8_t* line = recordLine(r);
    core.LastMoveFrom = line[RecordMoveOffset];
    core.LastMoveTo = line[RecordMoveOffset + 1];
    // The moved flags come back with the bytes, so kings and rooks regain the status they had
    // before the move.
    std::memcpy(&core.Board[A8], line + RecordBoardOffset, PlayingSpan);
    core.PositionKey.low = readWord(line + RecordKeyLowOffset);
    core.PositionKey.high = readWord(line + RecordKeyHighOffset);
    std::memcpy(game.HumanClockText, line + RecordHumanClockOffset, 8);
    std::memcpy(game.EngineClockText, line + RecordEngineClockOffset, 8);
    game.MoveRecordOffset = uint16_t((r + 1) * RecordLineSize);
    return r;
}

}  // namespace korvane
