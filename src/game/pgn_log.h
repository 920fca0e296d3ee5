// korvane --pgn FILE: every game appended to FILE in PGN, when it ends (mate, stalemate, a
// draw) and when it is left unfinished (a new game, a test position, the editor, the end of
// the program). Without a file nothing is written. The game control calls the hooks below.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

// What went wrong with the file, told on standard error ("korvane: " and the text) and as a
// line at the top of the screen, which stays until something is drawn over it; the game goes
// on.
void showPgnNotice(const std::string& text);
inline constexpr int PgnNoticeX = 40, PgnNoticeY = 30;

// Appends the text to the file whole, or leaves the file as it was: after a short write it is
// cut back to its size before. "" when done, otherwise why not.
std::string appendWhole(const std::string& path, std::string_view text);

// How appendWhole hands its bytes to the file: write(2), unless a test puts in a writer that
// fails (an empty function puts write(2) back).
using PgnWriter = std::function<ssize_t(int fd, const char* data, std::size_t size)>;
void writePgnWith(PgnWriter writer);

}  // namespace korvane
