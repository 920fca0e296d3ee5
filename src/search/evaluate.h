// The static evaluation of the position at the current ply.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace korvane {

// The positional sums of recent full evaluations, by PositionKey and what the key leaves out.
struct EvaluationCacheEntry {
    uint32_t keyLow, keyHigh;
    uint32_t extras;  // side to move, castled states, moved flags beside the kings, early queen
    int32_t positional;
};
constexpr int EvaluationCacheBits = 16;
extern EvaluationCacheEntry EvaluationCache[1 << EvaluationCacheBits];

inline const EvaluationCacheEntry* evaluationCacheEntry(uint32_t keyLow) {
    return &EvaluationCache[keyLow & ((1u << EvaluationCacheBits) - 1)];
}

// The search starts fetching a node's entry at node entry, long before it evaluates.
inline void prefetchEvaluation() { __builtin_prefetch(evaluationCacheEntry(core.PositionKey.low)); }

// The score for the side to move. Reads the Board and derived state at core.Ply, the node's
// window search.Alpha/Beta[core.Ply] (lazy exit), search.RootMoveBonus (the start value,
// carrying the 0x8000 bias), search.KbnFlag (0xFF unless king, bishop and knight against
// king, as node entry leaves it) and game.GamePly (early queen moves). Writes
// search.EndgameFlag on every call, also on the lazy exit. Leaves core.AttackMap and
// core.AttackWord alone: hanging pawns are found by isHanging.
Score evaluate();

// The same without the cache: every term computed from the position.
Score evaluateFromScratch();

// Whether a piece of the owner on s is attacked by the other colour and defended by none of
// its own, by the same rules as isAttackedByWhite/Black.
bool isHanging(Square s, Colour owner);

// For tools and tests: the position at ply 0 evaluated as the root of a search sees it
// (RootMoveBonus 0x8000, full window, KbnFlag from the material), in White's view.
// search.EndgameFlag tells the phase afterwards.
Score evaluateWhiteView();

}  // namespace korvane
