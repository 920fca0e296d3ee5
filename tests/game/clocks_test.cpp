// The clocks, the per-second step's fields and the frame step's throttle, one call at a time.
#include "game/clocks.h"

#include "game_fixture.h"

namespace korvane::testing {
namespace {

class Clocks : public ::testing::Test {
protected:
    // The screen is opened after the reset, and the global states are rebuilt so that no test
    // inherits values from another. The text log is cleared last, leaving in it only what the test
    // itself draws.
    void SetUp() override {
        headless::reset();
        ASSERT_TRUE(openScreen(1024, 768, 16, "Korvane"));
        game = GameState{};
        search = SearchState{};
        presentation = Presentation{};
        control = GameControl{};
        // Eight characters without a terminator, which is why the tests read these fields back
        // with an explicit length of 8.
        std::memcpy(game.HumanClockText, "00:00:00", 8);
        std::memcpy(game.EngineClockText, "00:00:00", 8);
        headless::clearTextLog();
    }
    void TearDown() override { headless::reset(); }
};

// The hours are plain digits with no limit at 24: 19:59:59 carries to 20:00:00, and only 99:59:59
// wraps to zero.
TEST_F(Clocks, OneSecondMoreCarriesDigitByDigit) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"00:00:00", "00:00:01"}, {"00:00:59", "00:01:00"}, {"00:09:59", "00:10:00"},
                 {"09:59:59", "10:00:00"}, {"19:59:59", "20:00:00"}, {"99:59:59", "00:00:00"}};
    for (const auto& c : cases) {
        // The ninth byte holds the terminator that EXPECT_STREQ needs.
        char clock[9];
        std::memcpy(clock, c.before, 9);
        addSecond(clock);
        EXPECT_STREQ(clock, c.after) << c.before;
    }
}

TEST_F(Clocks, TheRunningClockIsDrawnAtItsSideOfTheBoard) {
    const struct {
        uint8_t humanTurn, flipped;
        const TextField* field;
        const char* human;
        const char* engine;
    } cases[] = {{0x80, 0, &BottomClockField, "00:00:01", "00:00:00"},
                 {0, 0, &TopClockField, "00:00:01", "00:00:01"},
                 {0x80, 0x80, &TopClockField, "00:00:02", "00:00:01"},
                 {0, 0x80, &BottomClockField, "00:00:02", "00:00:02"}};
    // The clocks are not reset between rows, so the expected times add up: the human's clock gains
    // a second in rows one and three, the engine's in rows two and four. The human's clock is at
    // the bottom unless the board is flipped.
    for (const auto& c : cases) {
        game.HumanTurn = c.humanTurn;
        presentation.BoardFlipped = c.flipped;
        headless::clearTextLog();
        tickClocks();
        EXPECT_EQ(std::string(game.HumanClockText, 8), c.human);
        EXPECT_EQ(std::string(game.EngineClockText, 8), c.engine);
        // One tick draws the text twice, once into each buffer. This has to be an ASSERT because
        // the lines below take the first and last records.
        ASSERT_EQ(headless::textLog().size(), 2u) << "both buffers";
        const TextRecord& r = headless::textLog().back();
        EXPECT_TRUE(drawnIn(r, *c.field)) << "at (" << r.x << ", " << r.y << ")";
        EXPECT_EQ(r.text, c.humanTurn ? c.human : c.engine);
        EXPECT_EQ(r.face, "Arial Fett");
        EXPECT_EQ(r.front, 0x8C0000u);
        EXPECT_NE(headless::textLog()[0].buffer, r.buffer);
    }
}

TEST_F(Clocks, TheEnginesGameTimeStopsAtZero) {
    game.EngineTimeLeft = 2;
    countDownEngineTime();
    countDownEngineTime();
    // From 2 the calls give 1, 0 and 0 again: the third must not go below zero.
    countDownEngineTime();
    EXPECT_EQ(game.EngineTimeLeft, 0);
}

TEST_F(Clocks, TheHardLimitFiresOnlyOnTheEnginesTimedTurn) {
    const struct {
        uint8_t humanTurn, idle, mode;
        uint32_t seconds;
        bool fires;
    } cases[] = {{0, 0, 0xFE, 10, true},     {0, 0, 0xFF, 10, true},     {0, 0, 0xFE, 9, false},
                 {0x80, 0, 0xFE, 50, false}, {0, 0xFF, 0xFE, 50, false}, {0, 0, 0x20, 50, false},
                 {0, 3, 0xFE, 10, true}};
    // The limit is 10 seconds and is inclusive: 10 fires, 9 does not. Idle value 0xFF blocks it
    // while 3 does not, and mode 0x20 never fires here, even at 50 seconds.
    for (const auto& c : cases) {
        game.HumanTurn = c.humanTurn;
        game.EngineIdle = c.idle;
        game.TimeMode = c.mode;
        game.MoveTimeHard = 10;
        game.ThinkSeconds = c.seconds;
        EXPECT_EQ(checkTimeLimit(), c.fires)
            << int(c.humanTurn) << " " << int(c.idle) << " " << int(c.mode) << " " << c.seconds;
    }
}

