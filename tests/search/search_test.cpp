#include "search/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "engine/game_state.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/evaluate.h"
#include "search/host.h"
#include "search/ttable.h"

namespace korvane {
namespace {

Colour mover() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

std::string uci(Move m, Colour c) { return moveToUci(m, c); }

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(allocateTable(1 << 16)); }
    void TearDown() override {
        installSearchHost(nullptr);
        releaseTable();
    }

    static void position(const std::string& fen) {
        testing::setUpPosition(fen);
        game = GameState{};  // the evaluation reads the game's ply
        clearTable();
        resetSearchState();
    }

    // Plays a legal move in the search (Ply + 1) through a one-move list.
    static void play(const std::string& text) {
        Move found = 0;
        for (const auto& [m, count] : perftDivide(1))
            if (uci(m, mover()) == text) found = m;
        ASSERT_NE(found, 0) << text;
        core.MoveListArea[core.ListBase] = found;
        core.MoveListArea[core.ListBase + 1] = EndOfList;
        core.PickCursor[core.Ply] = 0;
        ASSERT_TRUE(pickMoveForSideToMove());
    }

    // Searches the node at the current ply with the given window and depth; returns the
    // nodes it took.
    static uint64_t searchHere(int depth, Score alpha = ScoreMinusInfinity, Score beta = ScorePlusInfinity) {
        const int p = core.Ply;
        search.Alpha[p] = alpha;
        search.Beta[p] = beta;
        search.Depth[p] = int16_t(depth);
        const uint64_t before = search.NodeCount;
        searchNode();
        EXPECT_EQ(core.Ply, p) << "the node restores the position";
        return search.NodeCount - before;
    }

    static void backToRoot() {
        while (core.Ply > 0) unmakeLastMove();
    }
};

TEST_F(SearchTest, MateInOneAtTheRootScores0xF530WithItsLine) {
    struct Case {
        const char* fen;
        const char* mate;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1"},
    };
    for (const Case& c : cases) {
        position(c.fen);
        const Colour side = mover();
        for (int depth : {1, 2, 3}) {
            const FixedDepthResult r = searchToDepth(depth);
            EXPECT_EQ(r.score, 0xF530) << c.fen << " depth " << depth;
            EXPECT_EQ(uci(r.best, side), c.mate) << c.fen;
            EXPECT_EQ(mateDistance(r.score), 1);
            EXPECT_NE(search.PvTable[0][0], 0);
            EXPECT_EQ(search.PvTable[0][1], 0) << "the line ends with the mate";
        }
        EXPECT_EQ(core.Ply, 0);
        EXPECT_EQ(core.ListBase, 0);
    }
}

TEST_F(SearchTest, MateAndStalemateAtTheEndOfMoves) {
    struct Case {
        const char* fen;
        const char* move;
        int depth;
        Score expected;
    };
    const Case cases[] = {
        {"7k/4Q3/6K1/8/8/8/8/8 w - - 0 1", "e7f7", 1, ScoreEqual},  // stalemate
        {"7k/4Q3/6K1/8/8/8/8/8 w - - 0 1", "e7f7", 3, ScoreEqual},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1, 0x0ACF + 1},  // mated at ply 1
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 4, 0x0ACF + 1},
        {"8/8/8/8/8/6k1/4q3/7K b - - 0 1", "e2f2", 2, ScoreEqual},  // White stalemated
    };
    for (const Case& c : cases) {
        position(c.fen);
        play(c.move);
        searchHere(c.depth);
        EXPECT_EQ(search.NodeScore[1], c.expected) << c.fen << " " << c.move << " depth " << c.depth;
        backToRoot();
    }
}

TEST_F(SearchTest, RepetitionOnThePathIsADrawAtOnce) {
    position(StartFen);
    for (const char* m : {"g1f3", "g8f6", "f3g1"}) play(m);
    EXPECT_GT(searchHere(3), 1u) << "ply 3 repeats nothing";
    play("f6g8");  // ply 4 has the placement of ply 0 with White to move
    EXPECT_EQ(searchHere(3), 1u);
    EXPECT_EQ(search.NodeScore[4], ScoreEqual);
    backToRoot();
}

