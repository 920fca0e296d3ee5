// The evaluation's two caches: the positional sum (every term past the material) by a key of
// the placement and the few fields besides it that the terms read, and the terms of a pawn
// structure by both sides' pawns. A cache answers only where the evaluation is a function of
// what it is keyed by (evaluationIsCacheable); everywhere else the terms are computed.
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "engine/game_state.h"

namespace korvane {

constexpr bool hasMovedPiece(PieceCode b) { return (b & PieceTypeMask) && (b & MovedFlag); }

// Whether the placement and evaluationExtras() fix the evaluation. Not so with a pawn on its
// last rank: its square in front is the pawn map's byte beyond the board, which every
// recomputation of the position state raises again. Nor unless each colour has exactly one
// king, standing on its king square: else the king square and file are left by the history
// (a set-up position without a king, or with two, one of which the search may take).
inline bool evaluationIsCacheable(const PieceSets& p) {
    constexpr uint64_t Rank8 = 0xFFull, Rank1 = 0xFFull << 56;
    const uint64_t odd = (p.bits[pieceBucket(false, Pawn)] & Rank8) | (p.bits[pieceBucket(true, Pawn)] & Rank1) |
                         (p.bits[pieceBucket(false, King)] ^ squareBit(core.WhiteKingSquare)) |
                         (p.bits[pieceBucket(true, King)] ^ squareBit(core.BlackKingSquare));
    return odd == 0;
}

// What the full evaluation reads besides the placement: the side to move, whether each side
// has castled, else the moved flags on and beside its king's square, and whether the queen's
// early-development term applies. Bit 31 marks a filled entry.
inline uint32_t evaluationExtras() {
    auto kingSide = [](Square k, uint8_t castled) -> uint32_t {
        if (castled) return 8;
        const PieceCode* board = core.Board;
        return uint32_t(hasMovedPiece(board[k])) | uint32_t(hasMovedPiece(board[k + 3])) << 1 |
               uint32_t(hasMovedPiece(board[k - 4])) << 2;
    };
    return 0x80000000u | uint32_t(core.SideToMove != WhiteToMove) |
           kingSide(core.WhiteKingSquare, core.WhiteCastled) << 1 |
           kingSide(core.BlackKingSquare, core.BlackCastled) << 5 | uint32_t(game.GamePly <= 12) << 9;
}

struct EvaluationCacheEntry {
    uint64_t key;  // PieceSets::key of the placement
    uint32_t extras;
    int32_t positional;
};
constexpr int EvaluationCacheBits = 16;
extern EvaluationCacheEntry EvaluationCache[1 << EvaluationCacheBits];

inline EvaluationCacheEntry& evaluationCacheEntry(uint64_t key) {
    return EvaluationCache[key & ((1u << EvaluationCacheBits) - 1)];
}

// The search starts fetching a node's entry at node entry, long before it evaluates.
inline void prefetchEvaluation() { __builtin_prefetch(&evaluationCacheEntry(core.Pieces[core.Ply].key)); }

// The terms of a pawn structure, by the pawns of both sides (an exact key): per side the
// middlegame pawn terms as far as they depend on the pawns alone, the pawns that mark their
// file, the advanced passed pawns, and the file terms (isolated and doubled pawns).
struct PawnEntry {
    uint64_t pawns[2];
    uint64_t marked, advancedPassed;  // of both sides
    int32_t middlegame[2];
    int32_t files[2];
    bool operator==(const PawnEntry&) const = default;
};
constexpr int PawnCacheBits = 12;
extern PawnEntry PawnCache[1 << PawnCacheBits];  // all zero: the right entry for no pawns at all

// The slot of a pawn structure; it holds that structure when its pawns are the same.
inline PawnEntry& pawnCacheEntry(uint64_t white, uint64_t black) {
    const uint64_t hash = (white * 0x9E3779B97F4A7C15ull) ^ (black * 0xC2B2AE3D27D4EB4Full);
    return PawnCache[hash >> (64 - PawnCacheBits)];
}

// The entry of p's pawn structure; compute(p) fills its slot when the slot holds another one.
template <class Compute>
const PawnEntry& cachedPawnEntry(const PieceSets& p, Compute compute) {
    const uint64_t white = p.bits[pieceBucket(false, Pawn)], black = p.bits[pieceBucket(true, Pawn)];
    PawnEntry& e = pawnCacheEntry(white, black);
    if (e.pawns[0] == white && e.pawns[1] == black) {
#ifdef KORVANE_CHECK_INCREMENTAL
        if (!(compute(p) == e)) incrementalMismatch("pawn cache");
#endif
        return e;
    }
    e = compute(p);
    return e;
}

// The positional sum of the position at the current ply, from the evaluation cache where it
// may answer. withPawnCache() computes it with the pawn structure's entry, fresh() without
// any cache: for the positions no cache may answer, and for the checks of both caches.
template <class WithPawnCache, class Fresh>
int cachedPositionalSum(WithPawnCache withPawnCache, Fresh fresh) {
    const PieceSets& p = core.Pieces[core.Ply];
    if (!evaluationIsCacheable(p)) [[unlikely]]
        return fresh();
    const uint32_t extras = evaluationExtras();
    EvaluationCacheEntry& e = evaluationCacheEntry(p.key);
    if (e.key == p.key && e.extras == extras) {
#ifdef KORVANE_CHECK_INCREMENTAL
        if (fresh() != e.positional) incrementalMismatch("evaluation cache");
#endif
        return e.positional;
    }
    const int v = withPawnCache();
#ifdef KORVANE_CHECK_INCREMENTAL
    if (fresh() != v) incrementalMismatch("pawn cache");
#endif
    e = {p.key, extras, v};
    return v;
}

}  // namespace korvane
