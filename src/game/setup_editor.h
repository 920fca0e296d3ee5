// The position set-up editor: pieces taken from the palette below the board with the left
// (White) or right (Black) button and dropped on the board; the board cleared; finished.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace korvane {

struct EditorState {
    int EditX, EditY;  // kept in x 45..520, y 135..695
    int EditOldX, EditOldY;
    Sprite EditBackground;  // under the editor pointer: 20 x 32 at first, 64 x 55 after a drop
};

extern EditorState editor;

enum class PaletteAction : uint8_t { None, Finish, Clear, Piece };
struct PaletteChoice {
    PaletteAction action;
    uint8_t piece;  // PieceCode for Piece
    int sprite;
};
// The palette under x for the left (White) or the right (Black) button; bounds exclusive.
PaletteChoice paletteAt(int x, bool rightButton);

// Runs the editor until its finish field is clicked; the menu then closes the short way with
// MenuSetUp. The position is not checked: any placement goes to the engine as it is.
void runSetupEditor();

}  // namespace korvane
