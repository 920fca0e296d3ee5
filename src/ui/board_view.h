// The board on screen: the board picture, one picture per piece of DisplayBoard, and the
// coordinates, seen from White's or Black's side.
#pragma once

#include "engine/core.h"

namespace korvane {

// True when the board is seen from White's side: the 8-bit sum EngineColour + BoardFlipped
// is not zero.
bool whiteAtBottom();

// The sprite that shows the piece byte on square s (0 for an empty square or the border).
int pieceSprite(PieceCode piece, Square s);

// Screen position of a piece picture at grid column c and row r (0..7 from the top left).
int gridX(int column);
int gridY(int row);

// Draws the board picture, the pieces of DisplayBoard and the coordinates onto the back
// buffer; no flip, no clear.
void drawBoard();
// The board into both buffers, by the double-drawing rule: flip, drawBoard; flip, drawBoard.
void drawBoardTwice();
// DisplayBoard := Board squares 21..98 without the dark-square flag.
void copyBoardToDisplay();
// One DisplayBoard square, as the pointer picks up and drops pieces and the editor places them.
void setDisplaySquare(Square s, PieceCode piece);
// copyBoardToDisplay, then drawBoard.
void refreshBoard();
// Turns the board round on both buffers and moves the labels and clocks.
void flipBoard();
// BoardFlipped := 0 or BoardTurned; nothing is drawn.
void setBoardFlipped(uint8_t flipped);
// The player labels and both clocks at the places BoardFlipped gives them, both buffers.
void drawPlayerLabels();

}  // namespace korvane
