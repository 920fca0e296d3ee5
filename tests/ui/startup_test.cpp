// The start-up sequence on the headless backend, run in a folder of its own: the first
// screen, the table size shown for the free memory, the missing-file notice and the failure
// of the display.
#include "ui/startup.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "search/ttable.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

// Checks what startUp() leaves behind by reading the headless screen, the message list and the
// program's global state after it returns or throws. SetUp moves the process into an empty folder,
// so a test decides which files start-up finds by writing them there before it calls runStartUp().
// That helper turns the two ways out of start-up into one number, which the tests check before
// they rely on the screen or the globals. Working directory, headless backend and hash table are
// shared by the whole process, so TearDown gives back the folder and the table, and tests that
// loop reset the backend on each pass.
class StartUpTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        headless::reset();  // start-up opens the screen itself
        old_ = std::filesystem::current_path();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("korvane-start-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        // 85 * 1,048,576 bytes, an amount for which the tests below expect the 64 MB table.
        headless::setFreeMemory(89'128'960);
    }
    void TearDown() override {
        releaseTable();
        // Leave the folder before deleting it, since it is still the working directory here.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Runs start-up; the exit code when it ended the program, -1 when it handed over.
    static int runStartUp() {
        try {
            startUp();
        } catch (const ProgramExit& e) {
            return e.code;
        }
        return -1;
    }
    std::filesystem::path old_, dir_;
};

TEST_F(StartUpTest, FirstScreenWithoutAnyFileShowsTheTextsOnGrey) {
    ASSERT_EQ(runStartUp(), -1);
    EXPECT_TRUE(headless::screenOpen());
    EXPECT_EQ(headless::screenTitle(), "Korvane");

    const TextRecord program = drawnTwice(TopLabelField);
    EXPECT_EQ(program.text, "KORVANE");
    EXPECT_EQ(program.face, "Arial Fett");
    EXPECT_EQ(program.size, 12);
    EXPECT_EQ(program.front, DarkBlueColour);
    EXPECT_EQ(program.mode, DrawTransparent);
    EXPECT_EQ(drawnTwice(BottomLabelField).text, "GEGNER ");

    expectHeaderLine(DrawTransparent);

    // Row and expected text; the column is OptionX for all of them. In the last text the escape
    // \xFC ends before the "r", which is no hex digit, so it stays one byte.
    const std::pair<int, const char*> options[] = {
        {InfoOptionY, "Info: Ein"},
        {SoundOptionY, "Sound: Aus"},
        {NullMoveOptionY, "Nullmove: Ein"},
        {TimeControlY, "Bedenkzeit: 10s / Zug"},
        {HashSizeY, "64 MB f\xFCr Hashtabellen"},
    };
    for (const auto& [y, text] : options) {
        const TextRecord r = drawnTwice(OptionX, y);
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.face, "Arial Fett");
        EXPECT_EQ(r.size, 10);
        EXPECT_EQ(r.front, BlackColour);
    }

    // No "zufzahl.txt": the notice in both buffers (one alone would blink), and the built-in
    // numbers.
    ASSERT_EQ(textsAt(10, 705).size(), 2u);
    const TextRecord notice = drawnTwice(10, 705);
    EXPECT_EQ(notice.text, "Hallo!");
    EXPECT_EQ(notice.front, 0x800000u);
    EXPECT_EQ(notice.mode, DrawTransparent);
    EXPECT_EQ(core.RandomTable[0], 81u);

    // Grey where the board picture would be and beside it, in both buffers.
    for (const Pixel* b : {visibleBuffer(), backBuffer()}) {
        // Pixels are addressed as row * ScreenWidth + column, so this is column 300 of row 300.
        EXPECT_EQ(b[300 * ScreenWidth + 300], toPixel(GreyColour));
        EXPECT_EQ(b[700 * ScreenWidth + 900], toPixel(GreyColour));
    }
}

TEST_F(StartUpTest, StartValuesOfThePositionAndTheGame) {
    ASSERT_EQ(runStartUp(), -1);
    EXPECT_EQ(game.HumanTurn, HumanToPlay);
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(core.SideToMove, WhiteToMove);
    EXPECT_EQ(core.Board[E1], 0x56);
    // The same piece as in core.Board, without the dark-square flag: 0x56 and 0x16 differ in bit
    // 0x40 alone.
    EXPECT_EQ(presentation.DisplayBoard[E1], 0x16);
    EXPECT_EQ(presentation.DisplayBoard[29], OffBoard);
    EXPECT_EQ(game.TimeMode, TimePerMove);
    EXPECT_EQ(game.MoveTimeHard, 10);
    EXPECT_EQ(game.MoveTimeSoft, 10);
    EXPECT_EQ(bytesAt(reinterpret_cast<const uint8_t*>(game.HumanClockText), 8), "00:00:00");
    EXPECT_EQ(panelLine(0), std::string(38, ' '));
    // computePositionKey() overwrites core.PositionKey, so the key start-up left is copied first
    // and then compared with the one computed afresh.
    const KeyPair key = core.PositionKey;
    computePositionKey();
    EXPECT_EQ(key, core.PositionKey);
    EXPECT_EQ(core.WhiteMaterial[0], 4077);
}

