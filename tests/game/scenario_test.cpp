// Whole games on the headless backend: the human's drags, the engine's answers, the panel and
// the game's ends.
#include "game_fixture.h"

namespace korvane::testing {
namespace {

class Scenario : public GameRun {};

TEST_F(Scenario, DragE2E4AndTheEngineAnswersWithinItsTenSeconds) {
    uint32_t movedAt = 0, answeredAt = 0;
    watch([&] {
        if (game.GamePly == 1 && !movedAt) movedAt = headless::clock();
        if (game.GamePly == 2 && !answeredAt) answeredAt = headless::clock();
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(core.Board[65] & 0x97, WhiteFlag | Pawn);
    EXPECT_EQ(core.Board[85] & 0x97, 0);
    ASSERT_NE(answeredAt, 0u);
    EXPECT_LE(answeredAt - movedAt, 11'000u) << "by the test clock";
    const std::string line = panelLine(1);
    EXPECT_EQ(line.substr(0, 20), "  1.  e2-e4 " + blanks(8));
    EXPECT_EQ(line.substr(20, 4), "... ");
    EXPECT_EQ(line[30], ' ');
    EXPECT_TRUE(line[27] == '-' || line[27] == ':') << line;
    EXPECT_EQ(panelLine(0).substr(0, 4), "  2.");
    EXPECT_TRUE(keyMatchesScratch());
}

}  // namespace
}  // namespace korvane::testing
