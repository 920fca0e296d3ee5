// Where the program puts each picture and where it looks for clicks. Every picture is drawn
// so that its content lands on these screen places.
#pragma once

#include <array>

namespace pictures::layout {

inline constexpr int ScreenWidth = 1024, ScreenHeight = 768;

// The board picture sits at (10, 109); the squares' top-left corners are the piece positions.
inline constexpr int BoardX = 10, BoardY = 109;
inline constexpr std::array<int, 8> SquareLeft{43, 107, 171, 235, 299, 363, 427, 491};
inline constexpr std::array<int, 9> SquareTop{144, 205, 267, 328, 389, 451, 512, 573, 634};  // last: bottom edge
inline constexpr int SquareWidth = 64, PieceWidth = 64, PieceHeight = 61;
// The program writes the coordinates onto the frame: letters at y 633, digits at x 19, and
// the board picture must cover them. Its bottom stays above the information area at y 660.
inline constexpr int BoardWidth = 578, BoardHeight = 551;

// Board pointer: drawn inside a 64 x 55 save-under area, hot spot 30 right, 33 down.
inline constexpr int CursorWidth = 64, CursorHeight = 55, CursorHotX = 30, CursorHotY = 33;
// Menu and editor pointer: 20 x 32 save-under area; the program tests its top-left corner.
inline constexpr int MenuCursorWidth = 20, MenuCursorHeight = 32;

// Promotion picture quarters, relative to the picture: the pointer's hot spot is on the left
// when at most 29 columns in, and on the upper half when at most 32 (top row) or 33 (bottom
// row) rows down.
inline constexpr int PromotionLeftLast = 29, PromotionUpperLast = 32;

// Menu strip at (10, 0); hit rectangles in screen coordinates, the pointer's corner kept in
// x 20..1000, y 17..94. The strip reaches the screen's right edge, so that the time of day at
// (940, 0) stays hidden while the menu is open.
inline constexpr int MenuX = 10, MenuY = 0, MenuWidth = 1014, MenuHeight = 100;
struct Span {
    int first, last;  // inclusive
};
inline constexpr std::array<Span, 4> MenuRows{{{17, 26}, {33, 42}, {49, 58}, {65, 74}}};
inline constexpr Span MenuColumnA{20, 100}, MenuColumnB{123, 187}, MenuColumnC{208, 272}, MenuColumnD{299, 387},
    MenuColumnE{409, 496}, MenuColumnF{530, 596};

// Set-up palette at (40, 665) over its background at (0, 660); clicks count below y 665 with
// the pointer's corner kept in x 45..520, y 135..695.
inline constexpr int PaletteX = 40, PaletteY = 665, PaletteWidth = 960, PaletteHeight = 36;
inline constexpr Span PaletteHitRows{666, 695};
inline constexpr Span PalettePawn{45, 89}, PaletteKnight{111, 154}, PaletteBishop{176, 219}, PaletteRook{241, 284},
    PaletteQueen{306, 349}, PaletteKing{371, 414}, PaletteClear{426, 490}, PaletteFinish{491, 520};
// The pointer's corner stops at x 520, so a face drawn on to the right still shows the pointer
// on it. The finish button is drawn wider than its range for its label; so is the first menu
// column to the left, down to the strip's frame, for the colour choice "Weiß".
inline constexpr int PaletteFinishFaceLast = 544, MenuColumnAFaceFirst = 13;
// The set-up background also blanks the move list and search line when the information
// display is switched off, so it ends above the status line at y 750.
inline constexpr int SetupBackX = 0, SetupBackY = 660, SetupBackWidth = 1024, SetupBackHeight = 90;

}  // namespace pictures::layout
