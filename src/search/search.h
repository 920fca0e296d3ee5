// The recursive alpha-beta search with quiescence, extensions, table cut-offs, static and
// null-move pruning, killers and a triangular principal variation.
#pragma once

#include <cstdint>
#include <functional>

#include "search/search_state.h"

namespace korvane {

// Searches the position at Ply p >= 1 with Alpha[p], Beta[p], Depth[p] and ExtensionCount[p]
// set (the caller copies the count from the parent ply after the pick). The result is left in NodeScore[p], the
// line in PvTable row p; the position is restored. At a White-to-move node the search host's
// poll runs before move generation and may throw; the made moves are then left for the
// driver's unwind.
//
// The caller's part, per search: the null-move count in NullMoveFlags 0 (bit 7, the option,
// kept), NullMoveSlot 0, NodeCount 0, RootMoveBonus set for each root move; the ply-0 move
// record (MoveFrom, MoveTo, MovedPiece, CapturedPiece [0]) holds the last game move or 0,
// for the recapture rule. Per root move: ExtensionCount[0] = 0 before the pick, then at
// ply 1 Alpha[1] = negate(Beta[0]), Beta[1] = negate(Alpha[0]), Depth[1] = Depth[0] - 1,
// PvTable[0][0] = 0; after the unmake NodeScore[1] negated is the move's score and
// updatePv() at ply 0 takes its line. CheckInfo[1] is written by the node itself.
void searchNode();

// At Ply p after the child at p + 1 has been taken back: row p = that move + row p + 1.
void updatePv();

// The killer and PV move word of the move that led to ply p (decoded destination).
inline Move plyMove(int p) { return makeMoveWord(core.MoveFrom[p], core.MoveTo[p]); }

// Scores near the ends are mates: the mate distance in moves, or 0 for an ordinary score.
// Positive when the side to move at the root mates, negative when it is mated.
int mateDistance(Score rootScore);

// Clears the per-ply arrays, killers, principal variation, null-move state and counters, so
// that a search from a given position and table runs the same every time.
void resetSearchState();

// A plain root search for tools, tests and benchmarks (the game has its own driver):
// iterative deepening to a fixed depth over the legal root moves with a full window and
// RootMoveBonus 0x8000, no time control and no repetition test against the game. Runs from
// Ply 0; the best move so far stays first in the ply-0 list between iterations.
struct Iteration {
    int depth;
    Score score;     // root side's view
    uint64_t nodes;  // NodeCount since the search started
    const Move* pv;  // PvTable row 0, ended by 0
};
struct FixedDepthResult {
    Move best = 0;  // 0 when there is no legal move
    Score score = 0;
    int legalMoves = 0;
    bool inCheck = false;
};
FixedDepthResult searchToDepth(int depth, const std::function<void(const Iteration&)>& onIteration = {});

}  // namespace korvane
