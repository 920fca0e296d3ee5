// The evaluation's caches give the evaluation computed from scratch, whatever was evaluated
// before: in positions the set-up editor and test-position files reach (pawns on their last
// rank), across recomputations of the position state, and for placements that share their
// PositionKey. Expected figures are those of the evaluation before it had caches.
#include <array>
#include <random>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "engine/game_state.h"
#include "search/evaluate.h"

namespace korvane {
namespace {

// White's view in centipawns, as korvane-uci's `eval` reports it.
int centipawns(Score whiteView) { return int16_t(whiteView - ScoreEqual); }

// The cached evaluation, asked twice (the second answer comes from the caches), against the
// one computed from scratch; the score when all three agree.
::testing::AssertionResult cachedAsFromScratch(int& score) {
    const int first = centipawns(evaluateWhiteView());
    const int second = centipawns(evaluateWhiteView());
    const Score s = evaluateFromScratch();
    const int scratch = centipawns(core.SideToMove == WhiteToMove ? s : negate(s));
    score = scratch;
    if (first != scratch || second != scratch)
        return ::testing::AssertionFailure()
               << "cached " << first << " then " << second << ", from scratch " << scratch;
    return ::testing::AssertionSuccess();
}

TEST(EvaluationCaches, PawnsOnTheirLastRank) {
    // A pawn on its last rank is passed with an empty square in front (the border byte).
    struct Case {
        const char* placement;
        bool whiteToMove;
        int gamePly;
        int score;
    };
    const Case cases[] = {
        {"rPbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, 20, 525},  // b8 instead of the knight
        {"rPPqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, 20, 1168},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RpBQKBNR", false, 21, -525},  // the same for Black
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RppQKBNR", false, 21, -1168},
        {"1P2k3/8/8/8/8/8/8/4K3", true, 40, 772},  // pawn ending
        {"1P2k3/8/8/8/8/8/8/R3K3", true, 40, 847},
    };
    for (const Case& c : cases) {
        testing::setUpPlacement(c.placement, c.whiteToMove);
        game.GamePly = uint16_t(c.gamePly);
        int score = 0;
        EXPECT_TRUE(cachedAsFromScratch(score)) << c.placement;
        EXPECT_EQ(score, c.score) << c.placement;
    }
}

TEST(EvaluationCaches, RecomputationsChangeTheBytesBeyondTheBoard) {
    // Each recomputation adds the last-rank pawns' attacks to the pawn map's bytes beyond the
    // board (only the board's rows are cleared), and the pawn in front of them reads them:
    // with a count of 4 the square in front counts as not covered.
    struct Case {
        const char* placement;
        bool whiteToMove;
        int gamePly;
        std::array<int, 5> scores;
    };
    const Case cases[] = {
        {"rPPqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, 20, {1168, 1168, 1168, 1094, 1168}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RppQKBNR", false, 21, {-1168, -1168, -1168, -1094, -1168}},
    };
    for (const Case& c : cases) {
        testing::setUpPlacement(c.placement, c.whiteToMove);  // the first recomputation
        game.GamePly = uint16_t(c.gamePly);
        for (size_t n = 0; n < c.scores.size(); ++n) {
            if (n > 0) recomputePositionState();
            int score = 0;
            EXPECT_TRUE(cachedAsFromScratch(score)) << c.placement << " recomputation " << n + 1;
            EXPECT_EQ(score, c.scores[n]) << c.placement << " recomputation " << n + 1;
        }
    }
}

// Placements whose PositionKey, with the built-in random numbers, is that of the bare kings
// on a1 and h8. Every candidate piece (one per remaining square) has a pair of 22-bit numbers,
// 44 bits together; of 62 candidates some subsets XOR to zero, and elimination finds them.
// Placed beside the kings, such a subset leaves the key as it was.
std::vector<std::string> placementsWithTheKeyOfBareKings(unsigned seed, int count) {
    constexpr int A1 = 56, H8 = 7;  // square bits
    std::mt19937 random(seed);
    std::array<char, 64> piece{};
    struct Row {
        uint64_t pair = 0, subset = 0;
    };
    std::array<Row, 44> basis{};
    std::vector<std::string> found;
    for (int i = 0; i < 64 && int(found.size()) < count; ++i) {
        if (i == A1 || i == H8) continue;
        piece[i] = "NBRQnbrq"[random() % 8];
        const int s = SquareOfBit[i], colour = piece[i] >= 'a' ? 1 : 0;
        const uint32_t* numbers = &core.RandomTable[32 * s + 16 * colour + pieceTypeOfLetter(piece[i])];
        Row row{numbers[0] | uint64_t(numbers[8]) << 22, 1ull << i};
        for (int b = 43; b >= 0 && row.pair; --b) {
            if (!((row.pair >> b) & 1)) continue;
            if (basis[b].pair == 0) {
                basis[b] = row;
                row.pair = 0;
                row.subset = 0;
            } else {
                row.pair ^= basis[b].pair;
                row.subset ^= basis[b].subset;
            }
        }
        if (row.subset == 0) continue;
        std::string placement;
        for (int rank = 0; rank < 8; ++rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const int bit = rank * 8 + file;
                const char c = bit == A1 ? 'K' : bit == H8 ? 'k' : ((row.subset >> bit) & 1) ? piece[bit] : 0;
                if (c == 0) {
                    ++empty;
                    continue;
                }
                if (empty) placement += char('0' + empty);
                empty = 0;
                placement += c;
            }
            if (empty) placement += char('0' + empty);
            if (rank < 7) placement += '/';
        }
        found.push_back(placement);
    }
    return found;
}

TEST(EvaluationCaches, PlacementsSharingThePositionKeyKeepTheirOwnScores) {
    const std::string bareKings = "7k/8/8/8/8/8/8/K7";
    testing::setUpPlacement(bareKings);
    const KeyPair key = core.PositionKey;
    const std::vector<std::string> twins = placementsWithTheKeyOfBareKings(24, 6);
    ASSERT_EQ(twins.size(), 6u);
    for (const std::string& twin : twins) {
        // Each order: the entry the first leaves must not answer for the second.
        for (const auto& [first, second] : {std::pair{bareKings, twin}, std::pair{twin, bareKings}}) {
            testing::setUpPlacement(first);
            evaluateWhiteView();
            testing::setUpPlacement(second);
            ASSERT_EQ(core.PositionKey, key) << second;
            int score = 0;
            EXPECT_TRUE(cachedAsFromScratch(score)) << second << " after " << first;
        }
    }
}

TEST(EvaluationCaches, BuiltCollisionAsKorvaneUciReadsIt) {
    // Moved flags as the FEN reader sets them; the two agree in everything the positional
    // sum's entry keeps besides the placement.
    const std::string crowded = "2r2q1k/1q1nq1q1/3r4/n1n3bq/2bq2b1/2qr4/2n5/Kbr2qq1 w - - 0 1";
    const std::string bareKings = "7k/8/8/8/8/8/8/K7 w - - 0 1";
    struct Case {
        std::string first, second;
        int score;
    };
    const Case cases[] = {{bareKings, crowded, -13384}, {crowded, bareKings, 0}};
    for (const Case& c : cases) {
        testing::setUpPosition(c.first);
        game.GamePly = 0;  // move 1, as `position fen` sets it
        const KeyPair key = core.PositionKey;
        evaluateWhiteView();
        ASSERT_EQ(loadFen(c.second), "");
        ASSERT_EQ(core.PositionKey, key);
        int score = 0;
        EXPECT_TRUE(cachedAsFromScratch(score)) << c.second << " after " << c.first;
        EXPECT_EQ(score, c.score) << c.second << " after " << c.first;
    }
}

}  // namespace
}  // namespace korvane
