/*
 * Runs the menu strip as a modal loop inside the frame step that opened it, so a running search
 * stands still until the menu closes. A click is looked up in a table of rectangles, the item
 * found is carried out, and its Close value says whether the strip stays open and how it is taken
 * off the screen. What happens next travels in game.MenuAction: the result either returns to the
 * interrupted frame or is turned into a thrown step. Drawing relies on the two screen buffers and
 * on the saved background under each pointer matching that pointer's old position.
 */
#include "game/menu.h"

#include <algorithm>
#include <limits>

#include "engine/core.h"
#include "engine/game_state.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "game/loop.h"
#include "game/move_entry.h"
#include "game/options.h"
#include "game/setup_editor.h"
#include "game/test_positions.h"
#include "game/text_input.h"
#include "search/driver.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/presentation.h"
#include "ui/startup.h"

namespace korvane {

MenuState menu;

namespace {

// The hit table of the menu strip, bounds inclusive. Rows by y: 1 up to 26, 2 33..42,
// 3 49..58, 4 65..74; the gaps between rows and columns hit nothing.
struct MenuCell {
    int left, right, top, bottom;
    MenuItem item;
};

constexpr int Open = std::numeric_limits<int>::min();  // no lower bound
constexpr int Row1Top = Open, Row1Bottom = 26;
constexpr int Row2Top = 33, Row2Bottom = 42;
constexpr int Row3Top = 49, Row3Bottom = 58;
constexpr int Row4Top = 65, Row4Bottom = 74;

// clang-format off
constexpr MenuCell Cells[] = {
    // left  right  top      bottom      item
    {Open, 100, Row1Top, Row1Bottom, MenuItem::Close},
    {Open, 39,  Row2Top, Row2Bottom, MenuItem::EngineWhite},
    {40,   100, Row2Top, Row2Bottom, MenuItem::EngineBlack},
    {Open, 100, Row3Top, Row3Bottom, MenuItem::MoveNow},
    {Open, 100, Row4Top, Row4Bottom, MenuItem::Exit},
    {123,  187, Row1Top, Row1Bottom, MenuItem::FlipBoard},
    {123,  187, Row2Top, Row2Bottom, MenuItem::SetUp},
    {208,  272, Row1Top, Row1Bottom, MenuItem::NewGame},
    {208,  272, Row3Top, Row3Bottom, MenuItem::TakeBack},
    {208,  221, Row4Top, Row4Bottom, MenuItem::WhiteToMove},
    {236,  245, Row4Top, Row4Bottom, MenuItem::BlackToMove},
    {299,  387, Row1Top, Row1Bottom, MenuItem::TestPosition},
    {463,  470, Row1Top, Row1Bottom, MenuItem::NullMoveOn},
    {487,  496, Row1Top, Row1Bottom, MenuItem::NullMoveOff},
    {434,  441, Row2Top, Row2Bottom, MenuItem::InfoOn},
    {458,  466, Row2Top, Row2Bottom, MenuItem::InfoOff},
    {452,  459, Row3Top, Row3Bottom, MenuItem::SoundOn},
    {476,  484, Row3Top, Row3Bottom, MenuItem::SoundOff},
    {530,  596, Row1Top, Row1Bottom, MenuItem::Analysis},
    {530,  596, Row2Top, Row2Bottom, MenuItem::Blitz},
    {530,  596, Row3Top, Row3Bottom, MenuItem::LongGame},
};
// clang-format on

enum class Close { Stay, Normal, Short };

// Choosing the colour the engine already has returns before anything is touched, so a running
// search goes on. Otherwise SideToMove stays as it is while the engine changes sides, which is why
// HumanTurn must flip. The short close does not restore the board pointer, so it is put back here
// after the redraw.
Close chooseEngineColour(uint8_t colour) {
    if (game.EngineColour == colour) return Close::Stay;
    game.EngineColour = colour;
    unwindSearch();
    game.HumanTurn = toggledFlag(game.HumanTurn);
    drawBoardTwice();
    putBoardPointerBack();
    game.MenuAction = MenuThink;
    return Close::Short;
}

// The search is unwound before SideToMove is compared, because the test needs the game position.
// Choosing the side already to move still restarts the thinking.
Close chooseSideToMove(uint8_t side) {
    unwindSearch();
    game.MenuAction = MenuThink;
    if (core.SideToMove != side) {
        passTurn();
        // GamePly stays odd with Black to move and even with White: 6 becomes 7 for Black, 7
        // becomes 6 for White.
        game.GamePly = side == BlackToMove ? uint16_t(game.GamePly | 1) : uint16_t(game.GamePly & ~1u);
    }
    return Close::Normal;
}

// An item that closes the menu sets MenuAction before it returns; one that answers Stay leaves the
// MenuReturn from openMenu in place.
Close carryOut(MenuItem item) {
    switch (item) {
        case MenuItem::None: return Close::Stay;
        case MenuItem::Close: game.MenuAction = MenuReturn; return Close::Normal;
        case MenuItem::EngineWhite: return chooseEngineColour(EnginePlaysWhite);
        case MenuItem::EngineBlack: return chooseEngineColour(EnginePlaysBlack);
        case MenuItem::MoveNow:
            // On the human's turn, and after the game has ended, there is no engine move to
            // play: the root list may belong to an earlier position.
            if (game.HumanTurn == HumanToPlay || game.EngineIdle == EngineHalted || control.GameOver)
                return Close::Stay;
            game.MenuAction = MenuMoveNow;
            return Close::Normal;
        // No return stands here because quitKorvane ends the program; if it came back, control
        // would run on into the board flip.
        case MenuItem::Exit: quitKorvane();
        case MenuItem::FlipBoard:
            flipBoard();
            putBoardPointerBack();
            delay(5);
            game.MenuAction = MenuReturn;
            return Close::Short;
        case MenuItem::SetUp:
            runSetupEditor();
            game.MenuAction = MenuSetUp;
            return Close::Short;
        case MenuItem::NewGame:
            game.CustomStart = StandardStart;
            game.MenuAction = MenuNewGame;
            return Close::Normal;
        case MenuItem::TakeBack:
            if (!takeBack()) return Close::Stay;
            game.MenuAction = MenuTookBack;
            return Close::Normal;
        case MenuItem::WhiteToMove: return chooseSideToMove(WhiteToMove);
        case MenuItem::BlackToMove: return chooseSideToMove(BlackToMove);
        case MenuItem::TestPosition:
            // When no position is loaded the menu still closes, but the interrupted frame simply
            // goes on.
            game.MenuAction = loadTestPosition() ? MenuTestPosition : MenuReturn;
            return Close::Normal;
        // The result can be ignored: a refusal changes neither the setting nor its label, and the
        // menu stays open either way.
        case MenuItem::NullMoveOn: setNullMove(true); return Close::Stay;
        case MenuItem::NullMoveOff: setNullMove(false); return Close::Stay;
        case MenuItem::InfoOn: setInfo(true); return Close::Stay;
        case MenuItem::InfoOff: setInfo(false); return Close::Stay;
        case MenuItem::SoundOn: setSound(true); return Close::Stay;
        case MenuItem::SoundOff: setSound(false); return Close::Stay;
        case MenuItem::Analysis: chooseAnalysis(); return Close::Stay;
        // Seconds for the whole game, shared over 70 moves in whole numbers: 300 gives a hard
        // limit of 4 and a soft one of 2, 3600 gives 51 and 26.
        case MenuItem::Blitz: chooseGameTime(300); return Close::Stay;
        case MenuItem::LongGame: chooseGameTime(3600); return Close::Stay;
    }
    return Close::Stay;
}

// The starting point (200, 40) lies between the columns of row 2, so a click before any motion
// hits nothing.
void openMenu() {
    MenuState& m = menu;
    game.MenuAction = MenuReturn;
    m.MenuX = m.MenuOldX = 200;
    m.MenuY = m.MenuOldY = 40;
    setMousePosition(200, 40);
    flipBuffers();
    displayTransparentSprite(MenuSprite, MenuStripX, MenuStripY);
    displayTransparentSprite(MenuCursorSprite, 200, 40);
    flipBuffers();
    displayTransparentSprite(MenuSprite, MenuStripX, MenuStripY);
    displayTransparentSprite(MenuCursorSprite, 200, 40);
    // Painted once more over the pointer just drawn, so that the background grabbed next holds the
    // strip and not the pointer's picture.
    displayTransparentSprite(MenuSprite, MenuStripX, MenuStripY);
    grabSprite(m.MenuBackground, 200, 40, MenuPointerWidth, MenuPointerHeight);
}

// The first flip brings back the buffer that holds the pointer. The old background must go down
// before the new one is grabbed: where the two places overlap, the grab would otherwise pick up
// the old pointer and leave a trace of it later.
void moveMenuPointer() {
    MenuState& m = menu;
    m.MenuX = std::clamp(mouseX(), 20, 1000);
    m.MenuY = std::clamp(mouseY(), 17, 94);
    flipBuffers();
    displayTransparentSprite(m.MenuBackground, m.MenuOldX, m.MenuOldY);
    grabSprite(m.MenuBackground, m.MenuX, m.MenuY, MenuPointerWidth, MenuPointerHeight);
    displayTransparentSprite(MenuCursorSprite, m.MenuX, m.MenuY);
    flipBuffers();
    m.MenuOldX = m.MenuX;
    m.MenuOldY = m.MenuY;
}

}  // namespace

// The rectangles do not overlap, so their order in the table is free. At y 40, x 39 gives
// EngineWhite, x 40 EngineBlack and x 110 None.
MenuItem menuItemAt(int x, int y) {
    for (const MenuCell& c : Cells)
        if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) return c.item;
    return MenuItem::None;
}

