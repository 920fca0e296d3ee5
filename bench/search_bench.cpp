// Nodes per second of fixed-depth searches from a cleared table, one position per run.
#include <benchmark/benchmark.h>

#include "engine/core.h"
#include "engine/fen.h"
#include "engine/keys.h"
#include "search/search.h"
#include "search/ttable.h"

namespace korvane {
namespace {

// Runs one benchmark per table row, searching that position to the row's own depth. Before each
// search the board is loaded, the table cleared and the search state reset, with the clock paused
// so that only the search is timed.
struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
};

constexpr BenchPosition Positions[] = {
    {"start", StartFen, 7},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6},
    {"italian", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 6},
    {"dragon", "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 9", 6},
    {"rook-ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 9},
    {"bishop-ending", "6k1/5pp1/p3p2p/3bP3/1p1P4/1P3NP1/5P1P/6K1 b - - 0 30", 8},
};

void searchPosition(benchmark::State& state) {
    const BenchPosition& position = Positions[state.range(0)];
    state.SetLabel(position.name);
    // The static initialiser runs on the first call only, so the runs share one table, and a
    // failed allocation skips each of them.
    static bool tableReady = allocateTable(1 << 24);
    if (!tableReady) {
        state.SkipWithError("no table");
        return;
    }
    generateRandomTable();
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadFen(position.fen);
        clearTable();
        resetSearchState();
        state.ResumeTiming();
        benchmark::DoNotOptimize(searchToDepth(position.depth));
        nodes += search.NodeCount;
    }
    // This is the last search's count, while nps divides the sum over the iterations by the timed
    // seconds: three searches of 200,000 nodes in 1.5 s show 200,000 and 400,000.
    state.counters["nodes"] = benchmark::Counter(double(search.NodeCount));
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(searchPosition)->DenseRange(0, std::size(Positions) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
