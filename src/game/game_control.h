// The game control's own state: the frame and statistics fields and the board-screen pointer.
// The state the engine and the presentation share with it (EngineColour, HumanTurn, GamePly,
// EngineIdle, the clocks, ...) lives in GameState.
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "platform/platform.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

// The pointer's picture area and the clamp range of its top-left corner.
constexpr int PointerWidth = 64;
constexpr int PointerHeight = 55;
constexpr int PointerMinX = 20, PointerMaxX = 520;
constexpr int PointerMinY = 120, PointerMaxY = 590;
// The arrow of the menu and the set-up editor.
constexpr int MenuPointerWidth = 20;
constexpr int MenuPointerHeight = 32;

// The frame step does work at most this often.
constexpr uint32_t FrameInterval = 25;

struct GameControl {
    // Frame and statistics.
    uint32_t LastFrameTime;
    int LastSecond = -1;  // seconds field of the local time at the last per-second step
    char TimeOfDayText[12];

    // The board-screen pointer: the square position it was last mapped to (where a game puts
    // it), and the picture it shows (a carried piece's, or the arrow).
    int16_t CursorX = PointerHomeX, CursorY = PointerHomeY;
    uint8_t CursorSprite = CursorSpriteNumber;
    int PointerX = PointerHomeX, PointerY = PointerHomeY;
    int PointerOldX = PointerHomeX, PointerOldY = PointerHomeY;
    Sprite PointerBackground;
    int PickX, PickY;
    Square PickSquare, DropSquare;
    PieceCode HeldPiece, DropSquareOld;
    int PromoLeft, PromoRight;
    uint8_t PromotionChoice;

    // True once the game has ended (mate, stalemate, a draw, a full record) until a new
    // search starts: the root list may then belong to an earlier position, so drops and
    // move-now are refused.
    bool GameOver;
};

extern GameControl control;

}  // namespace korvane
