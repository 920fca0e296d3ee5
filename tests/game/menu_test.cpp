// The menu: its hit table, opening and closing, the items that stay open and those that close
// with their result codes.
#include "game/menu.h"

#include "menu_fixture.h"

namespace korvane::testing {
namespace {

using MenuTest = GameUnitTest;

constexpr int Left = headless::LeftButton;

// With buttons left at zero the state is a plain pointer move; passing Left gives the same place
// with the button held down.
MouseState at(int x, int y, int buttons = 0) { return {x, y, buttons}; }

// Edges are probed on the last pixel inside and the first one outside: Close still answers at y =
// 26 and no longer at 27, and EngineBlack ends at x = 100, so (101, 35) gives None. The two engine
// colours touch without a gap, x = 39 being White and x = 40 Black.
TEST_F(MenuTest, HitTableBoundsAreInclusiveAndTheGapsHitNothing) {
    struct Case {
        int x, y;
        MenuItem item;
    };
    const Case cases[] = {
        {20, 17, MenuItem::Close},         {100, 26, MenuItem::Close},       {100, 27, MenuItem::None},
        {20, 32, MenuItem::None},          {39, 33, MenuItem::EngineWhite},  {40, 42, MenuItem::EngineBlack},
        {100, 35, MenuItem::EngineBlack},  {101, 35, MenuItem::None},        {50, 43, MenuItem::None},
        {50, 48, MenuItem::None},          {50, 49, MenuItem::MoveNow},      {50, 58, MenuItem::MoveNow},
        {50, 59, MenuItem::None},          {50, 64, MenuItem::None},         {50, 65, MenuItem::Exit},
        {50, 74, MenuItem::Exit},          {50, 75, MenuItem::None},         {50, 94, MenuItem::None},
        {122, 20, MenuItem::None},         {123, 20, MenuItem::FlipBoard},   {187, 26, MenuItem::FlipBoard},
        {188, 20, MenuItem::None},         {150, 40, MenuItem::SetUp},       {150, 50, MenuItem::None},
        {200, 40, MenuItem::None},         {208, 17, MenuItem::NewGame},     {272, 26, MenuItem::NewGame},
        {240, 40, MenuItem::None},         {208, 49, MenuItem::TakeBack},    {272, 58, MenuItem::TakeBack},
        {208, 65, MenuItem::WhiteToMove},  {221, 74, MenuItem::WhiteToMove}, {222, 70, MenuItem::None},
        {235, 70, MenuItem::None},         {236, 70, MenuItem::BlackToMove}, {245, 70, MenuItem::BlackToMove},
        {246, 70, MenuItem::None},         {273, 20, MenuItem::None},        {299, 20, MenuItem::TestPosition},
        {387, 26, MenuItem::TestPosition}, {388, 20, MenuItem::None},        {300, 40, MenuItem::None},
        {462, 20, MenuItem::None},         {463, 20, MenuItem::NullMoveOn},  {467, 20, MenuItem::NullMoveOn},
        {470, 20, MenuItem::NullMoveOn},   {471, 20, MenuItem::None},        {487, 20, MenuItem::NullMoveOff},
        {496, 20, MenuItem::NullMoveOff},  {497, 20, MenuItem::None},        {434, 40, MenuItem::InfoOn},
        {441, 40, MenuItem::InfoOn},       {442, 40, MenuItem::None},        {458, 40, MenuItem::InfoOff},
        {466, 40, MenuItem::InfoOff},      {452, 50, MenuItem::SoundOn},     {459, 58, MenuItem::SoundOn},
        {476, 50, MenuItem::SoundOff},     {484, 50, MenuItem::SoundOff},    {485, 50, MenuItem::None},
        {450, 70, MenuItem::None},         {530, 17, MenuItem::Analysis},    {596, 26, MenuItem::Analysis},
        {530, 33, MenuItem::Blitz},        {596, 42, MenuItem::Blitz},       {530, 49, MenuItem::LongGame},
        {596, 58, MenuItem::LongGame},     {560, 70, MenuItem::None},        {597, 20, MenuItem::None},
        {1000, 20, MenuItem::None},
    };
    // EXPECT lets the loop go on past a wrong row, and the streamed coordinates tell which row it
    // was.
    for (const Case& c : cases) EXPECT_EQ(menuItemAt(c.x, c.y), c.item) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(MenuTest, OpeningShowsTheStripAndItsPointerAndAClickWithoutMovingHitsNothing) {
    // A value other than MenuReturn goes in first, so that the check after the run shows that the
    // menu itself sets it.
    game.MenuAction = CastlingTextWritten;
    // The hit table has None at (200, 40), so neither event picks an item although the button is
    // down; -1 is the result of a run that no item has closed.
    EXPECT_EQ(runMenuOn({at(200, 40, Left), at(200, 40, Left)}), -1);
    EXPECT_EQ(game.MenuAction, MenuReturn);
    EXPECT_EQ(spriteBuffers(MenuSprite, MenuStripX, MenuStripY), 3);
    // The visible buffer shows the menu pointer; what it covers in the hidden one is kept for
    // its first move.
    EXPECT_EQ(visibleBuffer()[40 * ScreenWidth + 200], sprite(MenuCursorSprite).pixels[0]);
    // Pixel 0 of the saved patch belongs to the pointer's upper left corner, hence row 40, column
    // 200. The two agree only while the hidden buffer has no pointer drawn at that place.
    EXPECT_EQ(menu.MenuBackground.pixels[0], backBuffer()[40 * ScreenWidth + 200]);
    EXPECT_EQ(menu.MenuX, 200);
    EXPECT_EQ(menu.MenuY, 40);
    EXPECT_EQ(menu.MenuBackground.width, 20);
    EXPECT_EQ(menu.MenuBackground.height, 32);
    // Nothing changed.
    EXPECT_EQ(game.EngineColour, EnginePlaysBlack);
    EXPECT_EQ(game.HumanTurn, HumanToPlay);
    EXPECT_TRUE(headless::textLog().empty());
}

TEST_F(MenuTest, ThePointerIsKeptOnTheStrip) {
    // Both events lie outside the pointer's range: (1020, 300) is pulled back to (1000, 94), and
    // (0, 0) becomes (20, 17).
    EXPECT_EQ(runMenuOn({at(1020, 300), at(0, 0)}), -1);
    EXPECT_EQ(menu.MenuX, 20);
    EXPECT_EQ(menu.MenuY, 17);
    // The clamp at the far corner can be seen only in the sprite log, since MenuX and MenuY
    // already hold the later position.
    EXPECT_EQ(spritesDrawn(MenuCursorSprite, 1000, 94), 1);
    EXPECT_EQ(spritesDrawn(MenuCursorSprite, 20, 17), 1);
    EXPECT_EQ(menu.MenuOldX, 20);
}

TEST_F(MenuTest, EngineColourItems) {
    // (40, 35): the engine already plays Black, the menu stays open.
    EXPECT_EQ(runMenuOn({at(40, 35, Left)}), -1);
    EXPECT_EQ(game.EngineColour, EnginePlaysBlack);

    // Coordinates that no menu event uses, so finding the mouse at (300, 400) afterwards shows
    // that it was put back from these fields.
    control.PointerX = 300;
    control.PointerY = 400;
    // The counts below are exact, so sprites drawn by the first run must not be in the log.
    headless::clearSpriteLog();
    // One pixel left of the click before, this is already the item for White. The engine takes
    // over the side to move, so the turn passes to it and the menu closes with MenuThink.
    EXPECT_EQ(runMenuOn({at(39, 35, Left)}), MenuThink);
    EXPECT_EQ(game.EngineColour, EnginePlaysWhite);
    EXPECT_EQ(game.HumanTurn, EngineToPlay);
    EXPECT_EQ(spriteBuffers(BoardSprite, 10, 109), 3);
    // The board pointer is back where the menu was opened from, and the strip is painted over
    // (the short way: the menu pointer is not taken off first).
    EXPECT_EQ(headless::mouseState().x, 300);
    EXPECT_EQ(headless::mouseState().y, 400);
    EXPECT_EQ(spritesDrawn(CursorSpriteNumber, 300, 400), 1);
    EXPECT_EQ(spriteBuffers(MenuBackSprite, MenuStripX, MenuStripY), 3);
    EXPECT_EQ(spritesDrawn(-1, 39, 35), 0) << "menu pointer taken off";

    // The same click as at the start of the test, but now it changes the colour and therefore
    // closes the menu. The turn goes back to the human.
    EXPECT_EQ(runMenuOn({at(40, 35, Left)}), MenuThink);
    EXPECT_EQ(game.EngineColour, EnginePlaysBlack);
    EXPECT_EQ(game.HumanTurn, HumanToPlay);
}

TEST_F(MenuTest, ClosingRedrawsTheHeaderLineInBothBuffers) {
    // Closing by its own item takes the board pointer's place from PointerOldX and PointerOldY,
    // whereas the engine colour test above sets PointerX and PointerY.
    control.PointerOldX = 250;
    control.PointerOldY = 300;
    EXPECT_EQ(runMenuOn({at(50, 20, Left)}), MenuReturn);
    expectHeaderLine(DrawOpaque);
    // The normal way: the menu pointer's background restored, the board pointer put back.
    EXPECT_EQ(spritesDrawn(-1, 200, 40), 1);  // the pointer moved
    EXPECT_EQ(spritesDrawn(-1, 50, 20), 1);   // and was taken off at closing
    EXPECT_EQ(spritesDrawn(CursorSpriteNumber, 250, 300), 1);
    EXPECT_EQ(headless::mouseState().x, 250);
    EXPECT_EQ(spriteBuffers(MenuBackSprite, MenuStripX, MenuStripY), 3);
}

TEST_F(MenuTest, MoveNowOnlyOnTheEnginesTurnOfAGameThatGoesOn) {
    EXPECT_EQ(runMenuOn({at(50, 50, Left)}), -1);  // the human's turn
    EXPECT_EQ(game.MenuAction, MenuReturn);

    // The engine's turn alone is not enough: with EngineHalted the click is still ignored and the
    // menu stays open.
    game.HumanTurn = EngineToPlay;
    game.EngineIdle = EngineHalted;  // the game has ended
    EXPECT_EQ(runMenuOn({at(50, 50, Left)}), -1);

    game.EngineIdle = EngineMaySearch;
    EXPECT_EQ(runMenuOn({at(50, 50, Left)}), MenuMoveNow);
    game.EngineIdle = 4;  // an announced mate is played on
    EXPECT_EQ(runMenuOn({at(50, 50, Left)}), MenuMoveNow);
}

TEST_F(MenuTest, SideToMoveItems) {
    // The ply's parity has to agree with the side to move, even for White and odd for Black.
    // Choosing Black takes 6 to 7, choosing Black again leaves 7, and choosing White goes back to
    // 6 rather than on to 8.
    game.GamePly = 6;
    EXPECT_EQ(runMenuOn({at(240, 70, Left)}), MenuThink);
    EXPECT_EQ(core.SideToMove, BlackToMove);
    EXPECT_EQ(game.GamePly, 7);
    EXPECT_EQ(game.HumanTurn, EngineToPlay);
    EXPECT_EQ(runMenuOn({at(240, 70, Left)}), MenuThink);  // unchanged, but the engine starts
    EXPECT_EQ(game.GamePly, 7);
    EXPECT_EQ(game.HumanTurn, EngineToPlay);
    // MenuThink does not by itself mean that the engine is to move: it comes back here too, while
    // HumanTurn gives the turn to the human, because the engine plays Black.
    EXPECT_EQ(runMenuOn({at(215, 70, Left)}), MenuThink);
    EXPECT_EQ(core.SideToMove, WhiteToMove);
    EXPECT_EQ(game.GamePly, 6);
    EXPECT_EQ(game.HumanTurn, HumanToPlay);
    EXPECT_EQ(runMenuOn({at(230, 70, Left)}), -1);  // between W and S
}

TEST_F(MenuTest, SettingItemsStayOpenAndHoldingTheButtonRepeatsThemHarmlessly) {
    // By the hit table these are SoundOn three times, as if the button were held, then Blitz,
    // InfoOff, NullMoveOff and Close. Only the last one ends the run, so MenuReturn also shows
    // that the six before it left the menu open.
    EXPECT_EQ(runMenuOn({at(455, 52, Left), at(455, 52, Left), at(455, 52, Left), at(540, 36, Left), at(460, 40, Left),
                         at(490, 20, Left), at(50, 20, Left)}),
              MenuReturn);
    EXPECT_EQ(game.SoundOff, SoundOn);
    EXPECT_EQ(game.TimeMode, TimePerGame);
    EXPECT_EQ(game.MoveTimeHard, 4u);
    EXPECT_EQ(game.InfoOff, InfoHidden);
    EXPECT_EQ(search.NullMoveFlags, 0x80);
    const std::vector<TextRecord> sound = textsAt(SoundOptionField);
    // Three events with the button down, each drawing the text into two buffers, make six records:
    // the item acts again on every event, with the same outcome.
    ASSERT_EQ(sound.size(), 6u);
    for (const TextRecord& r : sound) EXPECT_EQ(r.text, "Sound: Ein ");
}

TEST_F(MenuTest, TimeControlItems) {
    EXPECT_EQ(runMenuOn({at(560, 40, Left), at(50, 20, Left)}), MenuReturn);
    EXPECT_EQ(game.TimeMode, TimePerGame);
    EXPECT_EQ(game.MovesToGo, 70);
    EXPECT_EQ(game.EngineTimeLeft, 300);
    // 300 seconds over 70 moves is 4.28, cut to 4, and the soft limit is about half of it. The
    // long game below gives 3600 / 70 = 51.4, so 51, with a soft limit of 26.
    EXPECT_EQ(game.MoveTimeHard, 4u);
    EXPECT_EQ(game.MoveTimeSoft, 2u);
    EXPECT_EQ(runMenuOn({at(560, 55, Left), at(50, 20, Left)}), MenuReturn);
    EXPECT_EQ(game.MoveTimeHard, 51u);
    EXPECT_EQ(game.MoveTimeSoft, 26u);
    EXPECT_EQ(drawnTwice(TimeControlField).text, "60Min.Partie  ");
    EXPECT_EQ(runMenuOn({at(560, 20, Left), at(50, 20, Left)}), MenuReturn);
    EXPECT_EQ(game.TimeMode, TimeAnalysis);
}

TEST_F(MenuTest, NullMoveItemWaitsUntilNoNullMoveIsActive) {
    // A low bit set stands for a null move in progress. The item must then leave the flags as they
    // are, because the search still depends on them; 0x80 alone is merely the option switched off.
    search.NullMoveFlags = 0x01;
    EXPECT_EQ(runMenuOn({at(490, 20, Left)}), -1);
    EXPECT_EQ(search.NullMoveFlags, 0x01);
    search.NullMoveFlags = 0x80;
    EXPECT_EQ(runMenuOn({at(467, 20, Left), at(50, 20, Left)}), MenuReturn);
    EXPECT_EQ(search.NullMoveFlags, 0);
}

TEST_F(MenuTest, NewGameFlipAndExit) {
    // Starting from a custom position makes the reset visible: the new game item itself must go
    // back to the standard start.
    game.CustomStart = CustomPosition;
    EXPECT_EQ(runMenuOn({at(240, 20, Left)}), MenuNewGame);
    EXPECT_EQ(game.CustomStart, StandardStart);

    EXPECT_EQ(runMenuOn({at(150, 20, Left)}), MenuReturn);
    EXPECT_EQ(presentation.BoardFlipped, BoardTurned);
    // The engine plays Black, so turning the board brings its name to the bottom. The log also
    // holds earlier texts, hence the look at the last one drawn there.
    EXPECT_EQ(textsAt(BottomLabelField).back().text, "KORVANE");

    headless::queueMouse(at(50, 70, Left));
    // Exit does not return a result code but leaves runMenu by an exception, so FAIL is reached
    // only if the call returns normally.
    try {
        runMenu();
        FAIL() << "exit did not end the program";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(headless::screenOpen());
}

}  // namespace
}  // namespace korvane::testing
