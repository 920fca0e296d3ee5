#include "game/move_entry.h"

#include <algorithm>
#include <cstring>

#include "engine/game_move.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/notation.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

// Screen column (0..7) of the last mapped square, from CursorX.
int cursorColumn() { return (control.CursorX - BoardGridX) / BoardColumnWidth; }

// The picture of a carried piece: the board's own, as on a square off the last ranks (a pawn
// shows as a pawn, not as the promotion picture).
int carriedSprite(PieceCode p) { return pieceSprite(p, squareAt(5, 4)); }

bool lastRank(Square s) { return s <= H8 || s >= A1; }

// The illegal drop: the piece goes back, the pointer jumps to where it was picked up.
void refuseDrop() {
    searchHost().beepIfSoundOn();
    setDisplaySquare(core.LastMoveFrom, control.HeldPiece);
    setDisplaySquare(core.LastMoveTo, control.DropSquareOld);
    drawBoard();
    grabSprite(control.PointerBackground, control.PointerX, control.PointerY, PointerWidth, PointerHeight);
    flipBuffers();
    setMousePosition(control.PickX, control.PickY);
    drawBoard();
    // The arrow is shown where the pointer now is, not only after the next motion.
    control.PointerX = control.PointerOldX = control.PickX;
    control.PointerY = control.PointerOldY = control.PickY;
    grabSprite(control.PointerBackground, control.PickX, control.PickY, PointerWidth, PointerHeight);
    displayTransparentSprite(CursorSpriteNumber, control.PickX, control.PickY);
    flipBuffers();
}

// The promotion piece picked with the mouse from the four quarters of the promotion picture.
void choosePromotion() {
    examineMouse();
    control.PointerX = mouseX();
    control.PointerY = mouseY();
    grabSprite(control.PointerBackground, control.PointerX, control.PointerY, PointerWidth, PointerHeight);
    const int c = cursorColumn();
    control.PromoLeft = 15 + 64 * c;
    control.PromoRight = 69 + 64 * c;
    const bool topRow = mouseY() < 170;
    const int yLow = topRow ? 120 : 550, yHigh = topRow ? 166 : 596, split = topRow ? 143 : 573;
    for (;;) {
        examineMouse();
        if (quitRequested()) quitKorvane();
        control.PointerX = mouseX();
        control.PointerY = mouseY();
        if (mouseDeltaX() != 0 || mouseDeltaY() != 0) {
            control.PointerX = std::clamp(control.PointerX, control.PromoLeft, control.PromoRight);
            control.PointerY = std::clamp(control.PointerY, yLow, yHigh);
            drawPointer();
        }
        if (mouseButton(1) == 1) {
            const bool upper = control.PointerY <= split;
            const bool left = control.PointerX <= control.PromoRight - 27;
            control.PromotionChoice = upper ? (left ? 4 : 3) : (left ? 2 : 1);
            break;
        }
        delay(1);
    }
    // The choice is added to the pawn's byte: 1 knight .. 4 queen.
    drawBoardTwice();
    core.Board[core.LastMoveTo] = uint8_t(core.Board[core.LastMoveTo] + control.PromotionChoice);
}

}  // namespace

Square squareAtPointer(int x, int y) {
    // A corner this far into a square's picture already counts for the next square.
    int row = 0, rowLimit = BoardGridY + 28;
    control.CursorY = BoardGridY;
    while (y > rowLimit) {
        ++row;
        rowLimit += BoardRowHeight;
        control.CursorY = int16_t(control.CursorY + BoardRowHeight);
    }
    int column = 0, columnLimit = BoardGridX + 34;
    control.CursorX = BoardGridX;
    for (int i = 0; i < 8 && x > columnLimit; ++i) {
        ++column;
        columnLimit += BoardColumnWidth;
        control.CursorX = int16_t(control.CursorX + BoardColumnWidth);
    }
    if (whiteAtBottom()) return Square(A8 + 10 * row + column);
    return Square(H1 - 10 * row - column);
}

void placePointer() {
    setMousePosition(control.CursorX, control.CursorY);
    grabSprite(control.PointerBackground, control.CursorX, control.CursorY, PointerWidth, PointerHeight);
    displayTransparentSprite(CursorSpriteNumber, control.CursorX, control.CursorY);
    control.PointerOldX = control.PointerX = control.CursorX;
    control.PointerOldY = control.PointerY = control.CursorY;
}

