#include "search/draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/test_support.h"
#include "engine/fen.h"
#include "engine/game_state.h"
#include "engine/keys.h"

namespace korvane {
namespace {

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        generateRandomTable();
        search = SearchState{};
    }
    static void load(const std::string& fen) { ASSERT_EQ(loadFen(fen), "") << fen; }
};

TEST_F(DrawTest, MaterialThatCannotWin) {
    struct Case {
        const char* fen;
        bool draw;
        uint8_t kbnFlag;
    };
    const Case cases[] = {
        {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", true, 0xFF},       // bare kings
        {"8/8/8/4k3/8/8/8/4KN2 w - - 0 1", true, 0xFF},      // one knight
        {"8/8/8/4k3/8/8/8/4KB2 b - - 0 1", true, 0xFF},      // one bishop
        {"8/8/8/4k3/8/8/8/3NKN2 w - - 0 1", true, 0xFF},     // two knights, one side
        {"8/8/2n5/4k3/8/8/8/4KN2 w - - 0 1", true, 0xFF},    // a knight each
        {"8/8/2b5/4k3/8/8/8/4KB2 w - - 0 1", true, 0xFF},    // a bishop each, same colour
        {"8/8/3b4/4k3/8/8/8/4KB2 w - - 0 1", true, 0xFF},    // a bishop each, opposite colours
        {"8/8/8/4k3/8/4B3/8/2B1K3 w - - 0 1", true, 0xFF},   // two bishops, both on dark squares
        {"8/8/8/4k3/8/8/8/2B1KB2 w - - 0 1", false, 0xFF},   // bishops of both colours can mate
        {"8/8/8/4k3/8/8/8/2b1KB2 b - - 0 1", true, 0xFF},    // one each, opposite colours
        {"8/8/2n5/4k3/8/8/8/4KB2 b - - 0 1", true, 0xFF},    // knight against bishop
        {"k7/8/8/4B3/8/8/8/4KN2 w - - 0 1", false, 0x43},    // KBN v K, bishop on dark e5, White
        {"7k/8/8/3B4/8/8/8/4KN2 w - - 0 1", false, 0x03},    // bishop on light d5
        {"K7/8/8/4b3/8/8/8/4kn2 b - - 0 1", false, 0x41},    // Black has bishop and knight
        {"8/8/8/4k3/8/8/8/4KR2 w - - 0 1", false, 0xFF},     // a rook mates
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", false, 0xFF},    // a pawn may queen
        {"8/8/2n5/4k3/8/8/4P3/4K3 w - - 0 1", false, 0xFF},  // pawn against knight goes on
    };
    for (const Case& c : cases) {
        load(c.fen);
        search.KbnFlag = NoKbnEnding;
        EXPECT_EQ(drawTests() == 0, c.draw) << c.fen;
        EXPECT_EQ(search.KbnFlag, c.kbnFlag) << c.fen;
    }
}

// A move made in the search from a node whose side to move was not in check.
bool playInSearch(const std::string& text) {
    search.CheckInfo[core.Ply] = 0;
    return testing::playInSearch(text);
}

TEST_F(DrawTest, NodeEntryFindsTheLinesAMoveOpens) {
    struct Case {
        const char* fen;
        const char* moves[2];  // a black reply first, then the white move judged at ply 2
        bool illegal;
    };
    const Case cases[] = {
        {"k3r3/p7/8/8/8/8/P3B3/4K3 b - - 0 1", {"a7a6", "e2d3"}, true},   // the pinned bishop leaves the file
        {"k7/p7/8/8/8/8/P3B3/4K3 b - - 0 1", {"a7a6", "e2d3"}, false},    // nothing behind it on the file
        {"k3b3/p7/8/8/8/8/P3B3/4K3 b - - 0 1", {"a7a6", "e2d3"}, false},  // a bishop does not slide on files
        {"k3q3/p7/8/8/8/8/P3N3/4K3 b - - 0 1", {"a7a6", "e2c3"}, true},   // a queen does
        {"k3r3/p7/8/8/8/8/P3B3/4K3 b - - 0 1", {"a7a6", "a2a3"}, false},  // a move off every line
        {"k3r3/p7/8/8/8/8/P3B3/4K3 b - - 0 1", {"a7a6", "e1f1"}, false},  // the king steps aside
        {"k3r3/p7/8/8/8/8/P3B3/4K3 b - - 0 1", {"a7a6", "e1d2"}, false},
        {"k7/p7/8/8/8/8/P3B2r/4K3 b - - 0 1", {"a7a6", "e1f2"}, true},  // the king into the rook's rank
        // En passant takes two pawns off the fifth rank: the rook reaches the king.
        {"7k/2p5/8/KP5r/8/8/8/8 b - - 0 1", {"c7c5", "b5c6"}, true},
        {"7k/2p5/8/KP5r/8/8/8/8 b - - 0 1", {"c7c6", "b5b6"}, true},  // the pinned pawn leaves the rank
        {"7k/2p5/8/KP5r/8/8/8/8 b - - 0 1", {"c7c6", "a5a6"}, false},
    };
    for (const Case& c : cases) {
        load(c.fen);
        ASSERT_TRUE(playInSearch(c.moves[0])) << c.fen;
        ASSERT_TRUE(playInSearch(c.moves[1])) << c.fen << " " << c.moves[1];
        ASSERT_EQ(core.Ply, 2);
        const Score entry = nodeEntry();
        EXPECT_EQ(entry == ScorePlusInfinity - 2, c.illegal) << c.fen << " " << c.moves[1];
    }
}

TEST_F(DrawTest, NodeEntryFindsEveryCheckTheMoveGives) {
    // After a black reply and a white move at ply 2, the check on the black king left in
    // AttackWord equals the full point test, whether the move checks or not.
    struct Case {
        const char* fen;
        const char* moves[2];
        bool check;
    };
    const Case cases[] = {
        {"4k3/p7/8/8/8/8/8/4K2R b - - 0 1", {"a7a6", "h1h8"}, true},  // direct, along the rank
        {"4k3/p7/8/8/8/8/8/4K2R b - - 0 1", {"a7a6", "h1g1"}, false},
        {"4k3/p7/8/8/8/8/4B3/4R1K1 b - - 0 1", {"a7a6", "e2b5"}, true},   // the bishop checks and uncovers
        {"4k3/p7/8/8/8/8/4N3/4B1K1 b - - 0 1", {"a7a6", "e2c3"}, false},  // a bishop behind does not uncover a file
        {"4k3/p2p4/8/8/8/8/8/Q3K3 b - - 0 1", {"a7a6", "a1a4"}, false},   // on the diagonal, behind a pawn
        {"4k3/p7/8/8/8/8/8/Q3K3 b - - 0 1", {"a7a6", "a1a4"}, true},      // on the open diagonal
        {"4k3/p7/8/8/8/4P3/8/4K3 b - - 0 1", {"a7a6", "e3e4"}, false},    // a pawn on the king's file
        {"4k3/p7/8/8/8/4B3/8/4R1K1 b - - 0 1", {"a7a6", "e3c1"}, true},   // discovered only
        {"4k3/p7/8/8/8/8/8/3NK3 b - - 0 1", {"a7a6", "d1c3"}, false},
        {"4k3/p7/8/8/8/2N5/8/4K3 b - - 0 1", {"a7a6", "c3d5"}, false},
        {"4k3/p7/8/8/1N6/8/8/4K3 b - - 0 1", {"a7a6", "b4d5"}, false},
        {"4k3/p7/8/8/8/8/8/2N1K3 b - - 0 1", {"a7a6", "c1d3"}, false},
        {"4k3/p7/8/3N4/8/8/8/4K3 b - - 0 1", {"a7a6", "d5f6"}, true},  // a knight's jump
        {"4k3/p7/8/8/8/8/5P2/4K3 b - - 0 1", {"a7a6", "f2f4"}, false},
        {"4k3/p1P5/8/8/8/8/8/4K3 b - - 0 1", {"a7a6", "c7c8n"}, false},
        {"4k3/p1P5/8/8/8/8/8/4K3 b - - 0 1", {"a7a6", "c7c8q"}, true},  // the new queen checks
        {"4k3/p5P1/8/8/8/8/8/4K3 b - - 0 1", {"a7a6", "g7g8q"}, true},
        {"8/p3k3/8/8/8/8/8/R3K2R b KQ - 0 1", {"a7a6", "e1c1"}, false},  // castling
        {"4k3/p7/8/8/8/8/8/R3K2R b KQ - 0 1", {"a7a6", "e1g1"}, false},
        {"5k2/p7/8/8/8/8/8/4K2R b K - 0 1", {"a7a6", "e1g1"}, true},  // the castled rook checks
    };
    for (const Case& c : cases) {
        load(c.fen);
        ASSERT_TRUE(playInSearch(c.moves[0])) << c.fen;
        ASSERT_TRUE(playInSearch(c.moves[1])) << c.fen << " " << c.moves[1];
        const AttackResult full = isAttackedByWhite(core.BlackKingSquare);
        core.AttackWord = 0x1234;
        ASSERT_NE(nodeEntry(), ScorePlusInfinity - 2) << c.fen;
        EXPECT_EQ(core.AttackWord, full) << c.fen << " " << c.moves[1];
        EXPECT_EQ(full != 0, c.check) << c.fen << " " << c.moves[1];
    }
}

TEST_F(DrawTest, SearchPathRepetitionComparesEveryOtherPlyOnTheHighHalf) {
    load("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1");  // rooks: no material draw
    struct Case {
        int ply;
        int equalIndex;  // SavedKeyHigh index given the current high half, -1 none
        bool draw;
    };
    const Case cases[] = {
        {2, 1, true},   // two plies up
        {5, 4, true},   // ply 3
        {5, 2, true},   // ply 1
        {6, 1, true},   // ply 0 is the last compared
        {5, 3, false},  // the other side to move
        {3, 3, false},  // the key before the current ply's own move
        {1, 0, false},  // index 0 belongs to the game before the search
        {4, -1, false},
    };
    for (const Case& c : cases) {
        core.Ply = uint8_t(c.ply);
        core.WhiteMaterial[c.ply] = core.BlackMaterial[c.ply] = 500;
        core.PositionKey = {0x1111, 0xABCD};
        for (int i = 0; i < MaxPly; ++i) core.SavedKeyHigh[i] = 0x5000 + i;
        for (int i = 0; i < MaxPly; ++i) core.SavedKeyLow[i] = 0x1111;
        if (c.equalIndex >= 0) core.SavedKeyHigh[c.equalIndex] = 0xABCD;
        EXPECT_EQ(drawTests() == 0, c.draw) << "ply " << c.ply << " index " << c.equalIndex;
    }
    // Only the high half counts: a matching low half alone is no repetition.
    core.Ply = 2;
    core.SavedKeyHigh[1] = 0x9999;
    core.SavedKeyLow[1] = 0x1111;
    EXPECT_NE(drawTests(), 0);
    core.Ply = 0;
}

TEST_F(DrawTest, NodeEntryRejectsIllegalPositionsAndRecordsCheck) {
    // White to move and neither king attacked: the node is counted, the draw tests let the
    // search go on (ScoreEqual: the rooks can still win) and no check is recorded.
    load("4k3/8/8/8/8/8/8/R3K2R w - - 0 1");
    core.Ply = 0;
    search.NodeCount = 0;
    EXPECT_EQ(nodeEntry(), ScoreEqual);
    EXPECT_EQ(core.AttackWord, 0);
    EXPECT_EQ(search.NodeCount, 1u);

    // White to move while the black king stands in check from the rook on e1: Black's last
    // move was illegal, and the node scores ScorePlusInfinity - Ply (Ply 0 here), which
    // refuses that move.
    load("4k3/8/8/8/8/8/8/4RK2 b - - 0 1");
    core.SideToMove = WhiteToMove;
    EXPECT_EQ(nodeEntry(), ScorePlusInfinity - 0);

    load("4k3/8/8/8/8/8/8/4rK2 w - - 0 1");  // White in check from the rook on e1
    EXPECT_EQ(nodeEntry(), ScoreEqual);
    EXPECT_EQ(core.AttackWord, Rook * 256 + E1);
    EXPECT_EQ(search.NodeCount, 3u);
}

class RootRepetitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = GameState{};
        search.EngineViewScore = ScoreEqual;
        std::memcpy(core.Board, StartBoard.data(), 120);
        game.GamePly = 10;
        game.HumanTurn = EngineToPlay;
        game.MoveRecordOffset = 11 * RecordLineSize;                        // lines 0..10 are stored
        for (int line = 0; line <= 10; ++line) storeLine(line, 21 + line);  // all differ
    }
    // A record line whose board differs from the current Board on one square, or equals it.
    static void storeLine(int line, int differingSquare) {
        uint8_t* bytes = &game.GameRecord[line * RecordLineSize + RecordBoardOffset];
        std::memcpy(bytes, &core.Board[A8], PlayingSpan);
        if (differingSquare) bytes[differingSquare - 21] ^= 0x07;
    }
    static void storeEqualLine(int line) { storeLine(line, 0); }
};