void putBoardPointerBack() {
    GameControl& p = control;
    // Grabbed before the arrow is drawn, and from the other buffer, so both buffers must already
    // show the same board.
    grabSprite(p.PointerBackground, p.PointerX, p.PointerY, PointerWidth, PointerHeight);
    flipBuffers();
    setMousePosition(p.PointerX, p.PointerY);
    displayTransparentSprite(CursorSpriteNumber, p.PointerX, p.PointerY);
    p.PointerOldX = p.PointerX;
    p.PointerOldY = p.PointerY;
}

// The strip is painted over in each buffer; the two flips leave the buffers in the roles they had
// before.
void closeMenuShort() {
    displayTransparentSprite(MenuBackSprite, MenuStripX, MenuStripY);
    flipBuffers();
    displayTransparentSprite(MenuBackSprite, MenuStripX, MenuStripY);
    flipBuffers();
    drawTextTwice(40, 8, HeaderLine, {DrawOpaque, BlackColour, GreyColour, "Arial", 9});
}

void closeMenuNormally() {
    GameControl& p = control;
    flipBuffers();
    displayTransparentSprite(menu.MenuBackground, menu.MenuOldX, menu.MenuOldY);
    // The menu moved the system pointer to its own strip; without this the arrow would jump there
    // at the next motion.
    setMousePosition(p.PointerOldX, p.PointerOldY);
    grabSprite(p.PointerBackground, p.PointerOldX, p.PointerOldY, PointerWidth, PointerHeight);
    displayTransparentSprite(CursorSpriteNumber, p.PointerOldX, p.PointerOldY);
    closeMenuShort();
}

