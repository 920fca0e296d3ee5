#include "engine/perft.h"
#include "perft_cases.h"
#include "test_support.h"

namespace korvane {
namespace {

// The depths that finish in well under a second each; the deep ones run in the benchmark.
constexpr uint64_t MaxLeavesInTest = 5'000'000;

TEST(Perft, MatchesKnownCountsOfEveryListedPosition) {
    const auto cases = testing::readPerftCases(testing::dataFile("perft.txt"));
    ASSERT_GE(cases.size(), 6u);
    for (const auto& c : cases) {
        for (size_t depth = 1; depth <= c.counts.size(); ++depth) {
            if (c.counts[depth - 1] > MaxLeavesInTest) break;
            testing::setUpPosition(c.fen);
            EXPECT_EQ(perft(int(depth)), c.counts[depth - 1]) << c.fen << " depth " << depth;
        }
    }
}

}  // namespace
}  // namespace korvane