TEST_F(Clocks, TimeOfDayHasNoLeadingZeroOnTheHour) {
    // Only the hour loses its zero; minutes and seconds keep two digits.
    EXPECT_STREQ(timeOfDayText({9, 5, 7}).text, "9:05:07");
    EXPECT_STREQ(timeOfDayText({10, 0, 0}).text, "10:00:00");
    EXPECT_STREQ(timeOfDayText({23, 59, 9}).text, "23:59:09");
}

TEST_F(Clocks, ThePerSecondStepShowsTheSideToMoveTheNodesAndTheDepth) {
    headless::setTimeOfDay(9, 5, 7);
    game.HumanTurn = HumanToPlay;
    game.EngineIdle = EngineHalted;
    // An odd ply means Black is to move, so the time of day is drawn in black; ply 4 below turns
    // it white.
    game.GamePly = 3;
    // More than 32 bits can hold, so a count cut short on its way to the text would be noticed.
    search.NodeCount = 5'000'000'000ull;
    search.NodesThisSecond = 123456;
    search.Depth[0] = 7;
    core.MaxPlyReached = 19;
    perSecondStep();
    const TextRecord* time = lastTextAt(TimeOfDayField);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text, "9:05:07");
    EXPECT_EQ(time->front, 0u) << "black: Black is to move";
    EXPECT_EQ(time->face, "Arial Black");
    // The trailing blanks are part of the expected text, so the padding is checked as well.
    EXPECT_EQ(lastText(NodeCountField), "5000000000 Kn                ");
    EXPECT_EQ(lastText(NodesPerSecondField), "123456 Kn/s              ");
    EXPECT_EQ(lastText(DepthField), "7 / 19  ");
    // The depth field showed 19 although the value is now 0: the step has to draw the per-second
    // figures before it clears them for the next second.
    EXPECT_EQ(core.MaxPlyReached, 0);
    EXPECT_EQ(search.NodesThisSecond, 0u);
    EXPECT_EQ(game.ThinkSeconds, 1u);
    EXPECT_EQ(std::string(game.HumanClockText, 8), "00:00:01");
    game.GamePly = 4;
    perSecondStep();
    EXPECT_EQ(lastTextAt(TimeOfDayField)->front, 0xFFFFFFu) << "white: White is to move";
}

TEST_F(Clocks, TheExpectedReplyIsFollowedSecondBySecondOnTheHumansTurn) {
    game.HumanTurn = HumanToPlay;
    game.EngineIdle = EngineHalted;
    const Move reply = makeMoveWord(E7, E5), other = makeMoveWord(D7, D5);
    const struct {
        Move pv1;
        uint16_t move, seconds;
    } steps[] = {{reply, reply, 0}, {reply, reply, 1}, {reply, reply, 2}, {other, 0, 0}, {other, other, 0}, {0, 0, 0}};
    // A move seen for the first time is stored with 0 seconds, and each further step with the same
    // move adds one. A different move first clears both fields and is taken up only one step
    // later, which is why the other reply needs two rows. With no reply both stay 0.
    for (const auto& s : steps) {
        search.PvTable[0][1] = s.pv1;
        perSecondStep();
        EXPECT_EQ(game.PvStableMove, s.move);
        EXPECT_EQ(game.PvStableSeconds, s.seconds);
    }
}

TEST_F(Clocks, AFrameWithin25MillisecondsOnlyReadsTheClock) {
    game.EngineIdle = EngineMaySearch;
    game.HumanTurn = HumanToPlay;
    headless::setClock(1000);
    // The interval checks below count on time moving only through advanceClock.
    headless::setClockStep(0);
    EXPECT_TRUE(frameStep());
    // Read after the first accepted frame, so that the later checks compare against it and not
    // against zero.
    const uint64_t readings = headless::mouseReadings();
    headless::advanceClock(10);
    EXPECT_FALSE(frameStep());
    EXPECT_EQ(headless::mouseReadings(), readings);
    // This makes 25 ms since the accepted frame, and exactly 25 is enough. The refused call at 10
    // ms must not restart the interval, or only 15 ms would have passed and this frame would be
    // refused too.
    headless::advanceClock(15);
    EXPECT_TRUE(frameStep());
    EXPECT_EQ(headless::mouseReadings(), readings + 1);
}

}  // namespace
}  // namespace korvane::testing
