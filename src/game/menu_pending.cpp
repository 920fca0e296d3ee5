/*
 * Maps a screen point to a board square for either orientation, and holds a take-back that always
 * reports failure.
 */
#include "game/menu_pending.h"

#include "engine/game_state.h"
#include "ui/presentation.h"

namespace korvane {

BoardPointer boardPointer;

Square pointerSquare(int x, int y) {
    int row = 0, limit = 172;
    game.CursorY = 144;
    while (y > limit) ++row, limit += 61, game.CursorY += 61;
    int column = 0;
    limit = 77;
    game.CursorX = 43;
    for (int i = 0; i < 8 && x > limit; ++i) ++column, limit += 64, game.CursorX += 64;
    // Point (100, 180) is row 1, column 1: square 32, or 87 the other way round.
    if (uint8_t(game.EngineColour + presentation.BoardFlipped) != 0) return Square(21 + 10 * row + column);
    return Square(98 - 10 * row - column);
}

bool takeBack() { return false; }

}  // namespace korvane