TEST_F(SearchTest, DefendedCheckAtDepthZeroIsExtendedAndFindsTheMate) {
    // Rd2-d8+ with the rook on d1 behind it: a defended checker, so the quiescence node
    // becomes a full-width node and sees that every evasion is illegal.
    position("6k1/5ppp/8/8/8/8/3R4/3R2K1 w - - 0 1");
    play("d2d8");
    searchHere(0);
    EXPECT_EQ(search.Depth[1], 1);
    EXPECT_EQ(search.ExtensionCount[1], 0x100);
    EXPECT_EQ(search.NodeScore[1], 0x0ACF + 1);
}

TEST_F(SearchTest, ExtensionRules) {
    // The node keeps its extended depth and its count: search it at depth 0 (or as given)
    // and read both back.
    const char* retake = "6k1/1b6/5n2/3p4/8/2N5/8/5BKR w - - 0 1";  // Nc3xd5 Nf6xd5
    const char* rookCheck = "4k3/8/8/8/R7/R7/8/7K w - - 0 1";       // Ra4-e4+ or Ra3-e3+
    struct Case {
        const char* fen;
        std::vector<const char*> moves;
        uint16_t countBefore;
        int depth;
        uint8_t endgame;           // the phase left by the latest evaluation
        uint8_t gameMoveCaptured;  // what the last game move took (ply 0)
        uint16_t countAfter;
        int depthAfter;
    };
    const Case cases[] = {
        // Recapture on the square of the last move: half a ply, within the limit.
        {retake, {"c3d5", "f6d5"}, 0x000, 0, 0, 0, 0x008, 0},
        {retake, {"c3d5", "f6d5"}, 0x400, 0, 0, 0, 0x408, 0},
        {retake, {"c3d5", "f6d5"}, 0x401, 0, 0, 0, 0x401, 0},
        {retake, {"c3d5", "f6d5"}, 0x300, 0, 1, 0, 0x308, 0},
        {retake, {"c3d5", "f6d5"}, 0x301, 0, 1, 0, 0x301, 0},
        {retake, {"c3d5", "f6d5"}, 0x008, 0, 0, 0, 0x100, 1},     // sixteen sixteenths: one ply
        {retake, {"c3d5", "f6d5"}, 0x000, 0, 0, 0x81, 0x000, 0},  // an exchange already running
        // The types of taker and taken may differ by 2, by 3 when the king takes.
        {"6k1/8/8/q2p4/8/2N5/8/6K1 w - - 0 1", {"c3d5", "a5d5"}, 0, 0, 0, 0, 0x000, 0},
        {"6k1/5p2/8/8/2B5/8/P7/6K1 w - - 0 1", {"c4f7", "g8f7"}, 0, 0, 0, 0, 0x008, 0},
        {"6k1/5p2/8/6N1/8/8/P7/6K1 w - - 0 1", {"g5f7", "g8f7"}, 0, 0, 0, 0, 0x000, 0},
        // Pawn pushes to the sixth rank and beyond, counted from the mover's side.
        {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", {"a5a6"}, 0x000, 0, 0, 0, 0x004, 0},
        {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", {"a4a5"}, 0x000, 0, 0, 0, 0x000, 0},
        {"4k3/8/8/8/p7/8/8/4K3 b - - 0 1", {"a4a3"}, 0x000, 0, 0, 0, 0x004, 0},
        {"4k3/8/8/p7/8/8/8/4K3 b - - 0 1", {"a5a4"}, 0x000, 0, 0, 0, 0x000, 0},
        {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", {"a5a6"}, 0x00C, 0, 0, 0, 0x100, 1},
        // A whole ply goes back to the budget while the depth left exceeds the ply.
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", {"e1d1"}, 0x105, 2, 0, 0, 0x005, 2},
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", {"e1d1"}, 0x105, 1, 0, 0, 0x105, 1},
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", {"e1d1"}, 0x100, 2, 0, 0, 0x100, 2},
        // An undefended checker: extended when the king is at most four ranks away.
        {rookCheck, {"a4e4"}, 0x000, 0, 0, 0, 0x100, 1},
        {rookCheck, {"a3e3"}, 0x000, 0, 0, 0, 0x000, 0},
        {rookCheck, {"a4e4"}, 0x900, 0, 0, 0, 0xA00, 1},
        {rookCheck, {"a4e4"}, 0x901, 0, 0, 0, 0x901, 0},
        {rookCheck, {"a4e4"}, 0x700, 0, 1, 0, 0x800, 1},
        {rookCheck, {"a4e4"}, 0x701, 0, 1, 0, 0x701, 0},
        // Another piece can take the checker: no check extension.
        {"4k3/8/8/8/R7/8/8/1b5K w - - 0 1", {"a4e4"}, 0x000, 0, 0, 0, 0x000, 0},
    };
    for (const Case& c : cases) {
        position(c.fen);
        core.CapturedPiece[0] = c.gameMoveCaptured;
        for (const char* m : c.moves) play(m);
        const int p = core.Ply;
        search.ExtensionCount[p] = c.countBefore;
        search.EndgameFlag = c.endgame;
        searchHere(c.depth);
        const std::string what = std::string(c.fen) + " " + c.moves.back();
        EXPECT_EQ(search.ExtensionCount[p], c.countAfter) << what << std::hex << " from 0x" << c.countBefore;
        EXPECT_EQ(search.Depth[p], c.depthAfter) << what;
        backToRoot();
    }
}

TEST_F(SearchTest, CheckInQuiescenceWithoutExtensionSearchesCapturesButDoesNotStandPat) {
    // Re1-e8+ can be taken by the knight on d6: no extension at depth 0. Even with the score
    // far above beta the node must not stand pat while in check.
    const char* fen = "6k1/5ppp/3n4/8/8/8/8/4R1K1 w - - 0 1";
    position(fen);
    play("e1e8");
    const uint64_t inCheck = searchHere(0, ScoreMinusInfinity, 0x0ACF);
    EXPECT_EQ(search.Depth[1], 0);
    EXPECT_EQ(search.ExtensionCount[1], 0);
    EXPECT_GT(inCheck, 1u) << "Nxe8 was searched";
    backToRoot();

    position(fen);
    play("e1e2");
    EXPECT_EQ(searchHere(0, ScoreMinusInfinity, 0x0ACF), 1u) << "quiet position: stand pat";
}

TEST_F(SearchTest, NoStaticCutOffAtDepthTwoAfterARecapture) {
    // Nc3xd5 Nf6xd5: at ply 2 with depth 2 and the static score above beta, the recapture on
    // the same square keeps the node open; after another reply it is cut at once.
    const char* fen = "6k1/1b6/5n2/3p4/8/2N5/8/5BKR w - - 0 1";
    struct Case {
        const char* reply;
        bool cut;
    };
    for (const Case c : {Case{"f6d5", false}, Case{"b7a6", true}}) {
        position(fen);
        play("c3d5");
        play(c.reply);
        const uint64_t nodes = searchHere(2, ScoreMinusInfinity, 0x0ACF);
        if (c.cut) EXPECT_EQ(nodes, 1u) << c.reply;
        else EXPECT_GT(nodes, 1u) << c.reply;
        backToRoot();
    }
}

TEST_F(SearchTest, StaticCutOffsAtDepthOneAndTwoNeedMaterialOnBothSides) {
    // The static score is far above beta in every case.
    struct Case {
        const char* fen;
        int depth;
        bool cut;
    };
    const Case cases[] = {
        {"4k3/7p/8/8/8/8/P7/R3K3 w - - 0 1", 1, true},
        {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", 1, false},  // Black has only its king
        {"r3k2r/p7/8/8/8/8/P7/R3K2R w - - 0 1", 2, true},
        {"r3k3/p7/8/8/8/8/P7/R3K2R w - - 0 1", 2, false},  // Black has one piece
        {"r3k2r/p7/8/8/8/8/P7/R3K2R w - - 0 1", 3, false},
    };
    for (const Case& c : cases) {
        position(c.fen);
        play("a2a3");
        const uint64_t nodes = searchHere(c.depth, ScoreMinusInfinity, 0x0B00);
        if (c.cut) EXPECT_EQ(nodes, 1u) << c.fen << " depth " << c.depth;
        else EXPECT_GT(nodes, 1u) << c.fen << " depth " << c.depth;
        backToRoot();
    }
}

TEST_F(SearchTest, NullMoveNeedsDepthAPieceEachAndAScoreNearBeta) {
    // At ply 4, where a spare whole ply of extension stays in the count, White may pass. The
    // null move made at the node itself is the one saved first with the node's depth and beta.
    const char* rooks = "r3k3/pppppp2/8/8/8/8/PPPP4/R3K3 w - - 0 1";  // White 900, Black 1100
    struct Case {
        const char* fen;
        int depth;
        uint16_t count;
        int aboveScore;  // beta = static score + (White's material >> 4) + this; < 0: beta far below
        bool null;
    };
    const Case cases[] = {
        {rooks, 5, 0x000, -1, true},
        {rooks, 4, 0x000, -1, false},
        {rooks, 4, 0x300, -1, true},  // three whole plies of extension: depth 4 suffices
        {rooks, 4, 0x20F, -1, false},
        {"4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", 5, 0x000, -1, false},  // Black has no piece
        {rooks, 5, 0x000, 0, true},  // the static score is within a sixteenth of the material
        {rooks, 5, 0x000, 1, false},
    };
    for (const Case& c : cases) {
        position(c.fen);
        for (const char* m : {"a2a3", "a7a6", "b2b3", "b7b6"}) play(m);
        const int p = core.Ply;
        Score beta = 0x0B00;
        if (c.aboveScore >= 0) {
            search.Alpha[p] = ScoreMinusInfinity;
            search.Beta[p] = 0x8000;
            const Score e = evaluate();
            beta = Score(e + (core.WhiteMaterial[p] >> 4) + c.aboveScore);
            search.Beta[p] = beta;
            ASSERT_EQ(evaluate(), e) << "no lazy exit near beta";
        }
        search.ExtensionCount[p] = c.count;
        searchHere(c.depth, ScoreMinusInfinity, beta);
        const bool null = search.NullSavedDepth[1] == c.depth && search.NullSavedBeta[1] == beta;
        EXPECT_EQ(null, c.null) << c.fen << " depth " << c.depth << std::hex << " count 0x" << c.count << " beta 0x"
                                << beta;
        EXPECT_EQ(search.NullMoveFlags, 0);
        backToRoot();
    }
}

TEST_F(SearchTest, TableEntryRules) {
    struct Case {
        uint8_t bound;
        Score stored;
        int storedDepth;
        int nodeDepth;
        Score alpha, beta;
        bool cut;
    };
    const Case cases[] = {
        {BoundExact, 0x8123, 3, 3, 0x7000, 0x9000, true},   // exact: whatever the window
        {BoundExact, 0x8123, 3, 4, 0x7000, 0x9000, false},  // too shallow
        {BoundLower, 0x9000, 3, 2, 0x7000, 0x8800, true},   // lower bound above beta
        {BoundLower, 0x8400, 3, 3, 0x7000, 0x8800, false},  // raises alpha only
        {BoundUpper, 0x7000, 5, 3, 0x8000, 0x9000, true},   // upper bound below alpha
        {BoundUpper, 0x8400, 5, 3, 0x8000, 0x9000, false},
    };
    for (const Case& c : cases) {
        position("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
        play("e2e3");
        uint8_t* e = currentTableEntry();
        const uint32_t check = core.PositionKey.high;
        const uint8_t bytes[8] = {uint8_t(check),
                                  uint8_t(check >> 8),
                                  uint8_t(check >> 16),
                                  uint8_t(check >> 24),
                                  uint8_t(c.stored),
                                  uint8_t(c.stored >> 8),
                                  uint8_t(c.storedDepth | c.bound << 6),
                                  0};
        std::memcpy(e, bytes, 8);
        const uint64_t nodes = searchHere(c.nodeDepth, c.alpha, c.beta);
        if (c.cut) {
            EXPECT_EQ(nodes, 1u);
            EXPECT_EQ(search.NodeScore[1], c.stored);
        } else {
            EXPECT_GT(nodes, 1u);
        }
        backToRoot();
    }
}

TEST_F(SearchTest, CutOffStoresTheTableAndTheCaptureKiller) {
    // Black takes the hanging queen: a capture cut-off at ply 1.
    position("k7/8/8/8/8/8/1r6/K2Q4 w - - 0 1");
    play("d1d2");
    search.CaptureKillers[1][0] = 0x1111;
    search.QuietKillers[1][0] = 0x2222;
    searchHere(1, ScoreMinusInfinity, 0x8000);
    EXPECT_EQ(search.CaptureKillers[1][0], makeMoveWord(B2, D2));  // b2xd2
    EXPECT_EQ(search.CaptureKillers[1][1], 0x1111);
    EXPECT_EQ(search.QuietKillers[1][0], 0x2222);
    TableHit hit{};
    ASSERT_TRUE(probeTable(hit));
    EXPECT_EQ(hit.bound, BoundLower);
    EXPECT_EQ(hit.depth, 1);
    EXPECT_EQ(hit.score, search.NodeScore[1]);
    EXPECT_EQ(tableMoveDestination(), D2);
    backToRoot();
}

// Records the null-move count at every poll; stops the search once two null moves are
// active on one path.
struct NullWatchingHost : SearchHost {
    int polls = 0;
    int blackPolls = 0;
    int maxNullCount = 0;
    uint8_t flagsSeen = 0;
    bool stopAtTwo = true;
    void poll() override {
        ++polls;
        blackPolls += core.SideToMove != WhiteToMove;
        const int count = search.NullMoveFlags & ~NullMoveOff;
        maxNullCount = std::max(maxNullCount, count);
        flagsSeen |= search.NullMoveFlags;
        if (count == 2 && stopAtTwo) throw count;
    }
};

TEST_F(SearchTest, AtMostTwoNestedNullMovesAndNoneWhenSwitchedOff) {
    const char* fen = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
    NullWatchingHost host;
    installSearchHost(&host);
    position(fen);
    play("f1e1");
    EXPECT_THROW(searchHere(9, 0x7FF0, 0x7FF1), int) << "a second null move inside the first is tried";
    EXPECT_EQ(host.blackPolls, 0) << "the poll runs at White-to-move nodes only";
    EXPECT_EQ(host.maxNullCount, 2);
    EXPECT_EQ(search.NullMoveFlags, 2);
    EXPECT_EQ(search.NullSavedDepth[1] > search.NullSavedDepth[2], true) << "the outer null was made higher up";

    // A third is never made: watch a whole search.
    NullWatchingHost whole;
    whole.stopAtTwo = false;
    installSearchHost(&whole);
    position(fen);
    searchToDepth(6);
    EXPECT_LE(whole.maxNullCount, 2);
    EXPECT_GE(whole.maxNullCount, 1);
    EXPECT_EQ(search.NullMoveFlags, 0) << "every null move is taken back";

    NullWatchingHost off;
    off.stopAtTwo = false;
    installSearchHost(&off);
    position(fen);
    search.NullMoveFlags = 0x80;
    searchToDepth(5);
    EXPECT_GT(off.polls, 0);
    EXPECT_EQ(off.flagsSeen, 0x80);
    EXPECT_EQ(search.NullMoveFlags, 0x80);
}

// A host that abandons the search after a number of polls, as the game does on a time-out.
struct AbandoningHost : SearchHost {
    int left;
    explicit AbandoningHost(int polls) : left(polls) {}
    void poll() override {
        if (--left == 0) throw 1;
    }
};

TEST_F(SearchTest, AnAbandonedSearchLeavesTheMadeMovesForTheUnwind) {
    position("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    const Core before = core;
    AbandoningHost host(500);
    installSearchHost(&host);
    EXPECT_ANY_THROW(searchToDepth(8));
    ASSERT_GT(core.Ply, 0);
    EXPECT_EQ(core.ListBase, core.Ply * ListSize);
    EXPECT_EQ(core.SideToMove, WhiteToMove);
    // Taking the recorded moves back gives the game position exactly.
    while (core.Ply > 0) unmakeLastMove();
    EXPECT_EQ(std::memcmp(core.Board, before.Board, sizeof core.Board), 0);
    EXPECT_EQ(core.PositionKey, before.PositionKey);
    EXPECT_EQ(std::memcmp(core.WhitePawnMap, before.WhitePawnMap, sizeof core.WhitePawnMap), 0);
    EXPECT_EQ(std::memcmp(core.BlackPawnMap, before.BlackPawnMap, sizeof core.BlackPawnMap), 0);
    EXPECT_EQ(core.WhiteKingSquare, before.WhiteKingSquare);
    EXPECT_EQ(core.BlackKingSquare, before.BlackKingSquare);
}

TEST_F(SearchTest, RepeatedSearchesGiveTheSameNodesAndMove) {
    // Pinned so that a change of search behaviour shows: these counts change only when the
    // search, the evaluation, the generators' order or the table size change.
    struct Case {
        const char* fen;
        int depth;
        uint64_t nodes;
        const char* best;
    };
    const Case cases[] = {
        {StartFen, 6, 37282, "e2e4"},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 109489, "e2a6"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, 111420, "b4f4"},
    };
    for (const Case& c : cases) {
        uint64_t nodes[2];
        Move best[2];
        for (int run = 0; run < 2; ++run) {
            position(c.fen);
            best[run] = searchToDepth(c.depth).best;
            nodes[run] = search.NodeCount;
        }
        EXPECT_EQ(nodes[0], nodes[1]) << c.fen;
        EXPECT_EQ(best[0], best[1]) << c.fen;
        EXPECT_EQ(nodes[0], c.nodes) << c.fen;
        EXPECT_EQ(uci(best[0], c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? Colour::White : Colour::Black), c.best)
            << c.fen;
    }
}

// Quick mates of the WAC suite: the root score must say mate in N and the move must be the
// suite's (by piece and destination).
TEST_F(SearchTest, WacMatesInTwoAndThree) {
    const std::vector<std::string> ids = {"WAC.005", "WAC.012", "WAC.027", "WAC.057", "WAC.064", "WAC.295"};
    std::ifstream in(testing::dataFile("wac.epd"));
    ASSERT_TRUE(in) << "wac.epd";
    // The text of an EPD operation up to its semicolon, without quotes.
    auto operation = [](const std::string& line, const std::string& name) {
        const auto at = line.find(" " + name + " ");
        if (at == std::string::npos) return std::string();
        const auto from = at + name.size() + 2;
        std::string text = line.substr(from, line.find(';', from) - from);
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
        return text;
    };
    int tested = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string id = operation(line, "id");
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
        const std::string dm = operation(line, "dm"), bm = operation(line, "bm");
        ASSERT_FALSE(dm.empty() || bm.empty()) << line;
        std::istringstream fields(line);
        std::string placement, side, castling, ep;
        fields >> placement >> side >> castling >> ep;
        position(placement + " " + side + " " + castling + " " + ep + " 0 1");
        const Colour side0 = mover();
        const int n = std::stoi(dm);
        const FixedDepthResult r = searchToDepth(4);
        EXPECT_EQ(mateDistance(r.score), n) << id;
        // The suite gives SAN: compare the destination and the moving piece's letter.
        std::string san = bm;
        san.erase(std::remove_if(san.begin(), san.end(), [](char ch) { return ch == '+' || ch == '#' || ch == 'x'; }),
                  san.end());
        const std::string text = uci(r.best, side0);
        EXPECT_EQ(text.substr(2, 2), san.substr(san.size() - 2)) << id << " " << text << " " << bm;
        const char letter = "?PNBRQK"[core.Board[moveFrom(r.best)] & PieceTypeMask];
        EXPECT_EQ(std::string(1, letter), std::isupper(san[0]) ? san.substr(0, 1) : "P") << id;
        ++tested;
    }
    EXPECT_EQ(tested, int(ids.size()));
}

}  // namespace
}  // namespace korvane
