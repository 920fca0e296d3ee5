// The game written down: the ten move-panel lines beside the board in German long algebraic
// notation, and the marks written into them and into the record lines (engine/game_record.h).
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace korvane {

// Draws panel line k at (700, 500 - 20k) on both buffers, black on grey; with `fill` the line
// is padded with blanks to the screen edge.
void drawPanelLine(int k, bool fill);

// Every line down by one (line 9 is lost), line 0 blank, all ten lines redrawn.
void scrollMovePanel();

// Line 0 for the next move number: "..." at columns 20-22, "." at 3 and, with White to move,
// the move number GamePly / 2 + 1 in columns 0-2; then line 0 is drawn.
void writeNotationLineStart();

// With the move about to be made in LastMoveFrom/LastMoveTo and its piece still on the from
// square: the piece letter, or the whole castling text, into line 0. After castling line 0 is
// drawn, MenuAction becomes CastlingTextWritten and true is returned: execute the move without MoveText.
bool writePieceLetter();

// After a non-castling move: MoveText into line 0 (column 6 for White, 25 for Black), "e.p."
// behind it after an en-passant capture (EnPassantDone is cleared), and line 0 drawn.
void writeMoveTextToPanel();

// MoveText of a plain move before it is played: "e2-e4 " (the mover's marks come after it).
void startMoveText(Square from, Square to);
// The mover's marks in MoveText: ':' for a capture ('-' otherwise), the promotion letter or a
// blank.
void setMoveTextMarks(bool capture, char promotion);

// Panel line k := the 38 bytes of `text`, or blanks when it is null; nothing is drawn.
void setPanelLine(int k, const uint8_t* text);
// The digit 1 at column 2 of line 0: a game's first move number, whoever moves first.
void writeFirstMoveNumber();

// Plays the engine's chosen non-castling move GameMoveFrom -> GameMoveTo on the game board
// (PromotionPiece: the new piece's complete PieceCode, or 0) by the one game-move rule of the
// record unit, builds its MoveText with the capture and promotion marks and shows it in the
// move panel.
void playEngineMove();

// The marks of the position after a half-move, in the panel line of that half-move and in its
// record line. markMate and markStalemate halt the engine (EngineIdle = EngineHalted); the caller then
// continues in the main loop.
void markCheck();
void markMate();
void markStalemate();

}  // namespace korvane
