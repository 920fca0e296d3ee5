// The engine's side of the game: the prepared reply played at once, the hard time limit, and a
// game time that has run out.
#include "../support/game_clock.h"
#include "game_fixture.h"

namespace korvane::testing {
namespace {

class EngineTurn : public GameRun {};

// Engine's turn, the human's turn abandoned by a move, the instant reply, the human's turn
// again: that search must start from a saved line that has caught up with the game.
TEST_F(EngineTurn, TheInstantReplyAdvancesTheSavedLine) {
    struct AtSearch {
        uint16_t ply;
        uint8_t instantReply;
        Move saved0, saved1, lastMove;
    };
    std::vector<AtSearch> searches;
    host_.onSearchStart = [&] {
        searches.push_back({game.GamePly, driver.InstantReply, driver.SavedPv[0], driver.SavedPv[1],
                            makeMoveWord(core.LastMoveFrom, core.LastMoveTo)});
    };
    then([] { return humanToMove(); }, drag("e2", "e4"));
    // The human plays the move the engine expects, once its reply has stood long enough.
    thenMake(
        [] {
            return humanToMove() && game.GamePly == 2 && game.PvStableMove != 0 &&
                   game.PvStableSeconds >= game.MoveTimeHard + 2 && driver.SavedPv[0] != 0;
        },
        [] { return dragMove(moveFrom(driver.SavedPv[0]), moveToByte(driver.SavedPv[0])); });
    endWhen([&] { return game.GamePly >= 4 && humanToMove(); });
    // 5 minutes for the game, as the menu's "5Min.Blitz" sets it.
    ASSERT_EQ(run([] { setGameClock({}); }), 0);
    ASSERT_FALSE(guardHit());
    const auto next = std::find_if(searches.begin(), searches.end(), [](const AtSearch& a) { return a.ply == 4; });
    ASSERT_NE(next, searches.end());
    ASSERT_EQ(next->instantReply, 1) << "the reply was played without a search";
    EXPECT_EQ(next->saved0, next->lastMove) << "the saved line starts with the reply just played";
    EXPECT_NE(next->saved1, next->lastMove);
}

TEST_F(EngineTurn, TheHardLimitPlaysTheBestMoveSoFar) {
    uint32_t engineFrom = 0, playedAt = 0;
    watch([&] {
        if (!engineFrom && game.GamePly == 1 && !humanToMove()) engineFrom = headless::clock();
        if (!playedAt && game.GamePly == 2) playedAt = headless::clock();
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    endWhen([] { return game.GamePly == 2; });
    ASSERT_EQ(run([] {
                  game.MoveTimeHard = 3;
                  game.MoveTimeSoft = 100;  // no iteration limit: only the per-second step stops it
              }),
              0);
    ASSERT_NE(playedAt, 0u);
    EXPECT_GE(playedAt - engineFrom, 2'000u);
    EXPECT_LE(playedAt - engineFrom, 4'100u);
    EXPECT_TRUE(keyMatchesScratch());
}

TEST_F(EngineTurn, AnEmptyGameClockStaysAtZeroAndTheEnginePlaysWithTheSmallestBudget) {
    then([] { return humanToMove(); }, drag("e2", "e4"));
    uint32_t engineFrom = 0, playedAt = 0;
    watch([&] {
        if (!engineFrom && game.GamePly == 1 && !humanToMove()) engineFrom = headless::clock();
        if (!playedAt && game.GamePly == 2) playedAt = headless::clock();
    });
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(run([] { setGameClock({.engineLeft = 1, .movesToGo = 10, .hard = 3}); }), 0);
    EXPECT_EQ(game.EngineTimeLeft, 0) << "no wrap to 65535";
    EXPECT_EQ(game.MoveTimeHard, 1u) << "the budget of the next move";
    EXPECT_EQ(game.MoveTimeSoft, 1u);
    EXPECT_LE(playedAt - engineFrom, 3'100u);
}

}  // namespace
}  // namespace korvane::testing
