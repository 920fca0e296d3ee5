/*
 * Paints the chess board from a display copy of the engine's squares, so a piece can be shown
 * moved or lifted without touching the game itself. The copy is filled first, then the drawing
 * code walks it from the top left corner in the order that the viewing side dictates. Drawing goes
 * to the back buffer, and nothing shows until the buffers are flipped.
 */
#include "ui/board_view.h"

#include <string>

#include "engine/game_state.h"
#include "platform/platform.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

constexpr int RowY[8] = {144, 205, 267, 328, 389, 451, 512, 573};

}  // namespace

// The cast wraps the sum to 8 bits, so two bytes adding up to 256 also give false.
bool whiteAtBottom() { return uint8_t(game.EngineColour + presentation.BoardFlipped) != 0; }

// A pawn on its last row gets the promotion picture: 91..98 for Black, 21..28 for White.
int pieceSprite(PieceCode piece, Square s) {
    const bool black = piece & BlackFlag;
    if (!black && !(piece & WhiteFlag)) return 0;
    switch (piece & PieceTypeMask) {
        case Pawn:
            if (black) return s >= 91 ? PromotionBlackSprite : PawnBlackSprite;
            return s <= 28 ? PromotionWhiteSprite : PawnWhiteSprite;
        case Knight: return black ? KnightBlackSprite : KnightWhiteSprite;
        case Bishop: return black ? BishopBlackSprite : BishopWhiteSprite;
        case Rook: return black ? RookBlackSprite : RookWhiteSprite;
        case Queen: return black ? QueenBlackSprite : QueenWhiteSprite;
        default: return black ? KingBlackSprite : KingWhiteSprite;
    }
}

int gridX(int column) { return BoardGridX + BoardColumnWidth * column; }
int gridY(int row) { return RowY[row]; }

void drawBoard() {
    displayTransparentSprite(BoardSprite, BoardPictureX, BoardPictureY);
    const bool fromWhite = whiteAtBottom();

    // The grid is filled by counting playing squares; border bytes do not advance it.
    int x = BoardGridX, y = BoardGridY;
    // Rows are ten bytes apart, so 78 steps cover 21..98 in either direction, including the two
    // border bytes between rows.
    for (int i = 0; i < 78; ++i) {
        const Square s = Square(fromWhite ? 21 + i : 98 - i);
        const PieceCode b = presentation.DisplayBoard[s];
        if (b == OffBoard) continue;
        if (const int sprite = pieceSprite(b, s)) displayTransparentSprite(sprite, x, y);
        x += BoardColumnWidth;
        if (x > gridX(7)) {
            x = BoardGridX;
            y += BoardRowHeight;
            // Keeps the rows in step with RowY, whose gaps are 61 except for two of 62: 205 + 61 =
            // 266 becomes 267, and 389 + 61 = 450 becomes 451.
            if (y == 266 || y == 450) ++y;
        }
    }

    startDrawing();
    setDrawingMode(DrawTransparent);
    setDrawingFont(loadFont(1, "Palatino Linotype Fett Kursiv", 16));
    setFrontColour(CoordinateColour);
    for (int i = 0; i < 8; ++i) {
        const char letter[2] = {char(fromWhite ? 'A' + i : 'H' - i), 0};
        const char digit[2] = {char(fromWhite ? '1' + i : '8' - i), 0};
        drawText(65 + 64 * i, 633, letter);
        // Digits run upwards from the bottom row: i = 0 is drawn at y = 585, i = 7 at 158.
        drawText(19, 585 - 61 * i, digit);
    }
    stopDrawing();
}

void drawBoardTwice() {
    flipBuffers();
    drawBoard();
    flipBuffers();
    drawBoard();
}

void copyBoardToDisplay() {
    for (int s = 21; s <= 98; ++s) presentation.DisplayBoard[s] = core.Board[s] & ~DarkSquareFlag;
}

void setDisplaySquare(Square s, PieceCode piece) { presentation.DisplayBoard[s] = piece; }

void refreshBoard() {
    copyBoardToDisplay();
    drawBoard();
}

void setBoardFlipped(uint8_t flipped) { presentation.BoardFlipped = flipped; }

void flipBoard() {
    // The flag must change first, since both drawing calls below read it.
    setBoardFlipped(toggledFlag(presentation.BoardFlipped));
    drawBoardTwice();
    drawPlayerLabels();
}

void drawPlayerLabels() {
    // Places depend on BoardFlipped alone, not on EngineColour: unflipped, the engine is on top
    // whichever colour it plays.
    const bool flipped = presentation.BoardFlipped != 0;
    const TextField& engineLabel = flipped ? BottomLabelField : TopLabelField;
    const TextField& humanLabel = flipped ? TopLabelField : BottomLabelField;
    const TextField& engineClockField = flipped ? BottomClockField : TopClockField;
    const TextField& humanClockField = flipped ? TopClockField : BottomClockField;
    const std::string humanClock = textFromBytes(reinterpret_cast<const uint8_t*>(game.HumanClockText), 8);
    const std::string engineClock = textFromBytes(reinterpret_cast<const uint8_t*>(game.EngineClockText), 8);
    drawPassTwice([&](int) {
        // replaceText sets no font or colour itself, so this one style serves all four texts.
        applyStyle(fieldStyle(TopLabelField, DarkBlueColour));
        replaceText(engineLabel, presentation.ProgramLabel);
        replaceText(humanLabel, presentation.OpponentLabel);
        replaceText(humanClockField, humanClock);
        replaceText(engineClockField, engineClock);
    });
}

}  // namespace korvane
