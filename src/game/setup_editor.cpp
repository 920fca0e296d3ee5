#include "game/setup_editor.h"

#include <algorithm>
#include <cstring>

#include "engine/core.h"
#include "engine/game_state.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "game/loop.h"
#include "game/move_entry.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "ui/board_view.h"
#include "ui/info_panel.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

EditorState editor;

namespace {

struct PaletteCell {
    int after, before;  // x strictly between
    uint8_t white, black;
    int whiteSprite, blackSprite;
};

// clang-format off
constexpr PaletteCell Cells[] = {
    // after  before piece of the left button, of the right, and their pictures
    {370,   415, WhiteFlag | King,   BlackFlag | King,   KingWhiteSprite,   KingBlackSprite},
    {305,   350, WhiteFlag | Queen,  BlackFlag | Queen,  QueenWhiteSprite,  QueenBlackSprite},
    {240,   285, WhiteFlag | Rook,   BlackFlag | Rook,   RookWhiteSprite,   RookBlackSprite},
    {175,   220, WhiteFlag | Bishop, BlackFlag | Bishop, BishopWhiteSprite, BishopBlackSprite},
    {110,   155, WhiteFlag | Knight, BlackFlag | Knight, KnightWhiteSprite, KnightBlackSprite},
    {-1000, 90,  WhiteFlag | Pawn,   BlackFlag | Pawn,   PawnWhiteSprite,   PawnBlackSprite},
};
// clang-format on

void drawEditorPictures() {
    displayTransparentSprite(SetUpBackSprite, SetUpStripX, SetUpStripY);
    displayTransparentSprite(SetUpSprite, PaletteX, PaletteY);
    displayTransparentSprite(MenuSprite, MenuStripX, MenuStripY);
}

void clearBoard() {
    std::memcpy(core.Board, EmptyBoard.data(), 120);
    for (int s = 0; s < 120; ++s) setDisplaySquare(Square(s), EmptyBoard[s] & ~DarkSquareFlag);
    drawBoardTwice();
}

void moveEditorPointer() {
    EditorState& e = editor;
    e.EditX = std::clamp(mouseX(), 45, 520);
    e.EditY = std::clamp(mouseY(), 135, 695);
    // The editor shows its pointer's position in the window fields (a = x, b = y): they print
    // the root window as scores around equal, and the search is stopped while the editor runs.
    search.setRootWindow(Score(e.EditX + ScoreEqual), Score(e.EditY + ScoreEqual));
    showWindow(search.Alpha[0], search.Beta[0]);
    flipBuffers();
    displayTransparentSprite(e.EditBackground, e.EditOldX, e.EditOldY);
    // The saved area holds the whole picture about to be drawn: a carried piece is taller than
    // the board pointer's area, and any row of it left unsaved would stay behind as a trail.
    const Sprite& drawn = sprite(control.CursorSprite);
    grabSprite(e.EditBackground, e.EditX, e.EditY, std::max(PointerWidth, drawn.width),
               std::max(PointerHeight, drawn.height));
    displayTransparentSprite(control.CursorSprite, e.EditX, e.EditY);
    flipBuffers();
    e.EditOldX = e.EditX;
    e.EditOldY = e.EditY;
}

void dropPiece() {
    EditorState& e = editor;
    const Square s = squareAtPointer(e.EditX, e.EditY);
    const uint8_t piece = control.HeldPiece;
    setDisplaySquare(s, piece);
    core.Board[s] = uint8_t((core.Board[s] & DarkSquareFlag) | piece);
    flipBuffers();
    drawBoard();
    grabSprite(e.EditBackground, e.EditX, e.EditY, PointerWidth, PointerHeight);
    flipBuffers();
    drawBoard();
    control.CursorSprite = MenuCursorSprite;
}

void finish() {
    GameControl& p = control;
    displayTransparentSprite(SetUpBackSprite, SetUpStripX, SetUpStripY);
    flipBuffers();
    displayTransparentSprite(SetUpBackSprite, SetUpStripX, SetUpStripY);
    grabSprite(p.PointerBackground, p.PointerX, p.PointerY, PointerWidth, PointerHeight);
    flipBuffers();
    setMousePosition(PointerHomeX, PointerHomeY);
    displayTransparentSprite(CursorSpriteNumber, PointerHomeX, PointerHomeY);
    game.CustomStart = CustomPosition;
    control.CursorSprite = CursorSpriteNumber;
    control.CursorX = PointerHomeX;
    control.CursorY = PointerHomeY;
}

}  // namespace

PaletteChoice paletteAt(int x, bool rightButton) {
    if (x > 490) return {rightButton ? PaletteAction::None : PaletteAction::Finish, 0, 0};
    if (x > 425) return {rightButton ? PaletteAction::None : PaletteAction::Clear, 0, 0};
    for (const PaletteCell& c : Cells)
        if (x > c.after && x < c.before)
            return rightButton ? PaletteChoice{PaletteAction::Piece, c.black, c.blackSprite}
                               : PaletteChoice{PaletteAction::Piece, c.white, c.whiteSprite};
    return {PaletteAction::None, 0, 0};
}

void runSetupEditor() {
    EditorState& e = editor;
    unwindSearch();

    flipBuffers();
    drawEditorPictures();
    // As large as the board pointer's area from the start: the arrow's own 20 x 32 would leave
    // most of a piece carried before the first drop on the screen.
    grabSprite(e.EditBackground, 80, 670, PointerWidth, PointerHeight);
    displayTransparentSprite(MenuCursorSprite, 80, 670);
    flipBuffers();
    drawEditorPictures();
    e.EditX = e.EditOldX = 80;
    e.EditY = e.EditOldY = 670;
    setMousePosition(80, 670);
    control.CursorSprite = MenuCursorSprite;

    // The menu click that opened the editor may still be held: the palette answers only
    // buttons pressed once all were up, or that click would take a pawn at the start point.
    bool released = !mouseButton(1) && !mouseButton(2) && !mouseButton(3);
    for (;;) {
        examineMouse();
        if (quitRequested()) quitKorvane();
        if (mouseDeltaX() != 0 || mouseDeltaY() != 0) moveEditorPointer();

        const bool left = mouseButton(1), right = mouseButton(2), middle = mouseButton(3);
        const bool carrying = control.CursorSprite != MenuCursorSprite;
        if (!left && !right && !middle) released = true;
        if (released && !carrying && e.EditY > 665 && !middle && left != right) {
            const PaletteChoice c = paletteAt(e.EditX, right);
            if (c.action == PaletteAction::Finish) {
                finish();
                return;
            }
            if (c.action == PaletteAction::Clear) clearBoard();
            if (c.action == PaletteAction::Piece) {
                control.CursorSprite = uint8_t(c.sprite);
                control.HeldPiece = c.piece;
            }
        }
        if (!left && !right && !middle && carrying && e.EditY < 580) dropPiece();
        delay(1);  // the editor loop need not keep a core busy
    }
}

}  // namespace korvane
