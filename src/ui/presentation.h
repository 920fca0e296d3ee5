// The presentation's own state: the display copy of the board, the move panel, the text
// buffers of the information panel and the labels. One global instance, like the engine's.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace korvane {

constexpr int PanelLines = 10;
constexpr int PanelLineSize = 38;
constexpr int MoveListLineSize = 125;
constexpr int MoveListSize = 376;
constexpr int TextWorkSize = 256;

// Colours, 0xBBGGRR.
constexpr uint32_t GreyColour = 0xBFBFBF;
constexpr uint32_t DarkBlueColour = 0x8C0000;
constexpr uint32_t BlackColour = 0x000000;
constexpr uint32_t RedColour = 0x0000FF;
constexpr uint32_t CoordinateColour = 0x0A0A0A;
constexpr uint32_t NoticeColour = 0x800000;

// Sprite numbers of the pictures.
enum SpriteNumber : int {
    BackSprite = 0,
    BoardSprite = 1,
    KingWhiteSprite = 3,
    KingBlackSprite = 4,
    QueenWhiteSprite = 5,
    QueenBlackSprite = 6,
    RookWhiteSprite = 7,
    RookBlackSprite = 8,
    BishopWhiteSprite = 9,
    BishopBlackSprite = 10,
    KnightWhiteSprite = 11,
    KnightBlackSprite = 12,
    PawnWhiteSprite = 13,
    PawnBlackSprite = 14,
    CursorSpriteNumber = 15,
    PromotionWhiteSprite = 16,
    PromotionBlackSprite = 17,
    MenuCursorSprite = 18,
    MenuSprite = 19,
    MenuBackSprite = 20,
    SetUpSprite = 21,
    SetUpBackSprite = 22,
};

// BoardFlipped when the board is turned round from the view EngineColour gives it.
constexpr uint8_t BoardTurned = 0x80;

// The presentation (ui/) owns this state: start-up, the board view, the notation and the
// information panel write it. The game control writes a field only through one operation of
// the owner:
// - DisplayBoard: setDisplaySquare (board_view.h), as the pointer picks up, drops or puts
//   back a piece and as the set-up editor places a piece or clears the board;
// - BoardFlipped: setBoardFlipped (board_view.h), as a test position turns the board to the
//   engine's side;
// - MovePanel: setPanelLine (notation.h), blank lines as a game starts and the record's lines
//   as take-back redraws the panel; writeFirstMoveNumber as a game starts;
// - MoveText: startMoveText and setMoveTextMarks (notation.h), the human's move;
// - TextWorkBuffer: setTextWork (info_panel.h), a test position's id until it is shown;
// - ScoreText: blankScoreText (info_panel.h), as a game starts or outgrows its record;
// - AnnouncedMate: forgetMateAnnouncement (info_panel.h), as the status line is cleared.
// Tests set state up directly; assigning a fresh struct resets it.
struct Presentation {
    PieceCode DisplayBoard[120];
    uint8_t BoardFlipped;  // 0 or BoardTurned

    uint8_t MovePanel[PanelLines][PanelLineSize];  // line 0 is the newest, drawn at y 500
    uint8_t MoveText[6];

    uint8_t MoveListText[MoveListSize];
    uint8_t TextWorkBuffer[TextWorkSize];
    uint8_t ScoreText[7];

    const char* ProgramLabel = "KORVANE";
    const char* OpponentLabel = "GEGNER ";
    uint16_t HashMegabytes;

    // The root move drawn in red in the move list; HighlightLength 0 when none.
    uint8_t HighlightText[4];
    uint8_t HighlightLength;
    int HighlightX, HighlightY;

    // The number of moves of the mate announcement on screen, 0 when none is shown.
    uint8_t AnnouncedMate;

    // The number of root moves the move counter last showed; 0 before the first.
    int CounterTotal;
};

extern Presentation presentation;

// The piece letters of the notation by piece type (pawn is a blank).
constexpr char PieceLetter[7] = {' ', ' ', 'S', 'L', 'T', 'D', 'K'};

// The square's name, file letter then rank digit, from SquareNameTable.
inline void writeSquareName(uint8_t* out, Square s) {
    out[0] = uint8_t(SquareNameTable[s][0] + 0x60);
    out[1] = uint8_t(SquareNameTable[s][1] + 0x30);
}

}  // namespace korvane
