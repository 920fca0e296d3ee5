#include <vector>

#include "../support/test_support.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/ttable.h"

namespace korvane {
namespace {

Colour mover() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// The list of the current ply in picking order: the capture stage, then (when it asks for
// it) the quiet stage, read without making any move.
std::vector<std::string> listAtPly(int depth = 1) {
    search.Depth[core.Ply] = int16_t(depth);
    generateCapturesForSideToMove();
    std::vector<std::string> moves;
    for (int i = core.ListBase;; ++i) {
        const Move m = core.MoveListArea[i];
        if (m == EndOfList) break;
        if (m == GenerateQuiet) {
            if (mover() == Colour::White) generateQuiet<Colour::White>();
            else generateQuiet<Colour::Black>();
            --i;
            continue;
        }
        moves.push_back(moveToUci(m, mover()));
    }
    return moves;
}

using Moves = std::vector<std::string>;

TEST(Generation, StartPositionQuietOrder) {
    testing::setUpPosition();
    search.Depth[0] = 1;
    generateCaptures<Colour::White>();
    EXPECT_EQ(core.MoveListArea[0], GenerateQuiet);
    EXPECT_EQ(core.QuietStart[0], 0);
    EXPECT_EQ(listAtPly(), (Moves{"g1f3", "g1h3", "b1a3", "b1c3", "h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4",
                                  "e2e3", "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4", "a2a3", "a2a4"}));
}

TEST(Generation, PromotionsComeInQueenRookBishopKnightOrder) {
    testing::setUpPosition("r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const Moves captures = listAtPly(0);
    EXPECT_EQ(captures, (Moves{"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7c8q", "b7c8r", "b7c8b", "b7c8n", "b7a8q", "b7a8r",
                               "b7a8b", "b7a8n"}));
    // Quiescence depth closes the list after the capture stage.
    EXPECT_EQ(core.MoveListArea[core.QuietStart[0]], EndOfList);
}

TEST(Generation, EnPassantOnlyRightAfterTheDoubleStep) {
    // d7-d5 made in the search: the white capture stage at the next ply offers e5xd6.
    testing::setUpPosition("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
    search.Depth[0] = 1;
    generateCaptures<Colour::Black>();
    while (pickMove<Colour::Black>()) {
        if (core.LastMoveFrom == D7 && core.LastMoveTo == D5) break;
        unmakeMove<Colour::Black>();
    }
    ASSERT_EQ(core.Ply, 1);
    core.WhitePieceCount[1] = core.WhitePieceCount[0];
    EXPECT_EQ(listAtPly(0), (Moves{"e5d6"}));
    // The same placement from a FEN with and without the en-passant square.
    testing::setUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(listAtPly(0), (Moves{"e5d6"}));
    testing::setUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(listAtPly(0), Moves{});
}

TEST(Generation, EnPassantFollowsThePawnsOtherCaptures) {
    testing::setUpPosition("4k3/8/5n2/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(listAtPly(0), (Moves{"e5f6", "e5d6"}));
}

TEST(Generation, CastlingConditions) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", false, true},   // g1 attacked: only the long side
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},   // f1 attacked
        {"4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", true, true},    // b1 may be attacked
        {"4k3/8/8/8/8/8/2r5/R3K2R w KQ - 0 1", true, false},   // c1 attacked
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false},  // in check
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},  // pieces in between
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},     // rights gone: moved flags
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/6Q1/4K3 b kq - 0 1", false, true},  // the queen's g-file covers g8
    };
    for (const Case& c : cases) {
        testing::setUpPosition(c.fen);
        const Moves moves = listAtPly();
        const bool white = core.SideToMove == WhiteToMove;
        auto has = [&](const char* m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); };
        EXPECT_EQ(has(white ? "e1g1" : "e8g8"), c.kingSide) << c.fen;
        EXPECT_EQ(has(white ? "e1c1" : "e8c8"), c.queenSide) << c.fen;
    }
    // A king byte with the moved flag never castles.
    testing::setUpPosition("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    core.Board[E1] = 0x76;
    const Moves moves = listAtPly();
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "e1g1") + std::count(moves.begin(), moves.end(), "e1c1"), 0);
}

