// Test positions by name from the folder "tests" (EPD, first line): typed in at a prompt in
// the menu strip, read, and started in analysis mode with the engine to move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core.h"

namespace korvane {

constexpr int IdTextSize = 255;        // the id text's room in TextWorkBuffer
constexpr size_t TestReadSize = 8192;  // only the first line counts; more is not read

struct TestPositionState {
    std::string TestName;
    int IdLength;  // blanks the id text was filled with (the file's length, bounded)
    uint8_t ReadBuffer[TestReadSize];
};

extern TestPositionState testPositions;

// What the first line of a test file gives. `ok` is false when the line holds no placement
// field followed by a blank and the side to move.
struct ParsedPosition {
    bool ok = false;
    PieceCode Board[120];
    bool whiteToMove = false;
    uint8_t finalSquare = 0;  // the placement's last square index (99 after a full placement)
    uint8_t id[IdTextSize];
    int idLength = 0;
};

// Reads placement, side to move and the first double-quoted text of the data's first line.
// Never reads past `length` or the first line end; squares outside a8..h1 are ignored.
ParsedPosition parseTestPosition(const uint8_t* data, size_t length);

// The name is used only inside "tests": no folder separator, and not "." or "..".
bool isPlainTestName(const std::string& name);

// The menu's item: prompt, name, file. True when a position was loaded (the menu then closes
// with MenuTestPosition); false after the "Hallo!" notice, with the game as it was.
bool loadTestPosition();

// After MenuTestPosition: the id text at (10, 35), the buffers cleared; startFromBoard follows.
void showTestId();

}  // namespace korvane
