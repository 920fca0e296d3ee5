/*
 * Tests making and unmaking moves inside a search line, on the global core. A generator fills the
 * move list of the current ply, a pick makes the next move of that list and goes one ply deeper,
 * and an unmake returns to the ply before. Snapshots taken around these steps show that unmake
 * restores the state, and a computation from scratch shows that make updated it correctly. The
 * search depth of a ply must be set before its list is generated, and moves are unmade in the
 * reverse order of making. Random playouts give the breadth, and the fixed positions check exact
 * bytes for the special moves.
 */
#include <fstream>
#include <random>
#include <vector>

#include "../support/perft_cases.h"
#include "../support/test_support.h"
#include "engine/movegen.h"
#include "engine/perft.h"

namespace korvane {
namespace {

// What make and unmake must restore, taken from the global state.
struct Restorable {
    // Two cells more than the 120 of the mailbox, so that changes just behind the board are
    // noticed too.
    PieceCode board[122];
    KeyPair key;
    uint8_t whitePawnMap[120], blackPawnMap[120];
    uint8_t whiteOnFile[10], blackOnFile[10];
    Square whiteKing, blackKing;
    uint8_t whiteKingFile, blackKingFile, whiteCastled, blackCastled, side, ply;
    uint16_t listBase;

    static Restorable take() {
        Restorable r;
        std::memcpy(r.board, core.Board, sizeof r.board);
        r.key = core.PositionKey;
        // Just cells 20 to 99, the ranks of the board, are copied. The rest of both maps stays
        // uninitialised in the snapshot, so a comparison must keep to the same range.
        std::memcpy(r.whitePawnMap + 20, core.WhitePawnMap + 20, 80);
        std::memcpy(r.blackPawnMap + 20, core.BlackPawnMap + 20, 80);
        std::memcpy(r.whiteOnFile, core.WhitePawnsOnFile, 10);
        std::memcpy(r.blackOnFile, core.BlackPawnsOnFile, 10);
        r.whiteKing = core.WhiteKingSquare, r.blackKing = core.BlackKingSquare;
        r.whiteKingFile = core.WhiteKingFile, r.blackKingFile = core.BlackKingFile;
        r.whiteCastled = core.WhiteCastled, r.blackCastled = core.BlackCastled;
        r.side = core.SideToMove, r.ply = core.Ply, r.listBase = core.ListBase;
        return r;
    }
};

// Compares two snapshots. Inside a search line the dark-square flag of a square that a move
// touched is not kept (nothing reads it there), so `ignoreDarkFlag` masks it on the Board.
::testing::AssertionResult sameState(const Restorable& a, const Restorable& b, bool ignoreDarkFlag) {
    for (int s = 0; s < 122; ++s) {
        const uint8_t mask = ignoreDarkFlag ? uint8_t(~DarkSquareFlag) : 0xFF;
        if ((a.board[s] & mask) != (b.board[s] & mask))
            return ::testing::AssertionFailure()
                   << "board square " << s << ": " << int(a.board[s]) << " vs " << int(b.board[s]);
    }
    if (!(a.key == b.key)) return ::testing::AssertionFailure() << "key";
    if (std::memcmp(a.whitePawnMap + 20, b.whitePawnMap + 20, 80) ||
        std::memcmp(a.blackPawnMap + 20, b.blackPawnMap + 20, 80))
        return ::testing::AssertionFailure() << "pawn maps";
    if (std::memcmp(a.whiteOnFile, b.whiteOnFile, 10) || std::memcmp(a.blackOnFile, b.blackOnFile, 10))
        return ::testing::AssertionFailure() << "pawns on file";
    if (a.whiteKing != b.whiteKing || a.blackKing != b.blackKing || a.whiteKingFile != b.whiteKingFile ||
        a.blackKingFile != b.blackKingFile)
        return ::testing::AssertionFailure() << "king squares";
    if (a.whiteCastled != b.whiteCastled || a.blackCastled != b.blackCastled)
        return ::testing::AssertionFailure() << "castled";
    if (a.side != b.side || a.ply != b.ply || a.listBase != b.listBase)
        return ::testing::AssertionFailure() << "side, ply, list";
    return ::testing::AssertionSuccess();
}

// After a make: the incremental key and the derived state at the new ply equal what a
// computation from scratch gives for the Board.
::testing::AssertionResult incrementalStateIsExact() {
    // Counts, material and piece sets are stored per ply, so the incremental values stand at index
    // p.
    const int p = core.Ply;
    Core& c = core;
    const KeyPair key = c.PositionKey;
    const Restorable incremental = Restorable::take();
    const uint16_t counts[6] = {c.WhitePieceCount[p], c.BlackPieceCount[p], c.WhitePawnCount[p],
                                c.BlackPawnCount[p],  c.WhiteMaterial[p],   c.BlackMaterial[p]};
    const PieceSets sets = c.Pieces[p];
    static Core saved;
    // The recomputation below overwrites the live state, so the whole core is set aside first.
    std::memcpy(&saved, &core, sizeof core);
    computePositionKey();
    const KeyPair fresh = c.PositionKey;
    recomputePositionState();
    const Restorable recomputed = Restorable::take();
    // recomputePositionState writes its results at index 0 whatever the ply, so entry 0 is
    // compared with entry p.
    const uint16_t freshCounts[6] = {c.WhitePieceCount[0], c.BlackPieceCount[0], c.WhitePawnCount[0],
                                     c.BlackPawnCount[0],  c.WhiteMaterial[0],   c.BlackMaterial[0]};
    const PieceSets freshSets = c.Pieces[0];
    // Restored before the first check that can return, so that a failure also leaves the line as
    // it was and the caller can still unmake.
    std::memcpy(&core, &saved, sizeof core);
    if (!(key == fresh)) return ::testing::AssertionFailure() << "incremental key differs from the key from scratch";
    if (std::memcmp(counts, freshCounts, sizeof counts))
        return ::testing::AssertionFailure() << "piece counts or material";
    if (!(sets == freshSets)) return ::testing::AssertionFailure() << "piece sets";
    return sameState(incremental, recomputed, false);
}

TEST(MakeUnmake, RandomPlayoutsRestoreEverythingExactly) {
    // The fixed seed makes each run play the same games, so a failure can be repeated.
    std::mt19937 random(2026);
    int movesChecked = 0;
    for (const auto& [fen, counts] : testing::readPerftCases(testing::dataFile("perft.txt"))) {
        for (int game = 0; game < 12; ++game) {
            testing::setUpPosition(fen);
            const Restorable root = Restorable::take();
            // Each game follows one line of at most 24 plies down from the position, without
            // returning to the root in between.
            while (core.Ply < 24) {
                // Picking moves leaves the last move's squares behind; a list generated again
                // for the same node needs the ones it was first generated with.
                const Square lastFrom = core.LastMoveFrom, lastTo = core.LastMoveTo;
                auto regenerate = [&] {
                    core.LastMoveFrom = lastFrom, core.LastMoveTo = lastTo;
                    generateCapturesForSideToMove();
                };
                // With depth 0 the list holds captures only, so 1 is needed to get the quiet moves
                // as well.
                search.Depth[core.Ply] = 1;
                generateCapturesForSideToMove();
                std::vector<int> legal;
                // The index counts every pick, illegal moves included. It finds the same move
                // again later, provided that a list generated anew comes in the same order.
                for (int index = 0; pickMoveForSideToMove(); ++index) {
                    ASSERT_TRUE(incrementalStateIsExact()) << fen << " ply " << int(core.Ply);
                    // Moves are generated without regard to the mover's king, so legality can be
                    // judged only while the move is on the board, between pick and unmake.
                    if (!moverLeftKingInCheck()) legal.push_back(index);
                    unmakeLastMove();
                    ++movesChecked;
                }
                // Mate or stalemate ends the game early.
                if (legal.empty()) break;
                // Play a random legal move and go on from there.
                const int chosen = legal[random() % legal.size()];
                const Restorable before = Restorable::take();
                // The first pass ran the list to its end, so it has to be generated again before
                // it can be picked from.
                regenerate();
                for (int index = 0; index <= chosen; ++index) {
                    ASSERT_TRUE(pickMoveForSideToMove());
                    // Unmakes the moves before the chosen one. With chosen = 2, moves 0 and 1 are
                    // made and unmade, and move 2 stays on the board.
                    if (index < chosen) unmakeLastMove();
                }
                unmakeLastMove();
                // This ply may lie deep in a line, where dark-square flags are not kept, so they
                // are masked out.
                ASSERT_TRUE(sameState(Restorable::take(), before, true)) << fen;
                // The same walk once more, this time leaving the chosen move made, so that the
                // loop goes on one ply deeper.
                regenerate();
                for (int index = 0; index <= chosen; ++index) {
                    pickMoveForSideToMove();
                    if (index < chosen) unmakeLastMove();
                }
            }
            while (core.Ply > 0) unmakeLastMove();
            // Back at the game position every byte is as it was, dark-square flags included.
            ASSERT_TRUE(sameState(Restorable::take(), root, false)) << fen;
        }
    }
    // Guards against an empty success: with no positions read, the loops above would pass without
    // checking anything.
    EXPECT_GT(movesChecked, 10000);
}

// Leaves the move made, so the caller has to unmake it.
bool pick(const std::string& text) { return testing::playInSearch(text); }

TEST(MakeUnmake, PawnMovesDropTheDarkFlagAndRestoreIt) {
    testing::setUpPosition();
    const Restorable start = Restorable::take();
    ASSERT_TRUE(pick("e2e4"));
    EXPECT_EQ(core.LastMoveFrom, E2);
    EXPECT_EQ(core.LastMoveTo, E4);
    unmakeMove<Colour::White>();
    EXPECT_TRUE(sameState(Restorable::take(), start, false));
    // Code that needs the earlier last move, for instance to generate the same list again, must
    // save it itself.
    EXPECT_EQ(core.LastMoveFrom, E2);  // not restored
    EXPECT_EQ(core.LastMoveTo, E4);

    ASSERT_TRUE(pick("d2d4"));
    // 0x31 is moved flag 0x20, white 0x10 and pawn 1. The dark-square flag 0x40 is missing
    // although d4 is dark, and d2 likewise becomes 0x00. Unmake brings back 0x40 and 0x51.
    EXPECT_EQ(core.Board[D4], 0x31);
    EXPECT_EQ(core.Board[D2], 0x00);
    unmakeMove<Colour::White>();
    EXPECT_EQ(core.Board[D4], 0x40);
    EXPECT_EQ(core.Board[D2], 0x51);
}

TEST(MakeUnmake, KnightPromotion) {
    testing::setUpPosition("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const PieceCode pawn = core.Board[B7];
    ASSERT_TRUE(pick("b7b8n"));
    // The new ply has its own counts at index 1, and index 0 still holds those from before the
    // move.
    EXPECT_EQ(core.WhitePawnCount[1], core.WhitePawnCount[0] - 1);
    // The pawn's value goes and the knight's comes, a net gain of 225.
    EXPECT_EQ(core.WhiteMaterial[1], core.WhiteMaterial[0] + 225);
    // White 0x10 and knight 2: the new piece has neither the moved flag nor the dark-square flag.
    EXPECT_EQ(core.Board[B8], 0x12);
    EXPECT_EQ(core.PromotionPiece, Knight);
    const KeyPair knightKey = core.PositionKey;
    unmakeMove<Colour::White>();
    EXPECT_EQ(core.Board[B7], pawn);
    ASSERT_TRUE(pick("b7b8q"));
    // The same pawn on the same square gives another key when it becomes another piece.
    EXPECT_NE(core.PositionKey, knightKey);
}

TEST(MakeUnmake, CastlingInTheSearch) {
    testing::setUpPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const PieceCode g1 = core.Board[G1];
    ASSERT_TRUE(pick("e1g1"));
    EXPECT_EQ(core.Board[E1], 0x00);
    // The rook arrives without the moved flag (0x14), while the king gets it: 0x36 is 0x20 + 0x10
    // + 6.
    EXPECT_EQ(core.Board[F1], 0x14);
    EXPECT_EQ(core.Board[G1], 0x36);
    EXPECT_EQ(core.Board[H1], 0x00);
    // Holds the square the king castled to, and 0 while White has not castled.
    EXPECT_EQ(core.WhiteCastled, G1);
    EXPECT_TRUE(incrementalStateIsExact());
    unmakeMove<Colour::White>();
    EXPECT_EQ(core.Board[E1], 0x56);
    EXPECT_EQ(core.Board[F1], 0x00);
    EXPECT_EQ(core.Board[G1], g1);
    EXPECT_EQ(core.Board[H1], 0x14);
    EXPECT_EQ(core.WhiteCastled, 0);

    testing::setUpPosition("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    ASSERT_TRUE(pick("e8c8"));
    // Queenside for Black: the rook lands on d8 as 0x84, and the king on c8 as 0x80 + 0x20 + 6 =
    // 0xA6.
    EXPECT_EQ(core.Board[D8], 0x84);
    EXPECT_EQ(core.Board[C8], 0xA6);
    EXPECT_EQ(core.BlackCastled, C8);
    EXPECT_TRUE(incrementalStateIsExact());
    unmakeMove<Colour::Black>();
    EXPECT_EQ(core.Board[A8], 0x84);
    EXPECT_EQ(core.Board[D8], 0x40);
    EXPECT_EQ(core.BlackCastled, 0);
}

TEST(MakeUnmake, EnPassantCaptureAndTakeBack) {
    testing::setUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Restorable before = Restorable::take();
    const uint16_t blackPieces = core.BlackPieceCount[0], blackMaterial = core.BlackMaterial[0];
    ASSERT_TRUE(pick("e5d6"));
    // The flag holds the square the capturing pawn lands on, not that of the captured pawn.
    EXPECT_EQ(core.EnPassantFlag, D6);
    // The captured pawn stands on d5, beside the destination d6, so make has to clear a third
    // square.
    EXPECT_EQ(core.Board[D5] & PieceTypeMask, 0);
    EXPECT_EQ(core.BlackPieceCount[1], blackPieces - 1);
    EXPECT_EQ(core.BlackMaterial[1], blackMaterial - 100);
    EXPECT_TRUE(incrementalStateIsExact());
    unmakeMove<Colour::White>();
    EXPECT_TRUE(sameState(Restorable::take(), before, false));
    // Entry 0 was never touched, so going back a ply is enough to get the old counts.
    EXPECT_EQ(core.BlackPieceCount[0], blackPieces);
}

// The captures generated at the current ply, in UCI form, the null move left out.
std::vector<std::string> generatedCaptures(Colour mover) {
    std::vector<std::string> out;
    // The list of a ply starts at ListBase. Its captures end at the marker for quiet moves or at
    // the end of the list, whichever comes first.
    for (int i = core.ListBase; core.MoveListArea[i] != GenerateQuiet && core.MoveListArea[i] != EndOfList; ++i)
        if (core.MoveListArea[i] != NullMove) out.push_back(moveToUci(core.MoveListArea[i], mover));
    return out;
}

TEST(MakeUnmake, NullMoveTouchesOnlyTheScratchCell) {
    testing::setUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Restorable before = Restorable::take();
    // Asks the generator for a null move. It goes to the head of the list, and the request is
    // cleared, so each ply that wants one has to ask again.
    core.NullMoveSlot = NullMoveAsked;
    search.Depth[0] = 1;
    generateCaptures<Colour::White>();
    EXPECT_EQ(core.MoveListArea[0], NullMove);
    EXPECT_EQ(core.NullMoveSlot, NullMoveNotAsked);
    EXPECT_EQ(generatedCaptures(Colour::White), std::vector<std::string>{"e5d6"});
    ASSERT_TRUE(pickMove<Colour::White>());
    EXPECT_EQ(core.Ply, 1);
    EXPECT_EQ(core.SideToMove, BlackToMove);
    // Passing leaves the placement alone, and the side to move is not part of the key.
    EXPECT_EQ(core.PositionKey, before.key);
    // The null move counts as the last move, which is what ends the right to capture en passant.
    EXPECT_EQ(core.LastMoveTo, NullSquare);
    // Compares the 120 board cells and leaves out the two behind them while the null move is made.
    EXPECT_EQ(0, std::memcmp(core.Board, before.board, 120));
    // Black passes too (the search allows two null moves on a line): White to move again on
    // the same board, but d7-d5 is no longer the last move, so e5xd6 is gone.
    core.NullMoveSlot = NullMoveAsked;
    search.Depth[1] = 1;
    generateCaptures<Colour::Black>();
    // Read through ListBase, because the list of this ply does not start at index 0.
    ASSERT_EQ(core.MoveListArea[core.ListBase], NullMove);
    ASSERT_TRUE(pickMove<Colour::Black>());
    EXPECT_EQ(core.Ply, 2);
    EXPECT_EQ(core.SideToMove, WhiteToMove);
    search.Depth[2] = 1;
    generateCaptures<Colour::White>();
    EXPECT_EQ(generatedCaptures(Colour::White), std::vector<std::string>{});
    // Black's pass was made last, so it is unmade first.
    unmakeMove<Colour::Black>();
    unmakeMove<Colour::White>();
    EXPECT_TRUE(sameState(Restorable::take(), before, false));
}

TEST(MakeUnmake, ExhaustedListLeavesEverythingAlone) {
    testing::setUpPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // Must be set before generating, since the depth decides whether quiet moves follow the
    // captures.
    search.Depth[0] = 0;  // captures only: none here
    generateCaptures<Colour::White>();
    const Restorable before = Restorable::take();
    // False means that no move was made and the ply is unchanged, so no unmake may follow.
    EXPECT_FALSE(pickMove<Colour::White>());
    EXPECT_TRUE(sameState(Restorable::take(), before, false));
    // The cursor moves on even when the pick finds nothing, and the snapshot does not cover it.
    EXPECT_EQ(core.PickCursor[0], 1);
}

}  // namespace
}  // namespace korvane
