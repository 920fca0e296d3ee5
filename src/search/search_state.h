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

// The search owns this state: searchNode, the evaluation, the draw tests and the engine-move
// driver (search/) write it. A unit above the search writes a field only through one
// operation below:
// - NullMoveFlags' off bit: setNullMoveOff, by the null-move option of either front end (the
//   count is the search's own);
// - NodesThisSecond: startNewSecond, by the frame step's per-second work (the search counts);
// - PvTable, CaptureKillers, QuietKillers: forgetLinesAndKillers, as a game starts from the
//   board (startFromBoard);
// - Alpha[0], Beta[0]: setRootWindow, by the set-up editor, which shows its pointer's place in
//   the window fields while no search runs;
// - EngineViewScore: keepEngineViewScore, by showScore (driver) and markMate (notation) for a
//   score shown on the human's turn, and by korvane-uci after a search and at a new game;
// - SelDepth: resetSelDepth, by korvane-uci's host as each iteration starts;
// - the whole struct: startAfresh (the null-move option kept), by korvane-uci's new game and
//   each bench position.
// korvane-uci plays the driver's part where it searches several lines at the root, lists the
// moves or evaluates a position (uci_search.cpp, uci.cpp): there it sets the root's and the
// first child's window, depth and ordering hints, as the driver does, before searchNode,
// pickMove or evaluate read them. Tests set up state directly.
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

    void setNullMoveOff(bool off) { NullMoveFlags = off ? NullMoveOff : 0; }
    void startNewSecond() { NodesThisSecond = 0; }
    void forgetLinesAndKillers();
    void setRootWindow(Score alpha, Score beta) {
        Alpha[0] = alpha;
        Beta[0] = beta;
    }
    void keepEngineViewScore(Score engineView) { EngineViewScore = engineView; }
    void resetSelDepth() { SelDepth = 0; }
    void startAfresh();
};

extern SearchState search;

}  // namespace korvane