TEST_F(StartUpTest, TableSizeFollowsTheFreeMemory) {
    // The first two rows sit on either side of a limit: 1,200,000,000 bytes still get 1024 MB, one
    // byte less gets 512 MB.
    const std::pair<uint64_t, const char*> tiers[] = {
        {1'200'000'000, "1024 MB f\xFCr Hashtabellen"},
        {1'199'999'999, "512 MB f\xFCr Hashtabellen"},
        {89'128'960, "64 MB f\xFCr Hashtabellen"},
    };
    for (const auto& [bytes, text] : tiers) {
        headless::reset();
        headless::setFreeMemory(bytes);
        ASSERT_EQ(runStartUp(), -1);
        EXPECT_EQ(drawnTwice(OptionX, HashSizeY).text, text);
        EXPECT_EQ(uint64_t(table.TTEnd - table.TTBase), 2ull * table.TTHalfSize);
        // Works as a bit mask when the half size is a power of two: a half of 65,536 gives 65,536
        // / 8 - 1 = 8,191, all low bits set.
        EXPECT_EQ(table.TTIndexMask, table.TTHalfSize / 8 - 1);
        releaseTable();
    }
}

TEST_F(StartUpTest, RandomNumbersComeFromTheFileWhenItIsThere) {
    {
        // The inner block closes the stream, so the numbers are on disk before start-up reads
        // them.
        std::ofstream out("zufzahl.txt", std::ios::binary);
        for (uint32_t i = 0; i < 3168; ++i) {
            const uint32_t v = 0x01020304u * (i + 1);
            // Lowest byte first whatever the host's byte order: the first number, 0x01020304, is
            // written as 04 03 02 01.
            const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
            out.write(b, 4);
        }
    }
    ASSERT_EQ(runStartUp(), -1);
    EXPECT_EQ(core.RandomTable[0], 0x01020304u);
    // The last of the 3168 numbers, so a read that stops short shows up. The product wraps at 32
    // bits here just as it did while writing.
    EXPECT_EQ(core.RandomTable[3167], 0x01020304u * 3168);
    EXPECT_TRUE(textsAt(10, 705).empty());
}

TEST_F(StartUpTest, PiecePicturesOfTheFolderStandOnTheFirstScreen) {
    // A 2 x 2 picture in a colour of its own for the black rook.
    {
        const uint8_t bmp[] = {'B',  'M',  70,   0,    0, 0, 0,    0,    0,    0,    54,   0,    0,    0,
                               40,   0,    0,    0,    2, 0, 0,    0,    2,    0,    0,    0,    1,    0,
                               24,   0,    0,    0,    0, 0, 16,   0,    0,    0,    0,    0,    0,    0,
                               0,    0,    0,    0,    0, 0, 0,    0,    0,    0,    0,    0,    0x20, 0xC0,
                               0x40, 0x20, 0xC0, 0x40, 0, 0, 0x20, 0xC0, 0x40, 0x20, 0xC0, 0x40, 0,    0};
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before start-up looks for it.
        std::ofstream("RookS.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    }
    ASSERT_EQ(runStartUp(), -1);
    for (const Pixel* b : {visibleBuffer(), backBuffer()}) {
        EXPECT_EQ(b[144 * ScreenWidth + 43], toPixel(0x20C040)) << "a8";
        // Squares are 64 pixels apart, so h8 lies 7 * 64 = 448 to the right of a8: 43 + 448 = 491.
        // b8 below is 43 + 64 = 107.
        EXPECT_EQ(b[144 * ScreenWidth + 491], toPixel(0x20C040)) << "h8";
        EXPECT_EQ(b[144 * ScreenWidth + 107], toPixel(GreyColour)) << "b8: no knight picture";
    }
}

TEST_F(StartUpTest, DisplayFailureShowsTheMessageAndEndsWithAnError) {
    struct Case {
        bool sprite, keyboard, mouse, screen;
        int keyboardTries, mouseTries;
        const char* text;
    };
    // What failed, and why in the platform's words.
    const Case cases[] = {
        {true, false, false, false, 0, 0, "Cannot open the screen: the test made it fail"},
        {false, true, false, false, 1, 0, "Cannot read the keyboard and the mouse"},
        {false, false, true, false, 1, 1, "Cannot read the keyboard and the mouse"},
        {false, false, false, true, 1, 1, "Cannot open the screen: the test made it fail"},
    };
    for (const Case& c : cases) {
        headless::reset();
        headless::setFreeMemory(89'128'960);
        headless::failInit(c.sprite, c.keyboard, c.mouse, c.screen);
        // Must be above zero: -1 would mean that start-up handed over in spite of the failure.
        EXPECT_GT(runStartUp(), 0);
        // Ends the test here if no message was shown, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(headless::messages().empty());
        EXPECT_EQ(headless::messages().back().caption, "Error");
        EXPECT_EQ(headless::messages().back().text, c.text);
        EXPECT_EQ(headless::initAttempts(1), c.keyboardTries);
        EXPECT_EQ(headless::initAttempts(2), c.mouseTries);
        releaseTable();
    }
}

}  // namespace
}  // namespace korvane::testing
