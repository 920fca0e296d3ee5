// The services the program runs on: a double-buffered 1024 x 768 screen in RGB565,
// numbered sprites, text and lines, polled mouse and keyboard, time, memory, files,
// sound and a message box.
//
// Two backends implement these functions and are chosen at link time:
//   korvane-platform-sdl       a real full-screen window (SDL2)
//   korvane-platform-headless  the same buffers with scripted input and a virtual clock
//                              (controls in platform/headless.h)
//
// Conventions: colours are 0xBBGGRR; texts are Windows-1252 byte strings; coordinates are
// pixels of the 1024 x 768 screen, top-left origin. All calls come from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keycodes.h"

namespace korvane {

using RgbColour = std::uint32_t;  // 0xBBGGRR
using Pixel = std::uint16_t;      // RGB565, as the buffers hold it

inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;

// 0xBBGGRR to the buffer format (each channel truncated, as a 16-bit surface stores it).
constexpr Pixel toPixel(RgbColour c) {
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<Pixel>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// ---- Start-up and end ---------------------------------------------------------------

// The three subsystems are brought up in this order; each reports failure.
bool initSprite();
bool initKeyboard();
bool initMouse();

// Opens the full-screen surface with a front and a back buffer (both cleared to black).
// False when no display can be opened.
bool openScreen(int width, int height, int depth, std::string_view title);
void closeScreen();

// Why initSprite or openScreen failed last, in words, e.g. "no display (DISPLAY is not set)".
std::string screenFailure();

// Called before openScreen: a resizable window that shows the screen scaled, instead of the
// full screen (the default).
void useWindow(bool windowed);

// Releases the mouse (confinement lifted), sprites, screen, keyboard, fonts and open files.
void shutdownPlatform();

// Whether the user asked the program to end other than by ESC: the window was closed or
// the process was told to terminate. Stays true once set; the keyboard also reads it as ESC.
bool quitRequested();

// Ends the process. The headless backend throws ProgramExit instead, so that a test can
// run the whole program and watch it end; a main() that wants one form for both backends
// catches ProgramExit and returns its code.
struct ProgramExit {
    int code;
};
[[noreturn]] void exitProcess(int code);

// A message box with an error icon; caption and text are Windows-1252. Without a display
// the message goes to stderr.
void showMessageBox(std::string_view caption, std::string_view text);

// When the screen is lost under the program (its window destroyed by someone else, not
// closed), nothing more can be drawn and the backend ends the process at once with status 0,
// as after a close; this runs first, with drawing and input already dead (the game writes
// its unfinished game).
void setLastWords(void (*lastWords)());

// ---- Buffers ------------------------------------------------------------------------

// The back buffer becomes visible; the former front buffer becomes the back buffer and
// keeps its old content. The mode argument is accepted and ignored.
void flipBuffers(int mode = 0);

// Fills the back buffer.
void clearScreen(RgbColour colour);

// The buffers as they stand (ScreenWidth x ScreenHeight pixels, row by row).
const Pixel* visibleBuffer();
const Pixel* backBuffer();

// Writes the visible buffer as a 24-bit BMP file.
bool saveVisibleBuffer(std::string_view file);

// ---- Sprites ------------------------------------------------------------------------

// A picture in the buffer format. Loaded sprites have no transparent colour until one is
// set; grabbed sprites have none, so drawing one back restores the pixels exactly.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    bool keyed = false;
    Pixel key = 0;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Loads a BMP or JPEG picture (told apart by content) into a numbered slot. A file that
// cannot be read leaves the slot empty and returns false.
bool loadSprite(int number, std::string_view file);
void setSpriteTransparentColour(int number, RgbColour colour);
void freeSprite(int number);
// The slot's sprite; an empty sprite for an unused number.
const Sprite& sprite(int number);

// Copies the sprite to the back buffer, top-left at (x, y), clipped to the screen.
// An empty slot draws nothing.
void displaySprite(int number, int x, int y);
void displaySprite(const Sprite& s, int x, int y);
// The same, skipping pixels of the sprite's transparent colour.
void displayTransparentSprite(int number, int x, int y);
void displayTransparentSprite(const Sprite& s, int x, int y);

// A copy of a rectangle of the back buffer; parts outside the screen read as black.
Sprite grabSprite(int x, int y, int width, int height);
// The same into an existing sprite, reusing its storage.
void grabSprite(Sprite& into, int x, int y, int width, int height);

// ---- 2D drawing on the back buffer --------------------------------------------------

void startDrawing();
void stopDrawing();

inline constexpr int DrawOpaque = 0;       // each text cell is first filled with the back colour
inline constexpr int DrawTransparent = 1;  // only the glyphs are drawn
void setDrawingMode(int mode);
void setFrontColour(RgbColour colour);  // glyphs and lines
void setBackColour(RgbColour colour);   // cell fill of opaque text

// Font handles are small positive numbers; 0 means no font could be found.
using FontHandle = int;
// Face names carry the style: "Arial Fett" is bold Arial, "... Kursiv" italic. The size is
// in points at 96 dots per inch. Fonts are cached by face and size.
FontHandle loadFont(int slot, std::string_view face, int size);
void setDrawingFont(FontHandle font);

// Draws the text with its top-left corner at (x, y), clipped to the screen.
void drawText(int x, int y, std::string_view text);
// Width in pixels of the text in the current font; 0 for the empty text.
int textWidth(std::string_view text);
// Height in pixels of a text cell in the current font.
int textHeight();

// A 1-pixel line from (x, y) to (x + width, y + height), both ends included, in the front colour.
void drawLine(int x, int y, int width, int height);
// Fills the rectangle of the back buffer from (x, y), width by height, in the back colour,
// clipped to the screen.
void fillRectangle(int x, int y, int width, int height);

// ---- Mouse --------------------------------------------------------------------------

// Reads the mouse once; the functions below report that reading. A reading spans at most
// one change of the buttons and reports the position where it happened: a button that
// went down and up again since the last reading reads as down now and up at the next.
bool examineMouse();
int mouseX();
int mouseY();
// Movement since the previous reading (or since the last setMousePosition).
int mouseDeltaX();
int mouseDeltaY();
// 1 while button n (1 left, 2 right, 3 middle) is held down, else 0.
int mouseButton(int n);
// 1 when button n went down at this reading (it was up at the reading before).
int mousePressed(int n);
// Moves the pointer; the next reading starts from there.
void setMousePosition(int x, int y);

// ---- Keyboard -----------------------------------------------------------------------

// Reads the keyboard once.
bool examineKeyboard();
// Whether the key with this DirectInput key code (1 = ESC) was down at the last reading.
bool keyDown(int keyCode);

// ---- Time ---------------------------------------------------------------------------

// Milliseconds since start-up, wrapping at 32 bits.
std::uint32_t elapsedMilliseconds();

struct LocalTime {
    int hour;
    int minute;
    int second;
};
LocalTime localTime();

void delay(std::uint32_t milliseconds);

// ---- Memory -------------------------------------------------------------------------

// Free physical memory in bytes; under an address-space limit no more than the limit
// leaves once the screen has its share.
std::uint64_t freeMemory();
// One large zero-filled block; nullptr when it cannot be had.
void* allocateMemory(std::size_t bytes);
void releaseMemory(void* block);

// ---- Files --------------------------------------------------------------------------

// Numbered read-only files. Names may use '\' as the folder separator; when the exact
// name does not exist, a name differing only in letter case is taken. A relative name that
// the working directory does not hold is looked for in the data folder.
bool openFileForReading(int number, std::string_view name);
std::int64_t fileLength(int number);
// Reads up to length bytes; returns how many were read.
std::size_t readData(int number, void* buffer, std::size_t length);
void closeFile(int number);

// The folder of the installed pictures, random numbers and test positions ("" for none).
void setDataFolder(std::string_view folder);
// The path a name is read from: as it stands, or in the data folder (see above).
std::string dataFilePath(std::string_view name);

// ---- Sound --------------------------------------------------------------------------

// A tone of the given frequency (Hz) and duration (ms). Returns at once; without an audio
// device nothing sounds.
void Beep(std::uint32_t frequency, std::uint32_t durationMs);

}  // namespace korvane
