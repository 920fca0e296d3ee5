// Input as a quick hand gives it, in the real program on the headless backend: presses read
// where the button went down, clicks quicker than a reading, the editor opened by a click
// still held, the pointer after an illegal drop, and the window closed from every loop.
#include "../support/bmp.h"
#include "game/menu.h"
#include "game_fixture.h"

namespace korvane::testing {
namespace {

constexpr int Left = headless::LeftButton, Right = headless::RightButton;

// A 4 x 4 picture of one colour (0xBBGGRR) in the working folder.
void writePicture(const char* name, uint32_t colour) { writeSolidBmp(name, 4, 4, colour); }

// The readings as events before one reading: what a quick hand does between two polls.
void queueAsEvents(const std::vector<MouseState>& states) {
    int buttons = 0;
    for (const MouseState& s : states) {
        headless::queueMouseEvent(s.x, s.y, s.buttons, s.buttons != buttons);
        buttons = s.buttons;
    }
}

struct QuickDrag {
    const char* what;
    std::vector<MouseState> input;
    bool asEvents;  // all of it between two readings
    const char* from;
    const char* to;
    const char* untouched;  // a square whose piece stays
};

class QuickDrags : public GameRun, public ::testing::WithParamInterface<QuickDrag> {};

TEST_P(QuickDrags, ThePieceIsTakenFromWhereTheButtonWentDown) {
    const QuickDrag& c = GetParam();
    if (c.asEvents) then([] { return humanToMove(); }, {over(c.from)}, [&] { queueAsEvents(c.input); });
    else then([] { return humanToMove(); }, c.input);
    endWhen([] { return game.GamePly == 1; });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit()) << c.what;
    unwindSearch();
    EXPECT_EQ(pieceOn(core.Board, c.from), 0) << c.what;
    EXPECT_EQ(pieceOn(core.Board, c.to), pieceOn(StartBoard.data(), c.from)) << c.what;
    EXPECT_EQ(core.Board[squareOf(c.untouched)], StartBoard[squareOf(c.untouched)]) << c.what;
}

// g1 to f3 in two large steps passes over f2: read only after a motion, the press would lift
// the pawn there.
INSTANTIATE_TEST_SUITE_P(
    Input, QuickDrags,
    ::testing::Values(QuickDrag{"a press, then at once e4 and the release",
                                {over("e2"), over("e2", Left), over("e4")},
                                false,
                                "e2",
                                "e4",
                                "d2"},
                      QuickDrag{"g1-f3 in two large steps",
                                {over("g1"), over("g1", Left), {397, 511, Left}, over("f3", Left), over("f3")},
                                false,
                                "g1",
                                "f3",
                                "f2"},
                      QuickDrag{"press, motion and release between two readings",
                                {over("e2", Left), over("e4", Left), over("e4")},
                                true,
                                "e2",
                                "e4",
                                "d2"}));

TEST_F(GameRun, AfterAnIllegalDropTheArrowStandsAtThePickUpPoint) {
    writePicture("Cursor.bmp", 0x0000FF);
    const MouseState pick = over("e2");
    bool seen = false;
    then([] { return humanToMove(); }, drag("e2", "e5"));
    // The reading after the refusal: nothing has moved since.
    then([] { return !headless::beeps().empty(); }, {pick},
         [&] {
             seen = true;
             EXPECT_EQ(headless::mouseState().x, pick.x);
             const Pixel* shown = visibleBuffer();
             EXPECT_EQ(shown[(pick.y + 1) * ScreenWidth + pick.x + 1], toPixel(0x0000FF)) << "no arrow on the screen";
             EXPECT_EQ(control.PointerOldX, pick.x);
             EXPECT_EQ(control.PointerOldY, pick.y);
         });
    endWhen([&] { return seen; });
    ASSERT_EQ(run([] { game.SoundOff = SoundOn; }), 0);
    EXPECT_TRUE(seen);
    // The next motion takes the arrow away from there: the square is the board again.
}

// Thrown from a reading when a loop polls on where the test expected it to end (the menu and
// the editor read no keyboard, so the ESC guard cannot end them).
struct Hung {};

class MenuInput : public GameRun {
protected:
    int runWithMenu() {
        watch([] {
            if (headless::mouseReadings() > 20000) throw Hung{};
        });
        try {
            return run([] { installMenu(); });
        } catch (const Hung&) {
            ADD_FAILURE() << "a loop went on polling";
            return -1;
        }
    }
};

TEST_F(MenuInput, SwitchClicksQuickerThanAReadingAllCount) {
    // Sound on, off, on: three clicks, all between two readings of the open menu.
    std::vector<MouseState> clicks;
    for (int x : {455, 480, 455}) {
        clicks.push_back({x, 52, 0});
        clicks.push_back({x, 52, Left});
        clicks.push_back({x, 52, 0});
    }
    then([] { return humanToMove(); }, {rightClick()});
    then([] { return true; }, {{200, 40, 0}}, [&] { queueAsEvents(clicks); });
    then({{50, 20, Left}, {50, 20, 0}});
    endWhen([] { return true; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.SoundOff, SoundOn);
    std::vector<std::string> shown;
    for (const TextRecord& r : headless::textLog())
        if (drawnIn(r, SoundOptionField) && (shown.empty() || shown.back() != r.text)) shown.push_back(r.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Sound: Aus", "Sound: Ein ", "Sound: Aus", "Sound: Ein "}));
}

// The set-up item acts on the press; the button is still down when the editor opens. Then the
// pointer jumps straight onto "Fertig" and clicks.
TEST_F(MenuInput, TheEditorsFirstClickOnFertigFinishes) {
    bool finished = false;
    then([] { return humanToMove(); }, {rightClick(),
                                        {150, 40, Left},  // the set-up item
                                        {80, 670, Left},  // still held, where the editor put the pointer
                                        {80, 670, 0},
                                        {505, 690, 0},  // straight onto "Fertig"
                                        {505, 690, Left}});
    then([] { return true; }, {{505, 690, 0}},
         [&] {
             finished = game.CustomStart == CustomPosition;
             EXPECT_EQ(control.HeldPiece, 0) << "the held menu click took a piece";
         });
    endWhen([&] { return finished && driver.RootMoveCount > 0; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_TRUE(finished);
    EXPECT_EQ(control.CursorSprite, CursorSpriteNumber);
    for (int s = 21; s <= 98; ++s) {
        if (isPlayingSquare(s)) {
            EXPECT_EQ(presentation.DisplayBoard[s], StartBoard[s] & ~DarkSquareFlag) << s;
        }
    }
}

// The window closed (or SIGTERM) while a loop other than the frame runs.
enum class Loop { Menu, Editor, NamePrompt, CarriedPiece, PromotionChoice };

class ClosingTheWindow : public MenuInput, public ::testing::WithParamInterface<Loop> {};

TEST_P(ClosingTheWindow, EndsTheProgramAndFreesTheTable) {
    uint64_t readingsAtQuit = 0;
    bool asked = false;
    const auto quit = [&] {
        asked = true;
        readingsAtQuit = headless::mouseReadings() + headless::keyboardReadings();
        headless::requestQuit();
    };
    // A loop that does not see it would poll for ever.
    watch([&] {
        if (asked && headless::mouseReadings() + headless::keyboardReadings() > readingsAtQuit + 1000) throw Hung{};
    });
    bool promotion = false;
    switch (GetParam()) {
        case Loop::Menu:
            then([] { return humanToMove(); }, {rightClick()});
            then([] { return true; }, {{200, 40, 0}}, quit);
            break;
        case Loop::Editor:
            then([] { return humanToMove(); }, {rightClick(), {150, 40, Left}, {80, 670, 0}});
            then([] { return true; }, {{300, 300, 0}}, quit);
            break;
        case Loop::NamePrompt:
            then([] { return humanToMove(); }, {rightClick()});
            // The prompt reads only the keyboard: the close comes with its first reading.
            then([] { return true; }, {{340, 20, Left}},
                 [&] {
                     headless::setKeyboardFeeder([&](std::vector<int>&) {
                         if (!asked) quit();
                         return false;
                     });
                 });
            break;
        case Loop::CarriedPiece:
            then([] { return humanToMove(); }, {over("e2"), over("e2", Left), over("e3", Left)});
            then([] { return control.CursorSprite != CursorSpriteNumber; }, {over("e4", Left)}, quit);
            break;
        case Loop::PromotionChoice:
            promotion = true;
            then([] { return humanToMove(); }, drag("b7", "b8"));
            then([] { return true; }, {{85, 125, 0}}, quit);
            break;
    }
    int code = -1;
    try {
        code = run([promotion] {
            installMenu();
            if (promotion) setUpBoard("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
        });
    } catch (const Hung&) {
        FAIL() << "still running after the window was closed";
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(code, 0);
    EXPECT_LE(headless::mouseReadings() + headless::keyboardReadings(), readingsAtQuit + 2);
    EXPECT_FALSE(headless::screenOpen());
    EXPECT_LT(table.TTHalfSize, SmallestTableHalfSize) << "the table is released";
}

INSTANTIATE_TEST_SUITE_P(Input, ClosingTheWindow,
                         ::testing::Values(Loop::Menu, Loop::Editor, Loop::NamePrompt, Loop::CarriedPiece,
                                           Loop::PromotionChoice));

}  // namespace
}  // namespace korvane::testing