void drawPointer() {
    if (control.CursorSprite != CursorSpriteNumber) {
        drawBoard();
        flipBuffers();
        drawBoard();
        flipBuffers();
        grabSprite(control.PointerBackground, control.PointerOldX, control.PointerOldY, PointerWidth, PointerHeight);
    }
    flipBuffers();
    displayTransparentSprite(control.PointerBackground, control.PointerOldX, control.PointerOldY);
    grabSprite(control.PointerBackground, control.PointerX, control.PointerY, PointerWidth, PointerHeight);
    displayTransparentSprite(control.CursorSprite, control.PointerX, control.PointerY);
    if (control.CursorSprite != CursorSpriteNumber)
        displayTransparentSprite(CursorSpriteNumber, control.PointerX, control.PointerY);
    flipBuffers();
    control.PointerOldX = control.PointerX;
    control.PointerOldY = control.PointerY;
}

bool rootListHolds(Square from, Square to) {
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    for (int i = 1; i < RootListSize; ++i) {
        const uint32_t entry = driver.RootList[i];
        const uint8_t f = uint8_t(entry >> 24), t = uint8_t(entry >> 16);
        if ((f == 0 && t == 0) || (f == 0xFF && t == 0xFF)) break;
        if (f == from && decodeToByte(f, t, mover).destination == to) return true;
    }
    return false;
}

bool boardPointerStep() {
    // A press lifts the piece where the button went down, also before any motion: read only
    // after a motion, a quick drag would lift it from a square on its way, or from none.
    if (mouseDeltaX() != 0 || mouseDeltaY() != 0 || mousePressed(1)) {
        control.PointerX = std::clamp(mouseX(), PointerMinX, PointerMaxX);
        control.PointerY = std::clamp(mouseY(), PointerMinY, PointerMaxY);
        if (mouseButton(1) && control.CursorSprite == CursorSpriteNumber && !mouseButton(2) && !mouseButton(3)) {
            if (game.HumanTurn == EngineToPlay) return false;
            const Square s = squareAtPointer(control.PointerX, control.PointerY);
            const PieceCode p = presentation.DisplayBoard[s];
            if (p & (WhiteFlag | BlackFlag)) {
                control.PickX = control.PointerX;
                control.PickY = control.PointerY;
                control.HeldPiece = p;
                setDisplaySquare(s, 0);
                control.PickSquare = s;
                control.CursorSprite = uint8_t(carriedSprite(p));
            }
        }
        drawPointer();
    }

    if (control.CursorSprite == CursorSpriteNumber || mouseButton(1)) return false;
    const Square s = squareAtPointer(control.PointerX, control.PointerY);
    control.DropSquare = s;
    control.DropSquareOld = presentation.DisplayBoard[s];
    setDisplaySquare(s, control.HeldPiece);
    control.CursorSprite = CursorSpriteNumber;
    drawBoard();
    grabSprite(control.PointerBackground, control.PointerX, control.PointerY, PointerWidth, PointerHeight);
    flipBuffers();
    drawBoard();
    displayTransparentSprite(CursorSpriteNumber, control.PointerX, control.PointerY);
    flipBuffers();
    if (control.DropSquare == control.PickSquare) return false;

    core.LastMoveFrom = control.PickSquare;
    core.LastMoveTo = control.DropSquare;
    // After the game has ended the root list may be an earlier position's: nothing is played.
    if (control.GameOver || !rootListHolds(core.LastMoveFrom, core.LastMoveTo)) {
        refuseDrop();
        return false;
    }
    return true;
}

Step humanMoveStep() {
    unwindSearch();
    const Square from = core.LastMoveFrom, to = core.LastMoveTo;
    startMoveText(from, to);
    showStatusMessage("                    ");
    game.letEngineSearch();

    const bool castling = writePieceLetter();
    // The squares as they stand before the move, for the one key update after it.
    const PieceCode moved = core.Board[from], captured = core.Board[to];
    const bool taken = playGameMove(from, to, 0);
    const bool promotes = (core.Board[to] & PieceTypeMask) == Pawn && lastRank(to);
    if (promotes) choosePromotion();
    updateKeyForGameMove(from, to, moved, captured, core.Board[to]);

    setMoveTextMarks(taken, promotes ? PieceLetter[Pawn + control.PromotionChoice] : ' ');
    if (!castling) writeMoveTextToPanel();
    game.clearEnPassantDone();
    setMoveTextMarks(taken, ' ');
    return {completeMove};
}

}  // namespace korvane
