// What the two backends share with the common software layer.
#pragma once

#include <cstdint>
#include <deque>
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
// The buffers live in memory the backend holds (ScreenWidth x ScreenHeight pixels each, row by
// row), with their content so far copied in; nullptr takes them back into the common layer.
void useBufferMemory(Pixel* first, Pixel* second);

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
// Reads a regular file of at most MaxPictureFileBytes whole; anything else (a missing
// file, a folder, a device, a FIFO, a file too large for any picture) reads as nothing.
// The bound is far above a full-screen picture at 32 bits per pixel (3 MiB).
inline constexpr std::uintmax_t MaxPictureFileBytes = 16u << 20;
bool readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes);

#if defined(_WIN32)
// A path for the wide file calls: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
std::wstring widePath(std::string_view path);
std::string utf8FromWide(std::wstring_view text);
#endif

// Mouse input as it happened, cut into readings. A reading takes the events up to and
// including the first that changes the buttons, so a press is read where the button went
// down and a click quicker than the time between two readings still reads as down, then up.
struct MouseSample {
    int x = 0;
    int y = 0;
    unsigned buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};
class MouseEvents {
public:
    // The pointer position and the buttons after one input event; a button event is never
    // merged with the motion around it.
    void add(const MouseSample& after, bool buttonEvent);
    // The reading that follows the last one: unchanged when nothing happened.
    MouseSample read(const MouseSample& last);
    // The program put the pointer at (x, y): motion not yet read is over, button changes
    // not yet read still count, there.
    void placed(int x, int y);
    bool empty() const { return pending_.empty(); }
    void clear() { pending_.clear(); }

private:
    struct Event {
        MouseSample after;
        bool button;
    };
    std::deque<Event> pending_;
};

// The readings the program sees (mouseX, mouseButton, mousePressed ...): the last reading,
// the buttons of the one before it, and the motion since the reading or placement before.
class MouseReadings {
public:
    // Readings start from here: nothing moved, no button newly pressed.
    void startAt(const MouseSample& now);
    void take(const MouseSample& next);
    // The pointer was put at (x, y): the next motion counts from there.
    void motionFrom(int x, int y);
    // The same, and the last reading stands there too.
    void placed(int x, int y);

    const MouseSample& last() const { return reading_; }
    int x() const { return reading_.x; }
    int y() const { return reading_.y; }
    int deltaX() const { return dx_; }
    int deltaY() const { return dy_; }
    // Button n (1 left, 2 right, 3 middle) held in the last reading; pressed: held in it and
    // not in the one before. Other numbers read 0.
    int button(int n) const;
    int pressed(int n) const;

private:
    MouseSample reading_, before_;
    int fromX_ = 0, fromY_ = 0, dx_ = 0, dy_ = 0;
};
// The readings of the backend the program links; mouseX, mouseButton ... read them.
const MouseReadings& mouseReadings();

}  // namespace korvane::detail
