// The start of the program, one straight sequence, and its end.
#pragma once

namespace korvane {

// Brings up the platform, sizes and allocates the transposition table, sets up the start
// position, opens the screen, loads the pictures, draws the first screen and fills the random
// table and the first key. Returns when the game control can take over (its start-from-board
// step). A failure shows its message and ends the program through endProgram.
void startUp();

// The header line at (40, 8): drawn with the first screen and again when the menu closes.
inline constexpr const char* HeaderLine =
    "Beenden mit ESC          Zum Men\xFC: Rechte Maustaste               "
    "KORVANE - ein Schachprogramm von Brandolm";

// The start position on the Board and the display board, White to move, GamePly 0, and the
// human to move unless the engine plays White: at start-up and for a new game.
void setUpStartPosition();

// The first-screen texts: labels, header line and option panel, both buffers.
void drawFirstScreenTexts();

// Releases the mouse, sprites and screen, keyboard, fonts and open files, then ends the
// process with `code`. The table memory is the caller's to release first.
[[noreturn]] void endProgram(int code = 0);

// The text shown under the options: the table size in MiB and " MB für Hashtabellen".
const char* hashSizeText();

}  // namespace korvane
