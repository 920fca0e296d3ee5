// The option switches and their panel texts, the time controls and the game-time budget,
// and the beep.
#include "game/options.h"

#include "menu_fixture.h"
#include "ui/draw.h"

namespace korvane::testing {
namespace {

using OptionsTest = GameUnitTest;

TEST_F(OptionsTest, SwitchesSetTheirStateAndDrawTheirText) {
    // The setter is a plain function pointer without parameters, so calls that need an argument
    // are wrapped in lambdas without captures, while chooseAnalysis fits as it is.
    struct Case {
        void (*set)();
        const TextField* field;
        const char* text;
    };
    const Case cases[] = {
        {[] { setSound(true); }, &SoundOptionField, "Sound: Ein "},
        {[] { setSound(false); }, &SoundOptionField, "Sound: Aus"},
        {[] { setNullMove(false); }, &NullMoveOptionField, "Nullmove: Aus"},
        {[] { setNullMove(true); }, &NullMoveOptionField, "Nullmove: Ein "},
        {[] { setInfo(false); }, &InfoOptionField, "Info: Aus"},
        {[] { setInfo(true); }, &InfoOptionField, "Info: Ein "},
        {chooseAnalysis, &TimeControlField, "Analyse       "},
        {[] { chooseGameTime(300); }, &TimeControlField, "5Min.Blitz    "},
        {[] { chooseGameTime(3600); }, &TimeControlField, "60Min.Partie  "},
    };
    for (const Case& c : cases) {
        c.set();
        const TextRecord r = drawnTwice(*c.field);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.face, "Arial Fett");
        EXPECT_EQ(r.size, 10);
        EXPECT_EQ(r.front, BlackColour);
        EXPECT_EQ(r.back, GreyColour);
        EXPECT_EQ(r.mode, DrawOpaque);
    }
    // The stored values run against the argument: true clears the "off" state and false sets it,
    // which for the null move is the bit 0x80.
    setSound(true);
    EXPECT_EQ(game.SoundOff, SoundOn);
    setSound(false);
    EXPECT_EQ(game.SoundOff, SoundMuted);
    setNullMove(false);
    EXPECT_EQ(search.NullMoveFlags, 0x80);
    setInfo(false);
    EXPECT_EQ(game.InfoOff, InfoHidden);
}

TEST_F(OptionsTest, NullMoveIsRefusedInsideANullMoveSubtree) {
    search.NullMoveFlags = 0x01;
    EXPECT_FALSE(setNullMove(false));
    EXPECT_EQ(search.NullMoveFlags, 0x01);
    EXPECT_TRUE(textsAt(NullMoveOptionField).empty());
    // The off bit together with a low bit: switching on is refused as well, and the off bit must
    // survive. Only once the low bits are clear does the same call succeed and bring the flags to
    // 0.
    search.NullMoveFlags = 0x82;
    EXPECT_FALSE(setNullMove(true));
    EXPECT_EQ(search.NullMoveFlags, 0x82);
    search.NullMoveFlags = 0x80;
    EXPECT_TRUE(setNullMove(true));
    EXPECT_EQ(search.NullMoveFlags, 0);
}

// The label replaces the value part of the first screen's "Bedenkzeit: 10s / Zug": nothing of
// "10s" may stay standing between the colon and the label.
TEST_F(OptionsTest, ATimeControlLabelLeavesNothingOfTheOldValueBesideIt) {
    // The old text is really drawn first, so that there are pixels of "10s" for the label to clear
    // away.
    drawTextTwice(OptionX, TimeControlY, "Bedenkzeit: 10s / Zug", fieldStyle(TimeControlField, BlackColour));
    startDrawing();
    // The measuring uses the option fields' own face and size; with another font colonEnd would
    // not fall where the drawn colon ends.
    setDrawingFont(loadFont(1, "Arial Fett", 10));
    const int colonEnd = OptionX + textWidth("Bedenkzeit:"), cellEnd = TimeControlY + textHeight();
    stopDrawing();
    // The unary plus turns each lambda into a function pointer. Without it the two would have
    // different types and could not share one braced list.
    for (const auto choose : {+[] { chooseGameTime(300); }, +[] { chooseAnalysis(); }}) {
        choose();
        // Both buffers are scanned, from just after the colon up to the column before the label,
        // over the full height of the text.
        for (const Pixel* buffer : {visibleBuffer(), backBuffer()})
            for (int y = TimeControlY; y < cellEnd; ++y)
                for (int x = colonEnd + 1; x < TimeControlField.x; ++x)
                    ASSERT_EQ(buffer[y * ScreenWidth + x], toPixel(GreyColour)) << x << "," << y;
    }
}

TEST_F(OptionsTest, TimeControls) {
    chooseGameTime(300);
    EXPECT_EQ(game.TimeMode, TimePerGame);
    EXPECT_EQ(game.MovesToGo, 70);
    EXPECT_EQ(game.EngineTimeLeft, 300);
    EXPECT_EQ(game.MoveTimeHard, 4u);
    EXPECT_EQ(game.MoveTimeSoft, 2u);
    chooseGameTime(3600);
    EXPECT_EQ(game.GameTimeTotal, 3600);
    EXPECT_EQ(game.EngineTimeLeft, 3600);
    EXPECT_EQ(game.MoveTimeHard, 51u);
    EXPECT_EQ(game.MoveTimeSoft, 26u);
    // Analysis keeps the other values.
    chooseAnalysis();
    EXPECT_EQ(game.TimeMode, TimeAnalysis);
    // Still the values of the 3600 second game: analysis changes the mode and leaves the budget
    // alone.
    EXPECT_EQ(game.MoveTimeHard, 51u);
    EXPECT_EQ(game.EngineTimeLeft, 3600);
}

TEST_F(OptionsTest, InfoOffPaintsTheCoverAndInfoOnRedrawsTheList) {
    // The list is a fixed block padded with spaces, and the nine characters are copied without a
    // terminating zero. The row at y = 685 therefore has to come out blank.
    std::memset(presentation.MoveListText, ' ', MoveListSize);
    std::memcpy(presentation.MoveListText, "e2e4 d2d4", 9);
    setInfo(false);
    EXPECT_EQ(spriteBuffers(SetUpBackSprite, SetUpStripX, SetUpStripY), 3);
    // Hiding the list only paints a cover over it and draws no text there; the text itself stays
    // in MoveListText, from which setInfo(true) draws it again.
    EXPECT_TRUE(textsAt(10, 665).empty());

    setInfo(true);
    EXPECT_EQ(game.InfoOff, InfoShown);
    const TextRecord list = drawnTwice(10, 665);
    EXPECT_EQ(list.text.substr(0, 9), "e2e4 d2d4");
    EXPECT_EQ(list.front, DarkBlueColour);
    EXPECT_EQ(drawnTwice(10, 685).text.substr(0, 3), "   ");
}

TEST_F(OptionsTest, InfoOnAfterAGameEndedKeepsTheEngineHaltedAndTheScoreUnshown) {
    // The search on the human's turn had found a mate; then the human's move repeated the
    // position a third time and ended the game.
    search.Alpha[0] = Score(ScorePlusInfinity - 5);
    search.NodeScore[0] = Score(ScorePlusInfinity - 5);
    game.EngineIdle = EngineHalted;
    game.HumanTurn = EngineToPlay;
    // Off and on again forces the redraw, which must neither set the engine going nor bring back
    // the mate score left over from the search.
    setInfo(false);
    setInfo(true);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_TRUE(textsAt(ScoreField).empty());
    EXPECT_TRUE(textsAt(StatusField).empty());

    // While the game goes on, the score is shown again.
    game.EngineIdle = EngineMaySearch;
    // Scores are stored around 0x8000 as zero, in hundredths, so 40 above it reads +000.40.
    search.Alpha[0] = search.NodeScore[0] = 0x8000 + 40;
    setInfo(true);
    EXPECT_EQ(drawnTwice(ScoreField).text, "+000.40      ");
}

TEST_F(OptionsTest, BeepOnlyWithSoundOn) {
    // The fixture starts with the sound off, so this first call must leave no beep in the log.
    beepIfSoundOn();
    EXPECT_TRUE(headless::beeps().empty());
    setSound(true);
    beepIfSoundOn();
    // ASSERT stops the test here if the log is empty, as reading its first entry would then be out
    // of bounds.
    ASSERT_EQ(headless::beeps().size(), 1u);
    EXPECT_EQ(headless::beeps()[0].frequency, 1500u);
    EXPECT_EQ(headless::beeps()[0].durationMs, 250u);
}

}  // namespace
}  // namespace korvane::testing
