// The game's own counters and record, read by the engine-move driver (draw claims, the
// root repetition test), the notation and the game control, which owns them.
#pragma once

#include <cstdint>

namespace korvane {

constexpr int RecordLines = 500;
constexpr int RecordLineSize = 144;

// Byte offsets inside a GameRecord line.
constexpr int RecordMoveOffset = 0;    // line 0: start GamePly (16-bit LE); else from, to
constexpr int RecordBoardOffset = 2;   // 78 Board bytes of squares 21..98
constexpr int RecordPanelOffset = 80;  // 38 bytes: move panel line 0
constexpr int RecordKeyLowOffset = 118;
constexpr int RecordKeyHighOffset = 122;
constexpr int RecordHumanClockOffset = 126;
constexpr int RecordEngineClockOffset = 134;

struct GameState {
    uint8_t GameRecord[RecordLines * RecordLineSize];
    uint16_t MoveRecordOffset;  // byte offset of the line the next half-move fills
    uint16_t GamePly;
    uint16_t ReversibleMoveCount;
    uint8_t HumanTurn;            // 0 while the engine's move is played, 0x80 while the human's
    uint8_t EngineColour = 0x80;  // 0 White, 0x80 Black
    uint8_t RepetitionCount;
    uint8_t GameMoveFrom, GameMoveTo;
    uint8_t EnPassantDone;

    // Game-control state the presentation reads or writes; the values are the start values.
    uint8_t EngineIdle;       // 0 search may run, 0xFF halted, else an announced mate distance
    uint8_t MenuAction;       // 0x52 after writePieceLetter wrote a castling text
    uint8_t InfoOff;          // 0 = the search information is shown
    uint8_t SoundOff = 0x80;  // 0 = the engine's move beeps
    uint8_t TimeMode = 0xFE;  // 0xFE fixed time per move, 0xFF game in N minutes, 0x20 analysis
    // The limits and ThinkSeconds are in the search host's unit: seconds in korvane,
    // milliseconds in korvane-uci.
    uint32_t MoveTimeHard = 10, MoveTimeSoft = 10;
    uint32_t ThinkSeconds;
    char HumanClockText[8], EngineClockText[8];
    int16_t CursorX, CursorY;
    uint8_t CursorSprite;

    // Between game control and the engine-move driver.
    uint8_t CustomStart;       // 0 after a new game from the start position, 0x80 after a set-up
    uint8_t JustTookBack;      // 0xFF after a take-back; the driver reads and clears it
    uint16_t PvStableMove;     // on the human's turn: the engine's expected reply ...
    uint16_t PvStableSeconds;  // ... and for how many seconds it has stayed the same
    uint16_t GameTimeTotal;    // game in N minutes: seconds in all,
    uint16_t EngineTimeLeft;   // seconds left on the engine's clock,
    uint16_t MovesToGo;        // and the moves they are spread over
};

extern GameState game;

}  // namespace korvane