TEST(Generation, SafetyGroupsPutPawnAttackedSquaresLastFromPlyTwo) {
    // White knight g1; a black pawn on e4 covers f3 (but not h3). White to move at ply 2.
    const char* fen = "4k3/8/8/8/4p3/8/8/4K1N1 w - - 0 1";
    testing::setUpPosition(fen);
    const Moves atRoot = listAtPly();
    EXPECT_EQ(atRoot[0], "g1f3");  // at ply 0 every piece move stays in generation order
    testing::setUpPosition(fen);
    core.Ply = 2;
    core.ListBase = 2 * ListSize;
    core.WhitePieceCount[2] = core.WhitePieceCount[0];
    core.BlackPieceCount[2] = core.BlackPieceCount[0];
    core.Pieces[2] = core.Pieces[0];
    const Moves deep = listAtPly();
    ASSERT_FALSE(deep.empty());
    EXPECT_EQ(deep.back(), "g1f3");
    EXPECT_EQ(deep[0], "g1h3");
}

TEST(Generation, PlainVariantCountsTheMoversOwnCover) {
    // The attack map is the one before the move, so the king covers every square it can step
    // to: its moves stay ordinary even onto squares the rook attacks. The pawn push onto a
    // square only the rook covers goes last.
    testing::setUpPosition("4k3/8/8/8/8/r7/4K2P/8 w - - 0 1");
    EXPECT_EQ(listAtPly(), (Moves{"h2h4", "e2d3", "e2d1", "e2f1", "e2f3", "e2d2", "e2f2", "e2e3", "e2e1", "h2h3"}));
}

TEST(Ordering, TableMoveKillersAndPvMoveComeFirst) {
    testing::setUpPosition();
    // A table entry for this position naming e4 as the best destination.
    alignas(8) static uint8_t block[32] = {};
    const TranspositionTable saved = table;
    table = {block, block + 32, 16, 1};
    uint8_t* entry = currentTableEntry();
    entry[0] = uint8_t(core.PositionKey.high), entry[1] = uint8_t(core.PositionKey.high >> 8);
    entry[2] = uint8_t(core.PositionKey.high >> 16), entry[3] = uint8_t(core.PositionKey.high >> 24);
    entry[7] = E4;
    search.QuietKillers[0][0] = makeMoveWord(B2, B3);
    search.QuietKillers[0][1] = makeMoveWord(B1, A3);
    search.PvTable[0][0] = makeMoveWord(F2, F4);
    const Moves moves = listAtPly();
    table = saved;
    ASSERT_EQ(moves.size(), 20u);
    EXPECT_EQ(Moves(moves.begin(), moves.begin() + 4), (Moves{"e2e4", "b2b3", "b1a3", "f2f4"}));
    // Swapping, not shifting: the first entries went to where the found ones stood.
    EXPECT_EQ(moves[4], "h2h3");
    EXPECT_EQ(moves[11], "g1f3");
    EXPECT_EQ(moves[16], "g1h3");
    EXPECT_EQ(moves[9], "b1c3");
}

TEST(ListBound, CrowdedPositionsNeverWritePastTheList) {
    // A set-up position can hold more pseudo-legal moves than a list has room for; its
    // generation must stay inside the ply's list (a marker in the next ply's list shows it).
    for (const char* fen :
         {"6rk/6pp/8/Q1Q1Q1Q1/8/1Q1Q1Q1Q/8/Q1Q1Q1QK w - - 0 1", "q1q1q1qk/8/1q1q1q1q/8/q1q1q1q1/8/6PP/6RK b - - 0 1",
          "KQQQQQQQ/QQ6/8/8/8/8/qq6/kqqqqqqq b - - 0 1"}) {
        for (int depth : {0, 1}) {
            testing::setUpPosition(fen);
            core.MoveListArea[ListSize] = 0x1234;
            const Moves moves = listAtPly(depth);
            EXPECT_LE(moves.size(), size_t(ListSize - 1)) << fen;
            EXPECT_EQ(core.MoveListArea[ListSize], 0x1234) << fen;
        }
    }
    // A legal position with 218 moves fits exactly, none dropped.
    testing::setUpPosition("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    EXPECT_EQ(perft(1), 218u);
}

}  // namespace
}  // namespace korvane
