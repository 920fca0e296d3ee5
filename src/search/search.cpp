#include "search/search.h"

#include "engine/attacks.h"
#include "engine/movegen.h"
#include "engine/side.h"
#include "search/draw.h"
#include "search/evaluate.h"
#include "search/host.h"
#include "search/ttable.h"

namespace korvane {

namespace {

constexpr int PlyLimit = 31;
constexpr Score IllegalThreshold = 0xF400;
constexpr Score MatedAtPlyZero = 0x0ACF;  // the side to move at ply p is mated: 0x0ACF + p

// Limits on ExtensionCount above which no more is granted (middlegame, endgame).
constexpr uint16_t CheckLimit[2] = {0x900, 0x700};
constexpr uint16_t RecaptureLimit[2] = {0x400, 0x300};
constexpr uint16_t WholePly = 0x100;
constexpr uint8_t CheckSixteenths = 16, RecaptureSixteenths = 8, PawnPushSixteenths = 4;
constexpr int LastCheckExtensionPly = 19;
constexpr uint16_t SixteenthsPerPly = 16;
constexpr uint16_t PendingSixteenths = 0x00FF;  // the low byte: sixteenths not yet a ply
// A check by an unguarded checker is extended only near the king: at most 40 apart on the
// mailbox (about four ranks).
constexpr int NearCheckerDistance = 40;

// Quiescence ends below this remaining depth near the root; the floor rises by one every 8 plies.
constexpr int QuiescenceFloorAtRoot = -6;
constexpr int PliesPerDeeperFloor = 8;

// The null move: at most two on a path, only above NullMinDepth (one less once three whole
// plies of extension are granted), and only when the static score lies at most 1/16 of the own
// material below beta. It reduces by two plies, three beyond ply 10.
constexpr uint8_t MaxNullMovesOnPath = 2;
constexpr int NullMinDepth = 4;
constexpr uint16_t NullDeepExtension = 0x300;
constexpr int NullMarginShift = 4;
constexpr int NullReduction = 2;
constexpr int NullDeeperReductionPly = 10;

inline bool capturedNothing(int ply) {
    // Before the last game move nothing is recorded: count it as quiet.
    return ply < 0 || (core.CapturedPiece[ply] & PieceTypeMask) == 0;
}

// Check, recapture and pawn-push extensions in sixteenths of a ply, at most one kind per
// node, then the conversion of sixteen sixteenths into one ply of depth.
template <Colour C>
inline void extendNode(int p, AttackResult check) {
    uint16_t& ext = search.ExtensionCount[p];
    const int phase = search.EndgameFlag ? 1 : 0;
    enum { Recapture, PawnPush, Convert } next = Recapture;

    if (check) {
        if (ext > CheckLimit[phase]) {
            next = Convert;
        } else {
            rebuildAttackMap();
            const Square q = Square(check & 0xFF);
            const uint8_t a = core.AttackMap[q];
            constexpr uint8_t Own = Side<C>::OwnAttack;
            constexpr uint8_t Enemy = Side<C>::EnemyAttack;
            constexpr uint8_t OwnKing = C == Colour::White ? WhiteKingAttack : BlackKingAttack;
            const Square king = Side<C>::kingSquare();
            bool extend;
            if ((a & Enemy) || a == OwnKing) extend = true;  // defended checker, or only the king takes
            else if (a & Own) extend = false;                // another piece can take the checker
            else extend = (king > q ? king - q : q - king) <= NearCheckerDistance;
            if (extend) {
                if (p > LastCheckExtensionPly) {
                    next = PawnPush;
                } else {
                    ext = uint16_t(ext + CheckSixteenths);
                    next = Convert;
                }
            }
        }
    }

    if (next == Recapture) {
        if (core.MoveTo[p - 1] != core.MoveTo[p]) {
            next = PawnPush;
        } else if (ext > RecaptureLimit[phase]) {
            next = Convert;
        } else {
            const int captured = core.CapturedPiece[p] & PieceTypeMask;
            const int moved = core.MovedPiece[p] & PieceTypeMask;
            const int difference = captured > moved ? captured - moved : moved - captured;
            if (difference > (moved == King ? 3 : 2)) {
                next = PawnPush;
            } else {
                if (capturedNothing(p - 2) && capturedNothing(p - 3)) ext = uint16_t(ext + RecaptureSixteenths);
                next = Convert;
            }
        }
    }

    if (next == PawnPush) {
        // The mover is the opponent of the side to move; ranks 6 to 8 from its side.
        const Square to = core.MoveTo[p];
        const bool advanced = C == Colour::White ? to >= A3 : to <= H6;
        if ((core.MovedPiece[p] & PieceTypeMask) == Pawn && advanced) ext = uint16_t(ext + PawnPushSixteenths);
    }

    if ((ext & PendingSixteenths) >= SixteenthsPerPly) {
        ext = uint16_t(ext + WholePly - SixteenthsPerPly);
        search.Depth[p] += 1;
    } else if (ext > WholePly && search.Depth[p] > p) {
        ext = uint16_t(ext - WholePly);
    }
}

#ifdef KORVANE_CHECK_INCREMENTAL
// The incremental state of the node against the same computed from the Board.
void checkIncrementalState() {
    PieceSets fresh;
    computePieceSets(fresh);
    if (!(fresh == core.Pieces[core.Ply])) incrementalMismatch("piece sets");
    const AttackResult word = core.AttackWord;
    for (Square king : {core.WhiteKingSquare, core.BlackKingSquare})
        if (isAttackedByWhiteInSearch(king) != isAttackedByWhite(king) ||
            isAttackedByBlackInSearch(king) != isAttackedByBlack(king))
            incrementalMismatch("point attack test with the piece sets");
    core.AttackWord = word;
}
#endif

inline void updatePvAt(int p) {
    Move* row = search.PvTable[p];
    const Move* child = search.PvTable[p + 1];
    row[0] = plyMove(p + 1);
    for (int j = 0; j < MaxPly; ++j) {
        row[j + 1] = child[j];
        if (child[j] == 0) break;
    }
}

template <Colour C>
void searchNodeFor() {
    constexpr bool White = C == Colour::White;
    SearchState& S = search;
    const int p = core.Ply;
    if (p > S.SelDepth) S.SelDepth = uint8_t(p);

    // The table entry is read by the probe and by the generators' ordering pass: start
    // fetching it while the entry tests run.
    __builtin_prefetch(currentTableEntry());
    prefetchEvaluation();

#ifdef KORVANE_CHECK_INCREMENTAL
    checkIncrementalState();
#endif

    // Entry: illegal positions, draws, the ply limit.
    S.PvTable[p][0] = 0;
    const Score entry = nodeEntry<C>();
    const AttackResult check = core.AttackWord;
    S.CheckInfo[p] = check;
    if (entry == 0) {
        S.NodeScore[p] = ScoreEqual;
        return;
    }
    if (entry > IllegalThreshold) {
        S.NodeScore[p] = entry;
        return;
    }
    if (p >= PlyLimit) {
        S.NodeScore[p] = evaluate();
        return;
    }

    // Extensions, the table probe, the static score.
    Score e = 0;
    bool haveStatic = false;
    if (S.Depth[p] >= 0) {
        extendNode<C>(p, check);
        TableHit hit;
        if (probeTable(hit)) {
            const Score t = hit.score;
            const bool usable = !(S.CheckInfo[1] != 0 && check != 0) && S.Depth[p] <= hit.depth;
            if (usable) {
                if (hit.bound == BoundExact) {
                    S.NodeScore[p] = t;
                    return;
                }
                if (hit.bound == BoundUpper) {
                    if (t < S.Beta[p]) S.Beta[p] = t;
                } else if (t > S.Alpha[p]) {
                    S.Alpha[p] = t;
                }
                if (S.Alpha[p] >= S.Beta[p]) {
                    S.NodeScore[p] = t;
                    return;
                }
            }
            e = t;
            haveStatic = true;
        }
    }
    if (!haveStatic) e = evaluate();

    // Quiescence floor, deeper at higher plies.
    if (S.Depth[p] < QuiescenceFloorAtRoot + p / PliesPerDeeperFloor) {
        S.NodeScore[p] = e;
        return;
    }

    // Static pruning and the null move, not in check.
    if (!check) {
        const uint16_t whiteOthers = uint16_t(core.WhitePieceCount[p] - 1);
        const uint16_t blackOthers = uint16_t(core.BlackPieceCount[p] - 1);
        const uint16_t whitePieces = uint16_t(whiteOthers - core.WhitePawnCount[p]);
        const uint16_t blackPieces = uint16_t(blackOthers - core.BlackPawnCount[p]);
        const int depth = S.Depth[p];

        if (e >= S.Beta[p]) {
            if (depth <= 0) {
                S.NodeScore[p] = e;  // stand pat
                return;
            }
            if (whiteOthers != 0 && blackOthers != 0) {
                if (depth == 1) {
                    S.NodeScore[p] = e;
                    return;
                }
                // Not after a recapture on the same square, and not with few pieces left.
                if (whitePieces > 1 && blackPieces > 1 && depth == 2 && core.MoveTo[p - 1] != core.MoveTo[p]) {
                    S.NodeScore[p] = e;
                    return;
                }
            }
        }

        const int nullFloor = S.ExtensionCount[p] >= NullDeepExtension ? NullMinDepth - 1 : NullMinDepth;
        const uint16_t ownMaterial = White ? core.WhiteMaterial[p] : core.BlackMaterial[p];
        if (S.NullMoveFlags < MaxNullMovesOnPath && depth > nullFloor && whitePieces != 0 && blackPieces != 0 &&
            e >= Score(S.Beta[p] - (ownMaterial >> NullMarginShift))) {
            const int slot = S.NullMoveFlags + 1;
            S.NullSavedDepth[slot] = uint16_t(depth);
            S.Depth[p] = int16_t(depth - NullReduction - (p > NullDeeperReductionPly ? 1 : 0));
            S.NullSavedBeta[slot] = S.Beta[p];
            S.NullMoveFlags = uint8_t(slot);
            core.NullMoveSlot = NullMoveAsked;
        }
    }

    // Generation; the host's frame runs at White-to-move nodes and may abandon the search.
    if constexpr (White) searchHost().poll();
    generateCaptures<C>();
    S.BestScore[p] = S.Depth[p] > 0 ? ScoreMinusInfinity : e;

    // The move loop.
    const int c = p + 1;
    while (pickMove<C>()) {
        S.ExtensionCount[c] = S.ExtensionCount[p];
        S.Beta[c] = negate(S.Alpha[p]);
        S.Alpha[c] = negate(S.Beta[p]);
        S.Depth[c] = int16_t(S.Depth[p] - 1);
        searchNodeFor<Other<C>>();
        unmakeMove<C>();
        const Score v = negate(S.NodeScore[c]);

        if (core.MoveFrom[c] == NullSquare) {
            S.NullMoveFlags = uint8_t(S.NullMoveFlags - 1);
            const int slot = (S.NullMoveFlags & NullMovesOnPath) == 1 ? 2 : 1;
            S.Depth[p] = int16_t(S.NullSavedDepth[slot]);
            if (v >= S.NullSavedBeta[slot]) {
                S.NodeScore[p] = v;
                return;
            }
            continue;
        }
        if (v <= S.BestScore[p]) continue;
        S.BestScore[p] = v;
        // A move that left the own king attacked never enters the line shown to the user.
        const bool legal = S.NodeScore[c] != Score(ScorePlusInfinity - c);
        if (v >= S.Beta[p]) {
            const Square to = core.MoveTo[c];
            if (S.Depth[p] > 0) {
                storeTable(v, S.Depth[p], to);
                if (legal) updatePvAt(p);
            }
            Move* killers = (core.Board[to] & PieceTypeMask) ? S.CaptureKillers[p] : S.QuietKillers[p];
            killers[1] = killers[0];
            killers[0] = plyMove(c);
            S.NodeScore[p] = v;
            return;
        }
        if (v <= S.Alpha[p]) continue;
        if (S.Depth[p] > 0 && legal) updatePvAt(p);
        S.Alpha[p] = v;
    }

    // No legal move without check is stalemate; with check BestScore is already the mate.
    const Score best = S.BestScore[p];
    S.NodeScore[p] = (best == Score(MatedAtPlyZero + p) && !check) ? ScoreEqual : best;
}

}  // namespace

void searchNode() {
    if (core.SideToMove == WhiteToMove) searchNodeFor<Colour::White>();
    else searchNodeFor<Colour::Black>();
}

void updatePv() { updatePvAt(core.Ply); }

void resetSearchState() {
    search.startAfresh();
    search.RootMoveBonus = ScoreEqual;
    search.KbnFlag = NoKbnEnding;
    core.NullMoveSlot = NullMoveNotAsked;
}

namespace {

// Searches the root move at list index i with the root window (alpha, beta); Ply is 0 again
// afterwards and PvTable row 1 holds its line.
Score searchRootMove(int i, int depth, Score beta, Score alpha) {
    core.PickCursor[0] = uint16_t(i);
    search.ExtensionCount[0] = 0;
    pickMoveForSideToMove();
    search.ExtensionCount[1] = search.ExtensionCount[0];
    search.Alpha[1] = negate(beta);
    search.Beta[1] = negate(alpha);
    search.Depth[1] = int16_t(depth - 1);
    searchNode();
    unmakeLastMove();
    return negate(search.NodeScore[1]);
}

}  // namespace

FixedDepthResult searchToDepth(int maxDepth, const std::function<void(const Iteration&)>& onIteration) {
    FixedDepthResult result;
    search.NullMoveFlags &= NullMoveOff;
    core.NullMoveSlot = NullMoveNotAsked;
    search.NodeCount = 0;
    search.RootMoveBonus = ScoreEqual;
    search.ExtensionCount[0] = 0;
    search.Alpha[0] = ScoreMinusInfinity;
    search.Beta[0] = ScorePlusInfinity;
    result.inCheck = (core.SideToMove == WhiteToMove ? isAttackedByBlack(core.WhiteKingSquare)
                                                     : isAttackedByWhite(core.BlackKingSquare)) != 0;

    // The legal root moves, in generation order, become the ply-0 list.
    Move moves[ListSize];
    int count = 0;
    search.Depth[0] = 1;
    generateCapturesForSideToMove();
    while (pickMoveForSideToMove()) {
        const Move m = core.MoveListArea[core.PickCursor[0] - 1];
        const bool illegal = moverLeftKingInCheck();
        unmakeLastMove();
        if (!illegal) moves[count++] = m;
    }
    result.legalMoves = count;
    if (count == 0) return result;
    for (int i = 0; i < count; ++i) core.MoveListArea[i] = moves[i];
    core.MoveListArea[count] = EndOfList;

    for (int depth = 1; depth <= maxDepth && depth < MaxPly; ++depth) {
        search.Depth[0] = int16_t(depth);
        Score alpha = ScoreMinusInfinity;
        int bestIndex = 0;
        for (int i = 0; i < count; ++i) {
            // The first move with the full window, the others with a null window first and
            // searched again when they beat the best so far.
            const bool first = i == 0;
            Score v = searchRootMove(i, depth, first ? ScorePlusInfinity : Score(alpha + 1), alpha);
            if (!first && v > alpha) v = searchRootMove(i, depth, ScorePlusInfinity, v);
            if (first || v > alpha) {
                alpha = v;
                bestIndex = i;
                updatePv();
            }
        }
        // Best first for the next iteration, the others keep their order.
        const Move best = core.MoveListArea[bestIndex];
        for (int i = bestIndex; i > 0; --i) core.MoveListArea[i] = core.MoveListArea[i - 1];
        core.MoveListArea[0] = best;
        search.Alpha[0] = alpha;
        result.best = best;
        result.score = alpha;
        if (onIteration) onIteration({depth, alpha, search.NodeCount, search.PvTable[0]});
    }
    core.PickCursor[0] = 0;
    return result;
}

int mateDistance(Score rootScore) {
    if (rootScore >= 0xF500) return (ScorePlusInfinity - rootScore + 1) / 2;
    if (rootScore <= 0x0B00) return -((rootScore - ScoreMinusInfinity) / 2);
    return 0;
}

}  // namespace korvane
