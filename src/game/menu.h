// The menu strip at the top of the screen: opened with the right button, worked with the
// left. Its items are painted in "Menue.bmp"; the program knows them only as rectangles.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace korvane {

// MenuAction values: what the game does once the menu has closed.
enum MenuResult : uint8_t {
    MenuReturn = 0,        // back to the frame that opened the menu
    MenuMoveNow = 1,       // unwind, then the engine plays its best move so far
    MenuNewGame = 2,       // startNewGame
    MenuThink = 3,         // colour or side to move changed: startThinking
    MenuTestPosition = 4,  // showTestId, then startFromBoard
    MenuSetUp = 5,         // startFromBoard
    MenuTookBack = 6,      // Black to move: recompute and think; White: beginNotationLine
};

struct MenuState {
    int MenuX, MenuY;  // the menu pointer, kept in x 20..1000, y 17..94
    int MenuOldX, MenuOldY;
    Sprite MenuBackground;  // 20 x 32 under the menu pointer
};

extern MenuState menu;

enum class MenuItem : uint8_t {
    None,
    Close,
    EngineWhite,
    EngineBlack,
    MoveNow,
    Exit,
    FlipBoard,
    SetUp,
    NewGame,
    TakeBack,
    WhiteToMove,
    BlackToMove,
    TestPosition,
    NullMoveOn,
    NullMoveOff,
    InfoOn,
    InfoOff,
    SoundOn,
    SoundOff,
    Analysis,
    Blitz,
    LongGame,
};

// The item under the menu pointer's corner (bounds inclusive; the gaps hit nothing).
MenuItem menuItemAt(int x, int y);

// Runs the menu until an item closes it and returns MenuAction. Items that only change a
// setting keep it open; exit ends the program from here.
uint8_t runMenu();

// The right button's menu inside a frame step: runs the menu and carries out its result by
// continuing with the step that follows (inside a search, the search is abandoned).
void openMenuAndCarryOut();

// Start-up's part for the menu: the key table for typing names, and the right button.
void installMenu();

// Closing: the normal way takes the menu pointer off and puts the board pointer back, then
// the short way paints over the strip and redraws the header line.
void closeMenuNormally();
void closeMenuShort();

// The board pointer after the board was redrawn under the open menu: its background saved
// at (PointerX, PointerY), the system pointer moved there and the arrow drawn.
void putBoardPointerBack();

}  // namespace korvane
