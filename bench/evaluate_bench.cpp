// Cost of one static evaluation: the full evaluation of a few typical positions (full window,
// computed from scratch), the same answered by the evaluation cache, and the lazy exit.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core.h"
#include "engine/fen.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "search/draw.h"
#include "search/evaluate.h"
#include "search/search_state.h"

namespace korvane {
namespace {

const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10",
    "8/1p3k2/p7/P2R4/1P6/5r2/5K2/8 w - - 0 1",
    "8/5p2/8/2k5/8/8/1P3K2/8 b - - 0 1",
};

void setUp(const char* fen, Score alpha, Score beta) {
    if (!loadFen(fen).empty()) std::abort();
    game.GamePly = 30;
    search.RootMoveBonus = ScoreEqual;
    search.Alpha[core.Ply] = alpha;
    search.Beta[core.Ply] = beta;
    search.KbnFlag = kbnFlagForPosition();
}

void BM_EvaluateFull(benchmark::State& state) {
    setUp(Positions[state.range(0)], ScoreMinusInfinity, ScorePlusInfinity);
    for (auto _ : state) benchmark::DoNotOptimize(evaluateFromScratch());
}
BENCHMARK(BM_EvaluateFull)->DenseRange(0, 4);

void BM_EvaluateCached(benchmark::State& state) {
    generateRandomTable();  // keys that tell placements apart, so the cache is used
    setUp(Positions[state.range(0)], ScoreMinusInfinity, ScorePlusInfinity);
    for (auto _ : state) benchmark::DoNotOptimize(evaluate());
}
BENCHMARK(BM_EvaluateCached)->DenseRange(0, 4);

void BM_EvaluateLazy(benchmark::State& state) {
    // A queen up against a window around equality.
    setUp("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x7FF0, 0x8010);
    for (auto _ : state) benchmark::DoNotOptimize(evaluate());
}
BENCHMARK(BM_EvaluateLazy);

}  // namespace
}  // namespace korvane
