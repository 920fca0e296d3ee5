// Random legal drags for the human against the engine until the game ends, and many
// half-moves with take-backs in constant stack.
#include <random>

#include "game_fixture.h"

namespace korvane::testing {
namespace {

// A random root-list move of the human's position as a drag, with a click into a random
// quarter of the promotion picture when it is a pawn's move to the last rank.
std::vector<MouseState> randomDrag(std::mt19937& random) {
    const int count = driver.RootMoveCount;
    EXPECT_GT(count, 0);
    const uint32_t entry = driver.RootList[1 + random() % uint32_t(count)];
    const Square from = Square(entry >> 24);
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    const DecodedTo to = decodeToByte(from, uint8_t(entry >> 16), mover);
    std::vector<MouseState> path = dragMove(from, to.destination);
    if (to.promotion) {
        const int left = 15 + 64 * (fileOf(to.destination) - 1);
        const int x = left + (random() & 1 ? 5 : 50), y = random() & 1 ? 125 : 160;
        path.push_back({x, y, 0});
        path.push_back({x, y, headless::LeftButton});
        path.push_back({x, y, 0});
    }
    return path;
}

class RandomGame : public GameRun, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomGame, EndsByARuleWithTheKeyRightAfterEveryMove) {
    std::mt19937 random(GetParam());
    int searches = 0, wrongKeys = 0, lastDragged = -1;
    host_.onSearchStart = [&] {
        ++searches;
        if (!keyMatchesScratch()) ++wrongKeys;
    };
    for (int i = 0; i < 400; ++i)
        thenMake([&] { return humanToMove() && !control.GameOver && int(game.GamePly) > lastDragged; },
                 [&] {
                     lastDragged = game.GamePly;
                     return randomDrag(random);
                 });
    endWhen([] { return control.GameOver; }, false);
    ASSERT_EQ(run([] {
                  game.MoveTimeHard = 1;
                  game.MoveTimeSoft = 1;
              }),
              0);
    ASSERT_FALSE(guardHit()) << "the game did not end";
    EXPECT_TRUE(control.GameOver);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_GT(searches, 2);
    EXPECT_EQ(wrongKeys, 0);
    EXPECT_TRUE(keyMatchesScratch());
    EXPECT_EQ(game.MoveRecordOffset, (latestRecordLine() + 1) * RecordLineSize);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGame, ::testing::Values(1u, 2u, 3u, 4u));

TEST_F(GameRun, FiveHundredHalfMovesWithTakeBacksRunInConstantStack) {
    std::mt19937 random(7);
    headless::setClockStep(5);
    // The frame address of every poll, by ply, over the first and the last cycles.
    constexpr int Cycles = 250, Window = 20;
    int cycle = 0, halfMoves = 0;
    std::map<int, std::pair<uintptr_t, uintptr_t>> first, last;
    host_.onPoll = [&] {
        const uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        auto* seen = cycle < Window ? &first : cycle >= Cycles - Window ? &last : nullptr;
        if (!seen) return;
        auto [it, fresh] = seen->try_emplace(core.Ply, frame, frame);
        it->second.first = std::min(it->second.first, frame);
        it->second.second = std::max(it->second.second, frame);
    };
    onRightButton([&] {
        // On the human's turn both half-moves go.
        EXPECT_TRUE(takeBack());
        EXPECT_EQ(game.GamePly, 0);
        ++cycle;
        continueWith({continueAfterTakeBack});
    });
    int dragged = -1;
    for (int i = 0; i < Cycles; ++i) {
        thenMake([&, i] { return humanToMove() && game.GamePly == 0 && cycle == i && dragged < i; },
                 [&, i] {
                     dragged = i;
                     return randomDrag(random);
                 });
        then([&, i] { return humanToMove() && game.GamePly == 2 && cycle == i; }, {rightClick(), {300, 300, 0}},
             [&] { halfMoves += 2; });
    }
    endWhen([&] { return cycle == Cycles; });
    ASSERT_EQ(run([] {
                  game.MoveTimeHard = 1;
                  game.MoveTimeSoft = 1;
                  game.InfoOff = InfoHidden;  // the search's texts cost most of the time here
              }),
              0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(halfMoves, 2 * Cycles);
    ASSERT_FALSE(first.empty());
    for (const auto& [ply, range] : first) {
        const auto later = last.find(ply);
        if (later == last.end()) continue;
        // The search's frames at one ply stand where they stood 460 half-moves earlier.
        EXPECT_EQ(later->second.second, range.second) << "ply " << ply;
    }
}

}  // namespace
}  // namespace korvane::testing
