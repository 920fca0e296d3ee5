// The game's own counters and record, shared by the engine-move driver (draw claims, the
// root repetition test), the notation and the game control, which owns them.
#pragma once

#include <cstdint>

namespace korvane {

constexpr int RecordLines = 500;
constexpr int RecordLineSize = 144;

// Byte offsets inside a GameRecord line.
constexpr int RecordMoveOffset = 0;     // line 0: start GamePly (16-bit LE); else from, to
constexpr int RecordBoardOffset = 2;    // 78 Board bytes of squares 21..98
constexpr int RecordPanelOffset = 80;   // 38 bytes: move panel line 0
constexpr int RecordKeyLowOffset = 118;
constexpr int RecordKeyHighOffset = 122;
constexpr int RecordHumanClockOffset = 126;
constexpr int RecordEngineClockOffset = 134;

struct GameState {
    uint8_t GameRecord[RecordLines * RecordLineSize];
    uint16_t MoveRecordOffset;  // byte offset of the line the next half-move fills
    uint16_t GamePly;
    uint16_t ReversibleMoveCount;
    uint8_t HumanTurn;     // 0 while the engine's move is played, 0x80 while the human's
    uint8_t EngineColour;  // 0 White, 0x80 Black
    uint8_t RepetitionCount;
    uint8_t GameMoveFrom, GameMoveTo;
    uint8_t EnPassantDone;
};

extern GameState game;

}  // namespace korvane
