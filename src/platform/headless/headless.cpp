// The backend for tests: the common buffers and text, scripted input, a virtual clock.
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/common/internal.h"
#include "platform/keycodes.h"

namespace korvane {
namespace {

// Answers the platform calls from a single in-memory Machine, so that a test can script input
// beforehand and inspect the results afterwards. The queue and set functions fill that state,
// examineMouse and examineKeyboard take at most one queued state per call, and drawing reaches the
// records through observers registered during static initialisation. The clock moves through calls
// alone, not with real time. The state lasts as long as the process, so a test that must not
// inherit input or records from the one before calls reset first.
struct Machine {
    // input
    std::deque<headless::MouseState> mouseQueue;
    std::deque<std::vector<int>> keyQueue;
    headless::MouseFeeder mouseFeeder;
    headless::KeyboardFeeder keyboardFeeder;
    headless::MouseState pointer;  // where the pointer is now
    detail::MouseReadings mouse;   // what the program has read
    detail::MouseEvents events;    // queued as events, read before the queued states
    bool quit = false;
    bool keys[256] = {};
    std::uint64_t mouseReadings = 0, keyboardReadings = 0;
    // clock
    std::uint32_t clock = 0;
    // At 0 the clock stands still between readings, so a loop that waits on elapsedMilliseconds
    // alone does not end.
    std::uint32_t step = 0;
    int dayStart = 12 * 3600;  // seconds after midnight at clock 0
    // machine
    std::uint64_t freeMemory = 100000000;
    bool fail[4] = {};
    int attempts[4] = {};
    // screen and records
    bool screenOpen = false;
    std::string title;
    std::uint64_t flips = 0;
    std::uint64_t escapeAfter = 0;
    std::vector<headless::TextRecord> texts;
    std::vector<headless::SpriteRecord> spritesDrawn;
    std::vector<headless::BeepRecord> beeps;
    std::vector<headless::MessageRecord> messages;
};

// Built on first use, so code that runs during static initialisation can call it whatever the
// order of the source files.
Machine& m() {
    static Machine machine;
    return machine;
}

void logText(const detail::TextEvent& e) {
    m().texts.push_back(
        {e.buffer, m().flips, e.x, e.y, std::string(e.text), std::string(e.face), e.size, e.front, e.back, e.mode});
}

void logSprite(const detail::SpriteEvent& e) {
    m().spritesDrawn.push_back({e.buffer, m().flips, e.number, e.x, e.y, e.transparent});
}

// Installed when this backend is linked in (this file holds every backend function).
const bool observerInstalled = [] {
    detail::setTextObserver(logText);
    detail::setSpriteObserver(logSprite);
    return true;
}();

}  // namespace

// ---- Start-up and end ----------------------------------------------------------------

bool initSprite() { return ++m().attempts[0], !m().fail[0]; }
bool initKeyboard() { return ++m().attempts[1], !m().fail[1]; }
std::string screenFailure() { return "the test made it fail"; }
// The headless screen has no size on a desktop: a window and the full screen are the same.
void useWindow(bool) {}
bool initMouse() { return ++m().attempts[2], !m().fail[2]; }

bool openScreen(int, int, int, std::string_view title) {
    ++m().attempts[3];
    // A refused open is counted but leaves the buffers, the title and the open flag as they were.
    if (m().fail[3]) return false;
    detail::openBuffers();
    m().screenOpen = true;
    m().title = std::string(title);
    return true;
}

void closeScreen() {
    m().screenOpen = false;
    detail::closeBuffers();
}

void shutdownPlatform() {
    closeScreen();
    detail::releaseCommon();
}

bool quitRequested() { return m().quit; }

// The exception unwinds through the callers; a noexcept function or a destructor on the way would
// turn it into std::terminate.
[[noreturn]] void exitProcess(int code) { throw ProgramExit{code}; }

void showMessageBox(std::string_view caption, std::string_view text) {
    m().messages.push_back({std::string(caption), std::string(text)});
    // The string copies supply the closing zero that %s needs and a string_view does not promise.
    std::fprintf(stderr, "%s: %s\n", std::string(caption).c_str(), std::string(text).c_str());
}

void flipBuffers(int) {
    detail::swapBuffers();
    // Records carry this count: a text drawn before the first flip has flip 0, one drawn after it
    // has 1.
    ++m().flips;
}

// ---- Mouse and keyboard --------------------------------------------------------------

bool examineMouse() {
    Machine& s = m();
    // Counted before the feeder runs, so a feeder that asks mouseReadings() gets the number of the
    // reading it is answering, starting at 1.
    ++s.mouseReadings;
    headless::MouseState next = s.pointer;
    if (!s.events.empty()) {
        const detail::MouseSample r = s.events.read(s.mouse.last());
        next = {r.x, r.y, static_cast<int>(r.buttons)};
    } else if (!s.mouseQueue.empty()) {
        next = s.mouseQueue.front();
        s.mouseQueue.pop_front();
    } else if (s.mouseFeeder) {
        // The feeder edits a copy, so whatever it wrote is dropped when it returns false.
        headless::MouseState fed = s.pointer;
        if (s.mouseFeeder(fed)) next = fed;
    }
    // Queued and fed states are stored unchecked and brought into range here: a queued x of 2000
    // reads as 1023.
    next.x = std::clamp(next.x, 0, ScreenWidth - 1);
    next.y = std::clamp(next.y, 0, ScreenHeight - 1);
    s.pointer = next;
    s.mouse.take({next.x, next.y, static_cast<unsigned>(next.buttons)});
    return true;
}

const detail::MouseReadings& detail::mouseReadings() { return m().mouse; }

// Moves the position but keeps the buttons, so a drag stays held. States in mouseQueue are
// absolute, so the next one taken overrides this position.
void setMousePosition(int x, int y) {
    Machine& s = m();
    s.pointer.x = std::clamp(x, 0, ScreenWidth - 1);
    s.pointer.y = std::clamp(y, 0, ScreenHeight - 1);
    s.events.placed(s.pointer.x, s.pointer.y);
    s.mouse.motionFrom(s.pointer.x, s.pointer.y);
}

bool examineKeyboard() {
    Machine& s = m();
    ++s.keyboardReadings;
    std::vector<int> down;
    // Tells an empty list, which releases the keys, from no new input, which leaves them alone.
    bool replace = false;
    if (!s.keyQueue.empty()) {
        down = std::move(s.keyQueue.front());
        s.keyQueue.pop_front();
        replace = true;
    } else if (s.keyboardFeeder) {
        // The list starts empty, not with the keys now held, so the feeder must name each key that
        // is to stay down.
        replace = s.keyboardFeeder(down);
    }
    if (replace) {
        for (bool& k : s.keys) k = false;
        for (int code : down)
            if (code >= 0 && code < 256) s.keys[code] = true;
    }
    // Comes after the replacement, so a scripted state without ESC cannot release it. With
    // escapeAfter at 3, readings 1 and 2 are untouched and the third holds ESC.
    if (s.escapeAfter && s.keyboardReadings >= s.escapeAfter) s.keys[KeyEscape] = true;
    if (s.quit) s.keys[KeyEscape] = true;
    return true;
}

bool keyDown(int keyCode) { return keyCode >= 0 && keyCode < 256 && m().keys[keyCode]; }

// ---- Time, memory, sound -------------------------------------------------------------

std::uint32_t elapsedMilliseconds() {
    // Returns the time before the step: at clock 100 with step 1, two calls give 100 and 101.
    // localTime, Beep and headless::clock read the clock without stepping it.
    const std::uint32_t now = m().clock;
    m().clock += m().step;
    return now;
}

LocalTime localTime() {
    // The sum is unsigned, so dayStart must not be negative; setTimeOfDay sees to that. From noon,
    // a clock of 3661000 gives 43200 + 3661 = 46861, which is 13:01:01.
    const int t = static_cast<int>((m().dayStart + m().clock / 1000) % 86400);
    return {t / 3600, t / 60 % 60, t % 60};
}

void delay(std::uint32_t milliseconds) { m().clock += milliseconds; }

std::uint64_t freeMemory() { return m().freeMemory; }

void Beep(std::uint32_t frequency, std::uint32_t durationMs) {
    m().beeps.push_back({frequency, durationMs, m().clock});
}

// ---- Test controls -------------------------------------------------------------------

namespace headless {

void reset() {
    Machine& s = m();
    // Also drops the feeders, a requested quit, the failure switches and the attempt counts.
    // Pointers from lastTextAt are invalid afterwards.
    s = Machine{};
    // Opened and closed at once: the buffers get the start openScreen gives them, yet no screen
    // stays open.
    detail::openBuffers();
    detail::closeBuffers();
    detail::releaseSprites();
    detail::closeAllFiles();
    detail::resetDrawingState();
}

void queueMouse(MouseState state) { m().mouseQueue.push_back(state); }
void queueMouse(int x, int y, int buttons) { m().mouseQueue.push_back({x, y, buttons}); }

void queueMouseMove(int x0, int y0, int x1, int y1, int steps, int buttons) {
    steps = std::max(1, steps);
    // Starts at 1, so the starting point itself is not queued. Multiplying before dividing makes
    // the last step land exactly on the end: y from 510 to 390 in 6 steps gives 490, 470, 450,
    // 430, 410, 390.
    for (int i = 1; i <= steps; ++i)
        m().mouseQueue.push_back({x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons});
}

void queueMouseEvent(int x, int y, int buttons, bool buttonEvent) {
    m().events.add(
        {std::clamp(x, 0, ScreenWidth - 1), std::clamp(y, 0, ScreenHeight - 1), static_cast<unsigned>(buttons)},
        buttonEvent);
}

void requestQuit() { m().quit = true; }

void queueKeys(std::initializer_list<int> keyCodes) { m().keyQueue.emplace_back(keyCodes); }
void queueKeys(const std::vector<int>& keyCodes) { m().keyQueue.push_back(keyCodes); }
// Counts the queued states alone; events from queueMouseEvent wait elsewhere and are not included.
std::size_t pendingMouseReadings() { return m().mouseQueue.size(); }
std::size_t pendingKeyboardReadings() { return m().keyQueue.size(); }
void setMouseFeeder(MouseFeeder feeder) { m().mouseFeeder = std::move(feeder); }
void setKeyboardFeeder(KeyboardFeeder feeder) { m().keyboardFeeder = std::move(feeder); }
MouseState mouseState() { return m().pointer; }
std::uint64_t mouseReadings() { return m().mouseReadings; }
std::uint64_t keyboardReadings() { return m().keyboardReadings; }

void setClock(std::uint32_t milliseconds) { m().clock = milliseconds; }
void advanceClock(std::uint32_t milliseconds) { m().clock += milliseconds; }
void setClockStep(std::uint32_t millisecondsPerReading) { m().step = millisecondsPerReading; }
std::uint32_t clock() { return m().clock; }

void setTimeOfDay(int hour, int minute, int second) {
    const int t = ((hour * 60 + minute) * 60 + second) % 86400;
    // The remainder keeps its sign, so negative times are lifted into the day: hour -1 gives
    // -3600, then 82800, which is 23:00. Hour 25 wraps to 1:00.
    m().dayStart = t < 0 ? t + 86400 : t;
}

void setFreeMemory(std::uint64_t bytes) { m().freeMemory = bytes; }

void failInit(bool sprite, bool keyboard, bool mouse, bool screen) {
    // Sets all four switches, so a later call with false lifts an earlier failure.
    m().fail[0] = sprite, m().fail[1] = keyboard, m().fail[2] = mouse, m().fail[3] = screen;
}

int initAttempts(int which) { return which >= 0 && which < 4 ? m().attempts[which] : 0; }

// Refers to the live log, which grows with further drawing; copy it to compare before and after.
const std::vector<TextRecord>& textLog() { return m().texts; }
void clearTextLog() { m().texts.clear(); }

// The pointer leads into the log's storage, so use it before more text is drawn or the log is
// cleared.
const TextRecord* lastTextAt(int x, int y) {
    const auto& log = m().texts;
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->x == x && it->y == y) return &*it;
    return nullptr;
}

void pressEscapeAfter(std::uint64_t keyboardReadings) { m().escapeAfter = keyboardReadings; }

const std::vector<SpriteRecord>& spriteLog() { return m().spritesDrawn; }
void clearSpriteLog() { m().spritesDrawn.clear(); }

const std::vector<BeepRecord>& beeps() { return m().beeps; }
const std::vector<MessageRecord>& messages() { return m().messages; }
std::uint64_t flipCount() { return m().flips; }
int visibleBufferIndex() { return detail::frontIndex(); }
bool screenOpen() { return m().screenOpen; }
// Keeps the last opened title after closeScreen; empty until a screen has been opened.
std::string screenTitle() { return m().title; }

}  // namespace headless
}  // namespace korvane
