/*
 * Drives the platform layer's mouse, keyboard, clock, memory and numbered-file functions through a
 * scripted headless backend and compares what the program would see. A test queues mouse states,
 * mouse events or key sets, takes a reading with examineMouse or examineKeyboard, and then asks
 * for positions, buttons or keys; queued input does not show before that reading. Time is virtual
 * as well, so clock results are exact numbers rather than tolerances. The tests on the Input
 * fixture share the backend's global state, which is why the order of queueing, placing and
 * reading matters within each one. The MouseReadings and KeyCodes tests call their code directly,
 * without the fixture.
 */
#include <fstream>
#include <ostream>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "platform/common/internal.h"
#include "platform/keycodes.h"

namespace korvane::testing {
namespace {

using Input = Platform;
using headless::LeftButton;
using headless::MiddleButton;
using headless::RightButton;

// Each examineMouse uses up one queued state, and the deltas are the difference between two
// successive readings: 110 - 100 = 10 and 195 - 200 = -5.
TEST_F(Input, EachMouseReadingTakesTheNextScriptedState) {
    headless::queueMouse(100, 200);
    headless::queueMouse(110, 195, LeftButton);
    headless::queueMouse(110, 195, LeftButton | RightButton | MiddleButton);
    examineMouse();
    EXPECT_EQ(mouseX(), 100);
    EXPECT_EQ(mouseY(), 200);
    EXPECT_EQ(mouseDeltaX(), 100);  // from (0, 0), where the pointer starts
    EXPECT_EQ(mouseButton(1), 0);
    examineMouse();
    EXPECT_EQ(mouseDeltaX(), 10);
    EXPECT_EQ(mouseDeltaY(), -5);
    EXPECT_EQ(mouseButton(1), 1);
    EXPECT_EQ(mouseButton(2), 0);
    examineMouse();
    EXPECT_EQ(mouseDeltaX(), 0);
    EXPECT_EQ(mouseDeltaY(), 0);
    EXPECT_EQ(mouseButton(1) + mouseButton(2) + mouseButton(3), 3);
    // A button number past the third reads as not held, even while all three buttons are down.
    EXPECT_EQ(mouseButton(4), 0);
    // With the queue empty the mouse rests where it was, buttons still held.
    examineMouse();
    EXPECT_EQ(mouseX(), 110);
    EXPECT_EQ(mouseDeltaX(), 0);
    EXPECT_EQ(mouseButton(2), 1);
    // Three queued states plus the reading on the empty queue: readings are counted whether or not
    // anything was waiting.
    EXPECT_EQ(headless::mouseReadings(), 4u);
}

// Placing the pointer also moves the origin of the next delta. The later reading at (300, 380)
// therefore gives 4 and -4, measured from (296, 384); measured from the old (500, 500) it would
// give -200 and -120.
TEST_F(Input, SetMousePositionMovesThePointerWithoutAMovement) {
    headless::queueMouse(500, 500, LeftButton);
    examineMouse();
    setMousePosition(296, 384);
    // The backend's pointer moves at once, without waiting for the next examineMouse.
    EXPECT_EQ(headless::mouseState().x, 296);
    examineMouse();  // nothing queued: the pointer stays where it was put
    EXPECT_EQ(mouseX(), 296);
    EXPECT_EQ(mouseY(), 384);
    EXPECT_EQ(mouseDeltaX(), 0);
    EXPECT_EQ(mouseDeltaY(), 0);
    EXPECT_EQ(mouseButton(1), 1);
    headless::queueMouse(300, 380);
    examineMouse();
    EXPECT_EQ(mouseDeltaX(), 4);
    EXPECT_EQ(mouseDeltaY(), -4);
}

TEST_F(Input, PositionsStayOnTheScreen) {
    headless::queueMouse(-50, 2000);
    examineMouse();
    EXPECT_EQ(mouseX(), 0);
    EXPECT_EQ(mouseY(), ScreenHeight - 1);
    // Placing is clamped to the screen in the same way as queued positions, each axis on its own.
    setMousePosition(5000, -3);
    EXPECT_EQ(headless::mouseState().x, ScreenWidth - 1);
    EXPECT_EQ(headless::mouseState().y, 0);
}

TEST_F(Input, ADragPathEndsOnItsTargetWithTheButtonHeld) {
    headless::queueMouseMove(300, 500, 300, 380, 4, LeftButton);
    EXPECT_EQ(headless::pendingMouseReadings(), 4u);
    int moves = 0;
    while (headless::pendingMouseReadings()) {
        examineMouse();
        // The first reading counts as a move wherever the path begins, because the pointer starts
        // at y = 0; the other three have to change y between them on the way to 380.
        moves += mouseDeltaY() != 0;
        EXPECT_EQ(mouseButton(1), 1);
    }
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(mouseY(), 380);
}

// Events as the real backend gets them, between two readings of a program that reads every
// 25 ms. Each reading: position, left button, left pressed at this reading.
struct Reading {
    int x, y, left, pressed;
};
// Collects readings until one repeats the position and left button of the one before, which is
// taken to mean that the events are used up. The expected readings of a case must therefore differ
// from their neighbours in one of these, or the list ends early. The limit of 8 ends the loop if
// the readings do not settle; the longest case needs 4 and the repeat.
std::vector<Reading> readAll() {
    std::vector<Reading> r;
    for (int i = 0; i < 8; ++i) {
        examineMouse();
        const Reading now{mouseX(), mouseY(), mouseButton(1), mousePressed(1)};
        // The pressed flag is left out on purpose: a button still held after its press reads as
        // pressed 0 the next time, and comparing it would add a reading in which nothing happened.
        if (!r.empty() && now.x == r.back().x && now.y == r.back().y && now.left == r.back().left) break;
        r.push_back(now);
    }
    return r;
}
// Compares pressed too, unlike the stop condition in readAll, so a press reported at the wrong
// reading fails the case.
bool operator==(const Reading& a, const Reading& b) {
    return a.x == b.x && a.y == b.y && a.left == b.left && a.pressed == b.pressed;
}
// Lets GoogleTest print the readings of a failed comparison in words instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Reading& r) {
    return o << "(" << r.x << ", " << r.y << (r.left ? " down" : " up") << (r.pressed ? " pressed" : "") << ")";
}

// One reading takes events up to and including the next button event, and motions before it are
// folded in. In the three-step drag the press at (460, 590) is the first reading; the three
// motions and the release then make one more at (400, 450). Two clicks give four readings, as each
// press and each release ends one.
TEST_F(Input, EventsAreReadAtEachButtonChangeWhereItHappened) {
    using E = std::vector<std::tuple<int, int, int, bool>>;  // x, y, buttons after, button event
    struct Case {
        const char* what;
        E events;
        std::vector<Reading> readings;
    };
    const Case cases[] = {
        {"a press, a motion straight to e4, the release: the press is read where it happened",
         {{300, 500, 0, false}, {300, 500, LeftButton, true}, {300, 400, LeftButton, false}, {300, 400, 0, true}},
         {{300, 500, 1, 1}, {300, 400, 0, 0}}},
        {"a drag in three large steps",
         {{460, 590, LeftButton, true},
          {440, 540, LeftButton, false},
          {420, 480, LeftButton, false},
          {400, 450, LeftButton, false},
          {400, 450, 0, true}},
         {{460, 590, 1, 1}, {400, 450, 0, 0}}},
        {"a click quicker than one reading",
         {{200, 40, LeftButton, true}, {200, 40, 0, true}},
         {{200, 40, 1, 1}, {200, 40, 0, 0}}},
        {"two clicks in different places",
         {{463, 20, 0, false},
          {463, 20, LeftButton, true},
          {463, 20, 0, true},
          {490, 20, 0, false},
          {490, 20, LeftButton, true},
          {490, 20, 0, true}},
         {{463, 20, 1, 1}, {463, 20, 0, 0}, {490, 20, 1, 1}, {490, 20, 0, 0}}},
        {"motion alone is one reading, where it ended",
         {{10, 10, 0, false}, {20, 30, 0, false}, {40, 50, 0, false}},
         {{40, 50, 0, 0}}},
    };
    for (const Case& c : cases) {
        // Events, buttons and the pointer position would otherwise carry over from one case to the
        // next.
        headless::reset();
        ASSERT_TRUE(openScreen(ScreenWidth, ScreenHeight, 16, "Korvane"));
        setMousePosition(300, 500);
        for (const auto& [x, y, buttons, button] : c.events) headless::queueMouseEvent(x, y, buttons, button);
        EXPECT_EQ(readAll(), c.readings) << c.what;
    }
}

TEST_F(Input, PlacingThePointerEndsUnreadMotionButKeepsTheButtons) {
    headless::queueMouseEvent(150, 37, LeftButton, true);
    examineMouse();
    // The release and a motion come before the program puts the pointer elsewhere.
    headless::queueMouseEvent(150, 37, 0, true);
    headless::queueMouseEvent(160, 45, 0, false);
    // Both unread events lose their position to the placing, but the release still counts: the
    // next reading is at (80, 670) with the button up and no movement.
    setMousePosition(80, 670);
    examineMouse();
    EXPECT_EQ(mouseX(), 80);
    EXPECT_EQ(mouseY(), 670);
    EXPECT_EQ(mouseDeltaX(), 0);
    EXPECT_EQ(mouseButton(1), 0);
    // The first motion after the placing counts in full.
    headless::queueMouseEvent(505, 690, 0, false);
    headless::queueMouseEvent(505, 690, LeftButton, true);
    examineMouse();
    EXPECT_EQ(mouseX(), 505);
    // Measured from the placed position: 505 - 80 = 425. The motion and the press behind it arrive
    // in the same reading.
    EXPECT_EQ(mouseDeltaX(), 425);
    EXPECT_EQ(mousePressed(1), 1);
    examineMouse();  // nothing new: held, no longer pressed
    EXPECT_EQ(mouseButton(1), 1);
    EXPECT_EQ(mousePressed(1), 0);
}

// What the SDL and Windows backends do with the same readings: a button held when readings
// start is no press, a placing moves the reading there, a motion origin alone does not.
TEST(MouseReadings, PressesAndMotionCountFromTheReadingOrPlacingBefore) {
    detail::MouseReadings r;
    // The third number is a set of bits: 1, 2 and 4 stand for buttons 1, 2 and 3. Button 1 is
    // already down here, so it is held without having been pressed.
    r.startAt({10, 20, 1});
    EXPECT_EQ(std::tuple(r.button(1), r.pressed(1), r.deltaX()), std::tuple(1, 0, 0));
    // Movement is 15 - 10 = 5 and 18 - 20 = -2. Only button 2 is new, so only it counts as
    // pressed.
    r.take({15, 18, 1 | 2});
    EXPECT_EQ(std::tuple(r.deltaX(), r.deltaY(), r.pressed(1), r.pressed(2)), std::tuple(5, -2, 0, 1));
    r.placed(100, 100);
    EXPECT_EQ(std::tuple(r.x(), r.y(), r.pressed(2)), std::tuple(100, 100, 1));  // still this reading's press
    // The delta starts from the placed (100, 100), not from (15, 18). Button 2 stays down and is
    // no longer a press.
    r.take({110, 100, 2});
    EXPECT_EQ(std::tuple(r.deltaX(), r.button(1), r.pressed(2)), std::tuple(10, 0, 0));
    // Changes only where the next delta is measured from; the current position remains 110 until
    // the next take.
    r.motionFrom(0, 0);
    EXPECT_EQ(r.x(), 110);
    r.take({5, 7, 4});
    EXPECT_EQ(std::tuple(r.deltaX(), r.deltaY(), r.pressed(3), r.button(2)), std::tuple(5, 7, 1, 0));
    // Button 3 is held at this point through bit value 4, so asking for button 4 also shows that
    // numbers are not mistaken for bits.
    for (int n : {0, 4, -1}) EXPECT_EQ(r.button(n) + r.pressed(n), 0) << n;
}

// The queued state answers the first reading without asking the feeder. The next two move x to 11
// and 12. The fourth asks a third time, gets false, and the change already made to the state is
// dropped, so x stays 12.
TEST_F(Input, AFeederAnswersReadingsOnceTheQueueIsEmpty) {
    int asked = 0;
    headless::setMouseFeeder([&](headless::MouseState& s) {
        ++asked;
        s.x += 1;
        return asked <= 2;  // then keep the last state
    });
    headless::queueMouse(10, 10);
    for (int i = 0; i < 4; ++i) examineMouse();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(mouseX(), 12);
    EXPECT_EQ(mouseDeltaX(), 0);
}

TEST_F(Input, KeysAreDownForTheirReadingOnly) {
    headless::queueKeys({KeyEscape});
    headless::queueKeys({0x1E, KeyLeftShift});
    // An empty set is a reading with no key down, unlike an empty queue, which leaves the keys as
    // they were.
    headless::queueKeys({});
    EXPECT_FALSE(keyDown(KeyEscape));  // nothing read yet
    examineKeyboard();
    EXPECT_TRUE(keyDown(1));
    examineKeyboard();
    EXPECT_FALSE(keyDown(1));
    EXPECT_TRUE(keyDown(0x1E));
    EXPECT_TRUE(keyDown(0x2A));
    examineKeyboard();
    EXPECT_FALSE(keyDown(0x1E));
    // Codes outside the table, on either side of 0 to 255, read as not down.
    EXPECT_FALSE(keyDown(-1));
    EXPECT_FALSE(keyDown(256));
    headless::queueKeys({0x30});
    examineKeyboard();
    examineKeyboard();  // an empty queue keeps the keys as they were: still held
    EXPECT_TRUE(keyDown(0x30));
    headless::setKeyboardFeeder([](std::vector<int>& down) {
        down = {KeyRightAlt};
        return true;
    });
    // The feeder's list replaces the whole set, so the key held until now is released.
    examineKeyboard();
    EXPECT_FALSE(keyDown(0x30));
    EXPECT_TRUE(keyDown(KeyRightAlt));
    EXPECT_EQ(headless::keyboardReadings(), 6u);
}

TEST_F(Input, TheEscapeGuardEndsARunThatPollsTooLong) {
    headless::pressEscapeAfter(3);
    examineKeyboard();
    examineKeyboard();
    EXPECT_FALSE(keyDown(KeyEscape));
    examineKeyboard();
    EXPECT_TRUE(keyDown(KeyEscape));
    // Queues an explicit reading without keys, the one most likely to release Escape if the guard
    // acted on a single reading only.
    headless::queueKeys({});
    examineKeyboard();
    EXPECT_TRUE(keyDown(KeyEscape)) << "scripted keys do not lift the guard";
}

TEST(KeyCodes, PhysicalKeysMapToTheirDirectInputCodes) {
    // The mapping is not one to one: usages 0x31 and 0x32 both give 0x2B, so a code cannot be
    // turned back into a single usage.
    struct Case {
        int usage;  // USB HID keyboard usage, as SDL scancodes number the keys
        int code;
    };
    // Every key of the text-input table, then the keys the program reads besides them.
    const Case cases[] = {
        {0x2C, 0x39},  // space
        {0x1E, 0x02},          {0x1F, 0x03},         {0x20, 0x04},      {0x21, 0x05},
        {0x22, 0x06},  // 1..5
        {0x23, 0x07},          {0x24, 0x08},         {0x25, 0x09},      {0x26, 0x0A},
        {0x27, 0x0B},                         // 6..0
        {0x2D, 0x0C},          {0x2E, 0x0D},  // minus, equals
        {0x14, 0x10},          {0x1A, 0x11},         {0x08, 0x12},      {0x15, 0x13},
        {0x17, 0x14},  // q w e r t
        {0x1C, 0x15},          {0x18, 0x16},         {0x0C, 0x17},      {0x12, 0x18},
        {0x13, 0x19},                         // y u i o p
        {0x2F, 0x1A},          {0x30, 0x1B},  // brackets
        {0x04, 0x1E},          {0x16, 0x1F},         {0x07, 0x20},      {0x09, 0x21},
        {0x0A, 0x22},                                                                  // a s d f g
        {0x0B, 0x23},          {0x0D, 0x24},         {0x0E, 0x25},      {0x0F, 0x26},  // h j k l
        {0x33, 0x27},          {0x34, 0x28},         {0x35, 0x29},      {0x31, 0x2B},
        {0x32, 0x2B},  // ; ' ` \ and ISO #
        {0x1D, 0x2C},          {0x1B, 0x2D},         {0x06, 0x2E},      {0x19, 0x2F},
        {0x05, 0x30},  // z x c v b
        {0x11, 0x31},          {0x10, 0x32},         {0x36, 0x33},      {0x37, 0x34},
        {0x38, 0x35},  // n m , . /
        {0x64, 0x56},  // ISO < > |
        {0x55, 0x37},          {0x5F, 0x47},         {0x60, 0x48},      {0x61, 0x49},
        {0x56, 0x4A},  // keypad * 7 8 9 -
        {0x5C, 0x4B},          {0x5D, 0x4C},         {0x5E, 0x4D},      {0x57, 0x4E},
        {0x59, 0x4F},  // keypad 4 5 6 + 1
        {0x5A, 0x50},          {0x5B, 0x51},         {0x62, 0x52},      {0x63, 0x53},
        {0x54, 0xB5},  // keypad 2 3 0 , /
        {0x29, KeyEscape},     {0x2A, KeyBackspace}, {0x4C, KeyDelete}, {0xE1, KeyLeftShift},
        {0xE5, KeyRightShift}, {0xE6, KeyRightAlt},  {0x28, 0x1C},      {0x58, 0x9C},
        {0x52, 0xC8},          {0x3A, 0x3B},         {0x45, 0x58},
    };
    for (const auto& c : cases) EXPECT_EQ(keyCodeFromUsbUsage(c.usage), c.code) << "usage 0x" << std::hex << c.usage;
    // Keys the program has no code for, and numbers that are no key.
    for (int usage : {0, 1, 3, 0x66, 0xE8, -1, 1000}) EXPECT_EQ(keyCodeFromUsbUsage(usage), 0) << usage;
}

// A reading returns the clock first and adds the step afterwards. With a step of 10 the readings
// are 0 and 10, leaving 20; the delay makes it 25, the next reading leaves 35, and 1000 more gives
// 1035.
TEST_F(Input, TheClockAdvancesByItsStepOnEveryReading) {
    EXPECT_EQ(elapsedMilliseconds(), 0u);
    EXPECT_EQ(elapsedMilliseconds(), 0u);
    headless::setClockStep(10);
    EXPECT_EQ(elapsedMilliseconds(), 0u);
    EXPECT_EQ(elapsedMilliseconds(), 10u);
    delay(5);
    EXPECT_EQ(elapsedMilliseconds(), 25u);
    headless::advanceClock(1000);
    EXPECT_EQ(headless::clock(), 1035u);
    // The 32-bit counter wraps like the real one.
    headless::setClock(0xFFFFFFFBu);
    EXPECT_EQ(elapsedMilliseconds(), 0xFFFFFFFBu);
    // 0xFFFFFFFB is 5 below 2^32, so a step of 10 wraps to 5.
    EXPECT_EQ(elapsedMilliseconds(), 5u);
}

TEST_F(Input, TheTimeOfDayFollowsTheVirtualClock) {
    headless::setTimeOfDay(9, 5, 7);
    LocalTime t = localTime();
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 7);
    headless::advanceClock(999);
    EXPECT_EQ(localTime().second, 7);
    headless::advanceClock(1);
    EXPECT_EQ(localTime().second, 8);
    // The time given is the time at clock 0, not at the current clock. The advances above already
    // brought the clock to 1000, and at 1000 the time is still one second past 23:59:59, which is
    // midnight.
    headless::setTimeOfDay(23, 59, 59);
    headless::setClock(1000);
    t = localTime();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
}

