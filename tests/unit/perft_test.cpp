#include <fstream>
#include <sstream>
#include <vector>

#include "engine/perft.h"
#include "test_support.h"

namespace korvane {
namespace {

struct PerftCase {
    std::string fen;
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

std::vector<PerftCase> readPerftFile() {
    std::vector<PerftCase> cases;
    std::ifstream in(testing::dataFile("perft.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PerftCase c;
        std::getline(fields, c.fen, ';');
        while (c.fen.back() == ' ') c.fen.pop_back();
        for (std::string item; std::getline(fields, item, ';');) {
            std::istringstream d(item);
            std::string depth;
            uint64_t count;
            d >> depth >> count;
            c.counts.push_back(count);
        }
        cases.push_back(c);
    }
    return cases;
}

// The depths that finish in well under a second each; the deep ones run in the benchmark.
constexpr uint64_t MaxLeavesInTest = 5'000'000;

TEST(Perft, MatchesKnownCountsOfEveryListedPosition) {
    const auto cases = readPerftFile();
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
