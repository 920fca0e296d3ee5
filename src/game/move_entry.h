// The human's moves with the mouse: the board-screen pointer, the pick-up and drop of a piece,
// the legality test against the root list, the move on the game board and the promotion
// chooser.
#pragma once

#include "engine/core.h"
#include "game/loop.h"

namespace korvane {

// squareAt of the board screen (the engine's squareAt(file, rank) has the name). The square under the pointer's hot
// spot for a pointer at (x, y) (already clamped); sets CursorX, CursorY to that square's position.
Square squareAtPointer(int x, int y);

// Puts the pointer on (CursorX, CursorY) with its picture, saving the background under it.
void placePointer();

// Draws the pointer at (PointerX, PointerY), restoring what was under it before (with a piece
// carried, the board is drawn first in both buffers).
void drawPointer();

// Pointer movement, pick-up and drop for one working frame. True when the drop was a legal
// move: the frame then continues with humanMoveStep.
bool boardPointerStep();

// Whether a drag from `from` to `to` matches a root-list entry (the four promotion entries of
// one pawn move all match).
bool rootListHolds(Square from, Square to);

// The human's move LastMoveFrom -> LastMoveTo: unwindSearch, text, the game board, the
// promotion piece, the key, the panel; then completeMove.
Step humanMoveStep();

}  // namespace korvane
