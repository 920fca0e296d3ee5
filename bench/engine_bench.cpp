// The engine core's hot operations, one at a time, over a few typical positions.
#include <benchmark/benchmark.h>

#include "engine/attacks.h"
#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/movegen.h"
#include "search/search_state.h"

namespace {

// Each benchmark hands its range argument, an index into Positions, to setUp and then repeats one
// operation on the global position in core. Move generation and picking run in their White forms,
// so a position here needs White to move. The range 0 to 3 is written out at each registration and
// has to follow the length of the table.
const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

void setUp(int index) {
    korvane::core = korvane::Core{};
    korvane::search = korvane::SearchState{};
    // The reset above also zeroes RandomTable, so the table is filled after it and before the
    // position is loaded.
    korvane::generateRandomTable();
    korvane::loadFen(Positions[index]);
    korvane::search.Depth[0] = 1;
}

void BM_RebuildAttackMap(benchmark::State& state) {
    setUp(int(state.range(0)));
    for (auto _ : state) {
        korvane::rebuildAttackMap();
        benchmark::DoNotOptimize(korvane::core.AttackMap);
    }
}
BENCHMARK(BM_RebuildAttackMap)->DenseRange(0, 3);

void BM_GenerateBothStages(benchmark::State& state) {
    setUp(int(state.range(0)));
    for (auto _ : state) {
        korvane::generateCaptures<korvane::Colour::White>();
        korvane::generateQuiet<korvane::Colour::White>();
        benchmark::DoNotOptimize(korvane::core.MoveListArea);
    }
}
BENCHMARK(BM_GenerateBothStages)->DenseRange(0, 3);

void BM_MakeUnmakeAll(benchmark::State& state) {
    setUp(int(state.range(0)));
    for (auto _ : state) {
        korvane::generateCaptures<korvane::Colour::White>();
        while (korvane::pickMove<korvane::Colour::White>()) korvane::unmakeMove<korvane::Colour::White>();
    }
}
BENCHMARK(BM_MakeUnmakeAll)->DenseRange(0, 3);

void BM_PointTests(benchmark::State& state) {
    setUp(int(state.range(0)));
    for (auto _ : state) {
        // None of the four positions has a king in check, so both tests go through the pawn
        // squares, knight squares, eight rays and enemy king before returning 0, their longest
        // path.
        benchmark::DoNotOptimize(korvane::isAttackedByBlack(korvane::core.WhiteKingSquare));
        benchmark::DoNotOptimize(korvane::isAttackedByWhite(korvane::core.BlackKingSquare));
    }
}
BENCHMARK(BM_PointTests)->DenseRange(0, 3);

}  // namespace
