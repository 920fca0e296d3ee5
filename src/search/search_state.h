// The search's own per-ply arrays and globals. The move generators read Depth, the killers
// and PvTable row 0 through the ordering hints the search installs (engine/movegen.h).
#pragma once

#include "engine/core.h"

namespace korvane {

constexpr Score ScoreEqual = 0x8000;
constexpr Score ScoreMinusInfinity = 0x0ACE;
constexpr Score ScorePlusInfinity = 0xF532;

// Scores are 16-bit and wrap; the other side's view is the 16-bit negation.
constexpr Score negate(Score s) { return Score(0u - s); }

// NullMoveFlags: bit 7 switches the null move off, bits 0-1 count the null moves on the path.
constexpr uint8_t NullMoveOff = 0x80;
constexpr uint8_t NullMovesOnPath = 0x03;

// KbnFlag when the position is not king, bishop and knight against king.
constexpr uint8_t NoKbnEnding = 0xFF;

struct SearchState {
    Score Alpha[MaxPly], Beta[MaxPly];
    int16_t Depth[MaxPly];
    uint16_t ExtensionCount[MaxPly];
    Score NodeScore[MaxPly], BestScore[MaxPly];
    AttackResult CheckInfo[MaxPly];
    Move PvTable[MaxPly][MaxPly + 1];
    Move CaptureKillers[MaxPly][2];
    Move QuietKillers[MaxPly][2];

    uint8_t NullMoveFlags;
    uint16_t NullSavedDepth[3];  // [1..2]
    Score NullSavedBeta[3];      // [1..2]
    uint8_t EndgameFlag;

    Score RootMoveBonus;  // 0x8000 plus the ordering score of the root move being searched
    uint8_t KbnFlag;      // NoKbnEnding, or the bishop's square colour and White's piece count
    uint32_t NodesThisSecond;
    uint64_t NodeCount;
    Score EngineViewScore;  // the root score of the latest search on the human's turn, engine's view
    uint8_t SelDepth;       // the deepest ply a node was entered at; the host resets it
};

extern SearchState search;

}  // namespace korvane
