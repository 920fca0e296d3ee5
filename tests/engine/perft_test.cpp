#include "engine/perft.h"
#include "../support/perft_cases.h"
#include "../support/test_support.h"
#include "engine/movegen.h"
#include "search/search_state.h"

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

// Perft sets the search's ordering hints aside: a search state that would end every list
// after the captures (depth 0) and bring odd moves forward changes neither the counts nor the
// hints the search finds afterwards.
TEST(Perft, IgnoresTheSearchsOrderingHints) {
    search = SearchState{};
    for (int p = 0; p < MaxPly; ++p) {
        search.Depth[p] = 0;
        search.QuietKillers[p][0] = makeMoveWord(B2, B3);
        search.CaptureKillers[p][1] = makeMoveWord(E2, E4);
        search.PvTable[0][p] = makeMoveWord(B1, C3);
    }
    const OrderingHints before = orderingHints;
    testing::setUpPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    EXPECT_EQ(perft(3), 97862u);
    uint64_t divided = 0;
    for (const auto& [move, count] : perftDivide(2)) divided += count;
    EXPECT_EQ(divided, 2039u);
    EXPECT_EQ(orderingHints.Depth, before.Depth);
    EXPECT_EQ(orderingHints.PvLine, before.PvLine);
    EXPECT_EQ(orderingHints.tableMoveDestination, before.tableMoveDestination);
    search = SearchState{};
}

}  // namespace
}  // namespace korvane
