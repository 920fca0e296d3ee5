// korvane --pgn FILE: every game appended to FILE in PGN, when it ends (mate, stalemate, a
// draw) and when it is left unfinished (a new game, a test position, the editor, the end of
// the program). Without a file nothing is written. The game control calls the hooks below.
#pragma once

#include <string>

namespace korvane {

// The file games are appended to; "" (the default) keeps none. Returns "" when the file can
// be written, otherwise why not. Nothing is created or opened here.
std::string keepGamesIn(const std::string& path);

// A game begins from the board (startFromBoard, before its record line 0): the game before it
// is written first when it was left unfinished.
void pgnGameStarting();
// After the record line of a half-move: who plays which colour, and for the engine's move its
// score and depth.
void pgnHalfMoveRecorded();
// The game has ended; the result follows from the position (mate, else a draw; "*" when the
// record is full).
void pgnGameEnded();
// The program ends: an unfinished game is written.
void pgnProgramEnding();

}  // namespace korvane
