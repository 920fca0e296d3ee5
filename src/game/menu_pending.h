// Stand-ins for the board pointer and take-back of the game loop, until that lands.
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "platform/platform.h"

namespace korvane {

struct BoardPointer {
    int PointerX = 296, PointerY = 384, PointerOldX = 296, PointerOldY = 384;
    Sprite PointerBackground;
    uint8_t HeldPiece;
};
extern BoardPointer boardPointer;

Square pointerSquare(int x, int y);
bool takeBack();

}  // namespace korvane
