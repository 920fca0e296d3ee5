// Perft of the well-known positions at their deep depths: the generators, picker, make and
// unmake and the attack tests at full speed. Counts are checked against the data file.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/perft.h"
#include "perft_cases.h"
#include "search/search_state.h"

namespace {

void perftDeepest(benchmark::State& state) {
    const auto cases = korvane::testing::readPerftCases(std::string(KORVANE_DATA_DIR) + "/perft.txt");
    const auto& c = cases.at(size_t(state.range(0)));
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