// The cases need no break since continueWith throws and does not return. MenuReturn falls to the
// default, and an interrupted search resumes where it stood.
void openMenuAndCarryOut() {
    switch (runMenu()) {
        case MenuMoveNow: continueWith({moveNowStep});
        case MenuNewGame: continueWith({startNewGame});
        case MenuThink: continueWith({startThinkingStep});
        case MenuTestPosition: showTestId(); continueWith({startFromBoard});
        case MenuSetUp: continueWith({startFromBoard});
        case MenuTookBack: continueWith({continueAfterTakeBack});
        default: return;
    }
}

void installMenu() {
    fillKeyMap();
    setMenuOpener(openMenuAndCarryOut);
}

uint8_t runMenu() {
    openMenu();
    for (;;) {
        examineMouse();
        if (quitRequested()) quitKorvane();
        // The pointer moves before the button is read, so a click counts for the place where the
        // pointer is now drawn.
        if (mouseDeltaX() != 0 || mouseDeltaY() != 0) moveMenuPointer();
        if (mouseButton(1) != 1) {
            delay(1);  // the pointer loop need not keep a core busy
            continue;
        }
        const Close close = carryOut(menuItemAt(menu.MenuX, menu.MenuY));
        // The button is read as a state, so an item that answers Stay is carried out again on each
        // pass while it is held. That works because such items set a fixed value; one that
        // toggles, like the board flip, has to close the menu.
        if (close == Close::Stay) continue;
        if (close == Close::Normal) closeMenuNormally();
        else closeMenuShort();
        return game.MenuAction;
    }
}

}  // namespace korvane
