// The engine's side of the game: the prepared reply played at once, the mate it announced, the
// hard time limit, and a game time that has run out.
#include "../support/game_clock.h"
#include "../support/mating_game.h"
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

// The reported game (mating_game.h): its first 12 moves entered into the game, then the human's
// drags and the engine's own replies: 13.Rxa7 Qxf2+ 14.Kh1 Qf3+ 15.Kg1, and with "Matt in 1" on
// the screen the engine mates with Th5-g5. The engine finds those replies when the human thinks
// over 13.Rxa7 long enough (five minutes at the headless node rate); the other moves come after
// 10 s. In the reported game the table also held a longer mate, which the engine's search met
// first and played: that case fails without the announced line's next move.
class MatingGame : public GameRun, public ::testing::WithParamInterface<bool> {};

TEST_P(MatingGame, TheEngineMatesAtMove15AsItAnnounced) {
    const bool longerMateInTheTable = GetParam();
    onRightButton([] {
        unwindSearch();
        for (int i = 0; i < 24; ++i) playIntoGame(squareOf(MatingGameMoves[i]), squareOf(MatingGameMoves[i] + 2));
        refreshBoard();
        continueWith({beginNotationLine});  // move 13 begins
    });
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    uint32_t turnFrom = 0;
    uint16_t turnPly = 0xFFFF;
    watch([&] {
        if (game.GamePly != turnPly) {
            turnPly = game.GamePly;
            turnFrom = headless::clock();
        }
    });
    const auto humanMove = [&](uint16_t ply, uint32_t after, const char* m) {
        thenMake(
            [&, ply, after] { return humanToMove() && game.GamePly == ply && headless::clock() - turnFrom > after; },
            [m] { return dragMove(squareOf(m), squareOf(m + 2)); });
    };
    humanMove(24, 300'000, "a1a7");
    humanMove(26, 10'000, "g1h1");
    std::string announcedBeforeKg1;
    then([&] { return humanToMove() && game.GamePly == 28 && headless::clock() - turnFrom > 10'000; }, {},
         [&] { announcedBeforeKg1 = lastTextTrimmed(StatusField); });
    humanMove(28, 0, "h1g1");
    host_.onSearchStart = [&] {
        if (longerMateInTheTable && game.GamePly == 29) rememberTheLongerMate();
    };
    endWhen([] { return game.GamePly >= 30; });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    const auto recorded = [](int n) {
        return std::string(reinterpret_cast<const char*>(recordLine(n) + RecordPanelOffset), PanelLineSize);
    };
    ASSERT_EQ(recorded(26).substr(0, 32), " 13. Ta1:a7         ... Df6:f2  ") << "the game's reply to 13.Rxa7";
    ASSERT_EQ(recorded(28).substr(0, 32), " 14. Kg1-h1         ... Df2-f3  ") << "and to 14.Kh1";
    EXPECT_EQ(announcedBeforeKg1, "Matt in 1");
    EXPECT_EQ(game.GamePly, 30);
    EXPECT_EQ(recorded(30).substr(0, 37), " 15. Kh1-g1         ... Th5-g5  Matt ");
    EXPECT_EQ(pieceOn(core.Board, "g5"), BlackFlag | Rook);
    EXPECT_EQ(pieceOn(core.Board, "h4"), BlackFlag | Bishop) << "no check with the bishop first";
}

INSTANTIATE_TEST_SUITE_P(Table, MatingGame, ::testing::Values(false, true));

// A new game forgets the last game's line: its first search finds neither the saved moves nor
// the saved killers, and a search abandoned in a re-search (RootState left at the fail high)
// does not keep the new game's searches from starting deeper.
TEST_F(EngineTurn, ANewGameForgetsTheSavedLine) {
    bool lineBefore = false, newGame = false, checked = false;
    bool lineForgotten = false;
    uint8_t rootState = 0;
    const auto anySaved = [] {
        for (int i = 0; i < SavedPlies; ++i)
            if (driver.SavedPv[i] || driver.SavedCaptureKillers[i][0] || driver.SavedCaptureKillers[i][1] ||
                driver.SavedQuietKillers[i][0] || driver.SavedQuietKillers[i][1])
                return true;
        return false;
    };
    host_.onSearchStart = [&] {
        if (!newGame || checked) return;
        checked = true;
        lineForgotten = !anySaved();
        rootState = driver.RootState;
    };
    onRightButton([&] {
        unwindSearch();
        lineBefore = anySaved();
        driver.RootState = RootFailHighResearch;
        newGame = true;
        continueWith({startNewGame});
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return humanToMove() && game.GamePly == 2 && driver.SavedPv[1] != 0; }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return checked; });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    ASSERT_TRUE(lineBefore) << "the fixture needs a saved line to forget";
    EXPECT_TRUE(lineForgotten);
    EXPECT_EQ(rootState, RootSearching);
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