TEST_F(Input, BeepsAreRecordedWithTheirTime) {
    // A clock other than 0 shows that the recorded time is really taken from it.
    headless::setClock(4200);
    Beep(1500, 250);
    ASSERT_EQ(headless::beeps().size(), 1u);
    EXPECT_EQ(headless::beeps()[0].frequency, 1500u);
    EXPECT_EQ(headless::beeps()[0].durationMs, 250u);
    EXPECT_EQ(headless::beeps()[0].atClock, 4200u);
    EXPECT_EQ(headless::clock(), 4200u) << "a beep does not hold the program up";
}

TEST_F(Input, StartUpFailuresAreReportedAndTheProgramEndIsCatchable) {
    headless::reset();
    EXPECT_TRUE(initSprite() && initKeyboard() && initMouse());
    headless::failInit(true, false, false, true);
    EXPECT_FALSE(initSprite());
    EXPECT_FALSE(openScreen(1024, 768, 16, "Korvane"));
    EXPECT_FALSE(headless::screenOpen());
    // Attempts count whether they succeed or fail: initSprite ran once before failInit and once
    // after it, openScreen only once.
    EXPECT_EQ(headless::initAttempts(0), 2);
    EXPECT_EQ(headless::initAttempts(3), 1);
    showMessageBox("Error", "Cannot open the screen: no display (DISPLAY is not set)");
    ASSERT_EQ(headless::messages().size(), 1u);
    EXPECT_EQ(headless::messages()[0].caption, "Error");
    // In the headless backend exitProcess throws ProgramExit instead of ending the process, so the
    // exit code can be checked; FAIL is reached only if it returns.
    try {
        exitProcess(3);
        FAIL() << "exitProcess returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
}

TEST_F(Input, FreeMemoryIsWhatTheTestSays) {
    EXPECT_EQ(freeMemory(), 100000000u);
    headless::setFreeMemory(1200000000ull);
    EXPECT_EQ(freeMemory(), 1200000000ull);
    auto* block = static_cast<unsigned char*>(allocateMemory(1 << 20));
    ASSERT_NE(block, nullptr);
    // Allocated memory has to arrive zeroed. The first, the last and one inner byte are combined
    // with OR, so a single set bit in one of them fails the check.
    EXPECT_EQ(block[0] | block[(1 << 20) - 1] | block[12345], 0);
    releaseMemory(block);
}

TEST_F(Input, NumberedFilesReadWhatIsThere) {
    std::filesystem::create_directories(dir / "tests");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened for reading.
    std::ofstream(path("tests/wac001.epd"), std::ios::binary)
        << "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";\n";
    const std::string name = dir.string() + "/tests\\WAC001.epd";  // as typed, Windows style
    ASSERT_TRUE(openFileForReading(1, name));
    const std::int64_t n = fileLength(1);
    EXPECT_EQ(n, static_cast<std::int64_t>(std::filesystem::file_size(path("tests/wac001.epd"))));
    // Ten bytes more than the file holds, so the read below has to stop at the end of the file and
    // report the shorter count.
    std::vector<char> buffer(static_cast<std::size_t>(n) + 10, '#');
    EXPECT_EQ(readData(1, buffer.data(), buffer.size()), static_cast<std::size_t>(n));
    EXPECT_EQ(std::string(buffer.data(), 6), "2rr3k/");
    EXPECT_EQ(readData(1, buffer.data(), 4), 0u);
    closeFile(1);
    // After closing, the number answers with length 0 and empty reads instead of an error.
    EXPECT_EQ(fileLength(1), 0);
    EXPECT_EQ(readData(1, buffer.data(), 4), 0u);
    EXPECT_FALSE(openFileForReading(2, path("tests/nothing.epd")));
    EXPECT_FALSE(openFileForReading(2, path("tests")));  // a folder is no file
}

}  // namespace
}  // namespace korvane::testing
