// The game record and the game move as every front end plays it: one 144-byte line per
// half-move (the move, the position, the panel text, the key and both clocks), written when
// a game starts and after every half-move, read back by take-back and the repetition tests.
// The panel line is the caller's (korvane's move panel, blanks in korvane-uci).
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "engine/game_state.h"

namespace korvane {

// Lines the 16-bit MoveRecordOffset can reach: 455 of the 500 (line 455 would wrap it).
constexpr int UsableRecordLines = 0xFFFF / RecordLineSize < RecordLines ? 0xFFFF / RecordLineSize : RecordLines;

// Plays from -> to on the game board (executeGameMove; `promotion` is the new piece's complete
// PieceCode, or 0 to place the pawn as it is) and counts ReversibleMoveCount alike for every
// mover: 0 after a capture or a pawn move, one more otherwise (castling included). Sets
// LastMoveFrom/LastMoveTo; EnPassantDone is left at EnPassantTaken after an en-passant capture
// for the notation. The key and the turn are the caller's. True when a piece was taken, en
// passant included.
bool playGameMove(Square from, Square to, PieceCode promotion);

// A game begins: no game move has been played yet (the search reads the ply-0 move record as
// the last one), and both clocks stand at zero.
void clearLastMoveAndClocks();

// Record line n (0 .. RecordLines - 1).
uint8_t* recordLine(int n);

// Line 0 from the game as it stands: the start value of GamePly, the Board, `panelLine`
// (38 bytes), the key and both clocks; MoveRecordOffset := 144.
void startRecord(const uint8_t* panelLine);

// True when no further half-move fits into the record.
bool recordFull();

// The line of the half-move just played (`from`, `to`) at MoveRecordOffset, which moves on by
// one line. Refused (false, nothing written) when the record is full.
bool recordHalfMove(Square from, Square to, const uint8_t* panelLine);

// The line of the latest half-move: GamePly minus the start value kept in line 0.
int latestRecordLine();

// The six bytes of a check, mate or stalemate mark into the panel text of record line n, at
// `column` of the panel line; nothing when n is outside the record.
void writeRecordMark(int n, int column, const char* mark);

// Drops the oldest `lines` lines after line 0's successors have piled up (korvane-uci keeps
// a long game's latest lines: the older ones lie before the last capture or pawn move).
void discardOldestRecordLines(int lines);

// How often the placement on the Board occurs among the stored lines, the latest included:
// the 78 board bytes with the dark-square and moved flags masked off, whoever was to move.
int countRepetitions();

// Takes the latest half-move back: GamePly one less, the Board squares, LastMoveFrom and
// LastMoveTo, the key and both clocks from the line before it; MoveRecordOffset then points
// behind that line. Returns that line's index, or -1 (nothing changed) when only line 0 is
// stored. The turn, the panel and the counters outside the record are the caller's.
int takeBackHalfMove();

}  // namespace korvane
