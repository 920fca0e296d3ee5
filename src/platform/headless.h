// Controls of the headless backend (link korvane-platform-headless): scripted input,
// a virtual clock, and records of what the program drew and sounded.
//
// A whole-program test, in outline:
//
//     headless::reset();
//     headless::setClockStep(1);                   // every clock reading moves 1 ms on
//     headless::queueMouseMove(320, 510, 320, 390, 6, headless::LeftButton);  // e2 to e4
//     headless::queueMouse(320, 390);              // and let go
//     headless::setMouseFeeder(...);               // then answer readings as the test likes
//     headless::pressEscapeAfter(200000);          // never poll forever
//     try { runTheProgram(); } catch (const ProgramExit& e) { ... }
//     // look at headless::textLog(), spriteLog(), beeps(), visibleBuffer() ...
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace korvane::headless {

// Puts the whole backend back to its start state: no screen, empty sprites, fonts kept
// in the cache, queues, records and clock cleared, the pointer at (0, 0).
void reset();

// ---- Scripted input ----------------------------------------------------------------
// Every examineMouse / examineKeyboard takes the next queued state. When the queue is
// empty the feeder (if set) is asked for the next state; without a feeder the last state
// stays (the mouse rests, keys stay as they were).

struct MouseState {
    int x = 0;
    int y = 0;
    int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MiddleButton = 4;

void queueMouse(MouseState state);
void queueMouse(int x, int y, int buttons = 0);
// A straight drag path: n readings from (x0, y0) to (x1, y1) with the buttons held,
// ending on (x1, y1).
void queueMouseMove(int x0, int y0, int x1, int y1, int steps, int buttons);
// One input event as the real backend gets it: the pointer position and the buttons after
// it (buttonEvent: a press or release, else motion). Readings take queued events first,
// cut as on a real screen (platform.h: examineMouse), then the queued states.
void queueMouseEvent(int x, int y, int buttons, bool buttonEvent);
// Keys down for one keyboard reading (DirectInput codes); an empty list releases all.
void queueKeys(std::initializer_list<int> keyCodes);
void queueKeys(const std::vector<int>& keyCodes);
std::size_t pendingMouseReadings();
std::size_t pendingKeyboardReadings();

// Called on a reading with an empty queue; return false to keep the last state.
using MouseFeeder = std::function<bool(MouseState&)>;
using KeyboardFeeder = std::function<bool(std::vector<int>&)>;
void setMouseFeeder(MouseFeeder feeder);
void setKeyboardFeeder(KeyboardFeeder feeder);

// Where setMousePosition last put the pointer (also the current pointer position until
// the next scripted reading).
MouseState mouseState();
std::uint64_t mouseReadings();
std::uint64_t keyboardReadings();

// A guard for whole-program runs: from the given number of keyboard readings on, ESC reads
// as held down, so a run that goes wrong ends instead of polling forever. 0 = never.
void pressEscapeAfter(std::uint64_t keyboardReadings);

// The window is closed (or SIGTERM came): quitRequested() is true from now on, and the
// keyboard reads ESC as held down.
void requestQuit();

// ---- Virtual clock -------------------------------------------------------------------
// elapsedMilliseconds returns the clock and then advances it by the step; delay advances
// it by its argument; localTime is the start time of day plus the clock.

void setClock(std::uint32_t milliseconds);
void advanceClock(std::uint32_t milliseconds);
void setClockStep(std::uint32_t millisecondsPerReading);
std::uint32_t clock();
void setTimeOfDay(int hour, int minute, int second);  // local time at clock 0

// ---- Machine -------------------------------------------------------------------------

void setFreeMemory(std::uint64_t bytes);  // default 100,000,000
// Makes initSprite / initKeyboard / initMouse / openScreen fail (for start-up failure tests).
void failInit(bool sprite, bool keyboard, bool mouse, bool screen);
int initAttempts(int which);  // 0 sprite, 1 keyboard, 2 mouse, 3 screen: times tried

// ---- Records -------------------------------------------------------------------------

struct TextRecord {
    int buffer;          // physical buffer drawn into (0 or 1)
    std::uint64_t flip;  // flips made before this text
    int x;
    int y;
    std::string text;  // Windows-1252, as passed
    std::string face;  // as passed to loadFont
    int size;
    RgbColour front;
    RgbColour back;
    int mode;
};
const std::vector<TextRecord>& textLog();
void clearTextLog();
// The newest logged text drawn at (x, y), or nullptr.
const TextRecord* lastTextAt(int x, int y);

// Every sprite drawn that held a picture (an empty slot draws nothing and is not logged).
struct SpriteRecord {
    int buffer;
    std::uint64_t flip;
    int number;  // slot number; -1 for a grabbed sprite drawn back
    int x;
    int y;
    bool transparent;
};
const std::vector<SpriteRecord>& spriteLog();
void clearSpriteLog();

struct BeepRecord {
    std::uint32_t frequency;
    std::uint32_t durationMs;
    std::uint32_t atClock;
};
const std::vector<BeepRecord>& beeps();

struct MessageRecord {
    std::string caption;
    std::string text;
};
const std::vector<MessageRecord>& messages();

std::uint64_t flipCount();
int visibleBufferIndex();  // physical buffer shown (0 or 1)
bool screenOpen();
std::string screenTitle();

}  // namespace korvane::headless
