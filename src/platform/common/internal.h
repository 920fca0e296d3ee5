// What the two backends share with the common software layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace korvane::detail {

// The two screen buffers. Drawing goes to the back buffer; a backend's flipBuffers swaps
// them and shows the new front one.
void openBuffers();
void closeBuffers();
bool buffersOpen();
void swapBuffers();
int frontIndex();
Pixel* buffer(int index);

// Everything the common layer holds open: sprites, the font slots, files.
void releaseCommon();
void releaseSprites();
void releaseFonts();
void closeAllFiles();
// Mode, colours and font back to their start values.
void resetDrawingState();

// Called for every drawText (the headless backend logs it).
struct TextEvent {
    int buffer;
    int x;
    int y;
    std::string_view text;
    std::string_view face;
    int size;
    RgbColour front;
    RgbColour back;
    int mode;
};
using TextObserver = void (*)(const TextEvent&);
void setTextObserver(TextObserver observer);

// Called for every sprite drawn (number -1 for a sprite held by value).
struct SpriteEvent {
    int buffer;
    int number;
    int x;
    int y;
    bool transparent;
};
using SpriteObserver = void (*)(const SpriteEvent&);
void setSpriteObserver(SpriteObserver observer);

// Turns a program file name (Windows folder separators, any letter case) into a path
// that exists here, or the name with '/' separators when nothing matches.
std::string resolvePath(std::string_view name);
bool readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes);

}  // namespace korvane::detail
