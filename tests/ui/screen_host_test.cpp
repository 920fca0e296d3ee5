// The engine thinking on the headless screen: the driver's notifications drawn through the
// screen host, as korvane's game control will install it.
#include "ui/screen_host.h"

#include "engine/fen.h"
#include "search/driver.h"
#include "search/ttable.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

// Stops after the given depth, as the game control's time limit would.
class DepthLimitedScreenHost : public ScreenSearchHost {
public:
    explicit DepthLimitedScreenHost(int depth) : depth_(depth) {}
    bool iterationLimitReached(int depth) override { return depth > depth_; }

private:
    int depth_;
};

class ScreenHostTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(allocateTable(1 << 16));
        driver = DriverState{};
        game.HumanTurn = EngineToPlay;
        game.EngineColour = core.SideToMove;
        game.TimeMode = TimeAnalysis;
        game.CustomStart = CustomPosition;
        game.SoundOff = SoundOn;
    }
    void TearDown() override {
        installSearchHost(nullptr);
        releaseTable();
    }
    ThinkResult think(int depth) {
        DepthLimitedScreenHost host(depth);
        installSearchHost(&host);
        const ThinkResult result = startThinking();
        installSearchHost(nullptr);
        return result;
    }
};

TEST_F(ScreenHostTest, TheSearchFillsTheInformationPanel) {
    const ThinkResult result = think(4);
    ASSERT_EQ(result.end, ThinkEnd::MovePlayed);
    // The root moves in the engine's order on the first list line, the line and the score.
    const TextRecord list = drawnTwice(10, 665);
    EXPECT_EQ(list.face, "Arial");
    EXPECT_NE(list.text.find("e2e4"), std::string::npos) << list.text;
    EXPECT_FALSE(trimmedRight(drawnTwice(10, 727).text).empty());
    const std::string score = drawnTwice(ScoreField).text;
    EXPECT_TRUE(score[0] == '+' || score[0] == '-' || score[0] == ' ') << score;
    EXPECT_NE(drawnTwice(SearchNodesField).text.find("Kn"), std::string::npos);
    // The move counter and the beep of the move played.
    EXPECT_FALSE(textsAt(MoveCounterField).empty());
    ASSERT_EQ(headless::beeps().size(), 1u);
    EXPECT_EQ(headless::beeps()[0].frequency, 1500u);
    EXPECT_EQ(headless::beeps()[0].durationMs, 250u);
}

TEST_F(ScreenHostTest, MaterialDrawIsAnnouncedInTheStatusLine) {
    ASSERT_EQ(loadFen("8/8/4k3/8/8/3K4/8/8 w - - 0 1"), "");
    game.EngineColour = core.SideToMove;
    EXPECT_EQ(think(4).end, ThinkEnd::MaterialDraw);
    const TextRecord remis = drawnTwice(StatusField);
    EXPECT_EQ(remis.text, "Remis");
    EXPECT_EQ(remis.front, 0x8C0000u);
    EXPECT_EQ(remis.face, "Arial Fett");
}

}  // namespace
}  // namespace korvane::testing
