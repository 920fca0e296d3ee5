// Perft of the well-known positions at their deep depths: the generators, picker, make and
// unmake and the attack tests at full speed. Counts are checked against the data file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/perft.h"
#include "search/search_state.h"

namespace {

struct Case {
    std::string fen;
    std::vector<uint64_t> counts;
};

std::vector<Case> loadCases() {
    std::vector<Case> cases;
    std::ifstream in(std::string(KORVANE_DATA_DIR) + "/perft.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Case c;
        std::getline(fields, c.fen, ';');
        for (std::string item; std::getline(fields, item, ';');) {
            std::istringstream d(item);
            std::string depth;
            uint64_t n;
            d >> depth >> n;
            c.counts.push_back(n);
        }
        cases.push_back(c);
    }
    return cases;
}

void perftDeepest(benchmark::State& state) {
    const auto cases = loadCases();
    const Case& c = cases.at(size_t(state.range(0)));
    const int depth = int(c.counts.size());
    uint64_t nodes = 0;
    for (auto _ : state) {
        korvane::core = korvane::Core{};
        korvane::search = korvane::SearchState{};
        korvane::generateRandomTable();
        korvane::loadFen(c.fen);
        nodes = korvane::perft(depth);
        if (nodes != c.counts.back()) state.SkipWithError("perft count differs from the known count");
    }
    state.counters["leaves"] = double(nodes);
    state.counters["leaves/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(c.fen + " depth " + std::to_string(depth));
}

}  // namespace

BENCHMARK(perftDeepest)->DenseRange(0, 5)->Unit(benchmark::kSecond)->Iterations(1);