TEST_F(RootRepetitionTest, CountsEarlierLinesIgnoringTheDarkSquareBit) {
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::Search);
    EXPECT_EQ(game.RepetitionCount, 1);

    storeEqualLine(10);  // the position before the root move is not compared
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::Search);
    EXPECT_EQ(game.RepetitionCount, 1);

    storeEqualLine(4);
    game.GameRecord[4 * RecordLineSize + RecordBoardOffset + 40] ^= DarkSquareFlag;
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::ScoreAsDraw);
    EXPECT_EQ(game.RepetitionCount, 2);

    game.GameRecord[4 * RecordLineSize + RecordBoardOffset + 40] ^= MovedFlag;  // moved flag counts
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::Search);
    EXPECT_EQ(game.RepetitionCount, 1);

    storeEqualLine(0);  // the start line and lines of either side to move count
    storeEqualLine(9);
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::ClaimDraw);
    EXPECT_EQ(game.RepetitionCount, 3);
}

TEST_F(RootRepetitionTest, DecisionsByScoreMovesAndFiftyMoveCounter) {
    struct Case {
        int equalLines;
        uint16_t reversible;
        uint16_t legalMoves;
        Score engineView;
        RootRepetition expected;
    };
    const Case cases[] = {
        {1, 0, 20, 0x8000, RootRepetition::ScoreAsDraw},  // equal or better: avoid searching it
        {1, 0, 20, 0x7FFF, RootRepetition::Search},       // worse: look for more
        {2, 0, 20, 0x8001, RootRepetition::ScoreAsDraw},  // third time but better: not claimed
        {2, 0, 20, 0x8000, RootRepetition::ClaimDraw},   {2, 0, 1, 0x9000, RootRepetition::ClaimDraw},  // no choice
        {0, 99, 20, 0x8000, RootRepetition::ClaimDraw},  {0, 99, 20, 0x8001, RootRepetition::Search},
        {0, 99, 1, 0x8001, RootRepetition::ClaimDraw},   {1, 99, 20, 0x8001, RootRepetition::ScoreAsDraw},
        {0, 98, 20, 0x7000, RootRepetition::Search},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i = 0; i < c.equalLines; ++i) storeEqualLine(2 + 2 * i);
        game.ReversibleMoveCount = c.reversible;
        search.EngineViewScore = c.engineView;
        EXPECT_EQ(rootRepetitionTest(c.legalMoves), c.expected)
            << c.equalLines << " " << c.reversible << " " << c.legalMoves << " " << std::hex << c.engineView;
    }
}

TEST_F(RootRepetitionTest, OnlyOnTheEnginesTurnAfterFiveHalfMoves) {
    storeEqualLine(2);
    storeEqualLine(4);
    game.ReversibleMoveCount = 120;
    game.GamePly = 5;
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::Search);
    game.GamePly = 6;
    game.HumanTurn = HumanToPlay;
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::Search);
    game.HumanTurn = EngineToPlay;
    EXPECT_EQ(rootRepetitionTest(20), RootRepetition::ClaimDraw);
}

}  // namespace
}  // namespace korvane
