// The run folder's files as a whole: formats, sizes that fit the screen places, the key
// numbers, the shipped test positions, and that the tool always writes the same bytes.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "picture_reader.h"
#include "screen.h"

namespace picture_test {
namespace {

namespace fs = std::filesystem;

Picture load(const std::string& name) {
    return name.ends_with(".jpg") ? readJpeg(runFile(name)) : readBmp(runFile(name));
}

TEST(PictureFiles, EachIsAReadableJpegOrPlainBmpThatFitsOnTheScreenWhereItIsDrawn) {
    for (const Place& place : Places) {
        SCOPED_TRACE(place.file);
        Picture p;
        ASSERT_NO_THROW(p = load(place.file));
        EXPECT_GT(p.width, 0);
        EXPECT_LE(place.x + p.width, 1024);
        EXPECT_LE(place.y + p.height, 768);
    }
}

struct Size {
    const char* file;
    int width, height;
};

TEST(PictureFiles, FixedSizes) {
    // The splash fills the screen, pieces and promotion pictures fill a square, the pointers
    // fit the areas the program saves under them.
    const Size sizes[] = {{"Back.jpg", 1024, 768}, {"KingW.bmp", 64, 61},       {"KingS.bmp", 64, 61},
                          {"QueenW.bmp", 64, 61},  {"QueenS.bmp", 64, 61},      {"RookW.bmp", 64, 61},
                          {"RookS.bmp", 64, 61},   {"BishopW.bmp", 64, 61},     {"BishopS.bmp", 64, 61},
                          {"KnightW.bmp", 64, 61}, {"KnightS.bmp", 64, 61},     {"PawnW.bmp", 64, 61},
                          {"PawnS.bmp", 64, 61},   {"Umwandlungw.bmp", 64, 61}, {"Umwandlungs.bmp", 64, 61},
                          {"Cursor.bmp", 64, 55},  {"CursorM.bmp", 20, 32}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.file);
        const Picture p = load(s.file);
        EXPECT_EQ(p.width, s.width);
        EXPECT_EQ(p.height, s.height);
    }
}

TEST(PictureFiles, AreasCoverWhatTheProgramDrawsOverThem) {
    // Board at (10, 109): the squares up to x 554 and the letters written at y 633 (about 21
    // pixels high), but clear of the player labels at x 600 and of the information area that
    // the set-up background blanks from y 660.
    const Picture board = load("Board.jpg");
    EXPECT_GE(10 + board.width, 555);
    EXPECT_LE(10 + board.width, 600);
    EXPECT_GE(109 + board.height, 655);
    EXPECT_LE(109 + board.height, 660);

    // Menu at (10, 0): every place the menu pointer can reach (x 20..1000, y 17..94), above the
    // board. Its background picture paints over exactly the same area.
    const Picture menu = load("Menue.bmp"), menuBack = load("Menueback.bmp");
    EXPECT_GE(10 + menu.width, 1001);
    // To the screen's right edge: the time of day at (940, 0) must not show beside it.
    EXPECT_EQ(10 + menu.width, 1024);
    EXPECT_GE(menu.height, 95);
    EXPECT_LE(menu.height, 109);
    EXPECT_EQ(menuBack.width, menu.width);
    EXPECT_EQ(menuBack.height, menu.height);

    // Palette at (40, 665): the pointer's range x 45..520, y 666..695.
    const Picture palette = load("Stellein.bmp");
    EXPECT_GE(40 + palette.width, 521);
    EXPECT_GE(665 + palette.height, 696);

    // Set-up background at (0, 660): it also blanks the move list (from y 665) and the search
    // line with its separator to x 1020, but must stop above the status line at y 750.
    const Picture back = load("Stback.bmp");
    EXPECT_GE(back.width, 1021);
    EXPECT_GE(660 + back.height, 745);
    EXPECT_LE(660 + back.height, 750);
}

TEST(PictureFiles, BackgroundsAreTheScreenGrey) {
    for (const char* name : {"Menueback.bmp", "Stback.bmp"}) {
        SCOPED_TRACE(name);
        const Picture p = load(name);
        for (Rgb c : p.pixels) ASSERT_EQ(c, (Rgb{0xBF, 0xBF, 0xBF}));
    }
}

TEST(KeyNumbers, AreFullDistinct32BitNumbers) {
    const std::string bytes = readBytes(runFile("zufzahl.txt"));
    ASSERT_EQ(bytes.size(), 12672u);
    std::set<uint32_t> seen;
    int highBitSet = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t n = 0;
        for (int k = 3; k >= 0; --k) n = (n << 8) | static_cast<uint8_t>(bytes[i + k]);  // little-endian
        EXPECT_NE(n, 0u) << "entry " << i / 4;
        seen.insert(n);
        highBitSet += n >> 31;
    }
    EXPECT_EQ(seen.size(), 3168u);
    // All 32 bits carry randomness: about half the numbers have the top bit.
    EXPECT_GT(highBitSet, 1400);
    EXPECT_LT(highBitSet, 1770);
}

// The placement, side and a quoted id: what the program's reader takes from the first line.
void checkPosition(const std::string& text) {
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one position per file";
    const size_t blank = text.find(' ');
    ASSERT_NE(blank, std::string::npos);
    const std::string placement = text.substr(0, blank);
    int ranks = 1, squares = 0, whiteKings = 0, blackKings = 0;
    for (char c : placement) {
        if (c == '/') {
            EXPECT_EQ(squares, 8) << "rank " << ranks;
            ++ranks, squares = 0;
        } else if (c >= '1' && c <= '8') {
            squares += c - '0';
        } else {
            ASSERT_NE(std::string("pnbrqkPNBRQK").find(c), std::string::npos) << c;
            ++squares;
            whiteKings += c == 'K', blackKings += c == 'k';
        }
    }
    EXPECT_EQ(ranks, 8);
    EXPECT_EQ(squares, 8);
    EXPECT_EQ(whiteKings, 1);
    EXPECT_EQ(blackKings, 1);
    ASSERT_GT(text.size(), blank + 2);
    EXPECT_TRUE(text[blank + 1] == 'w' || text[blank + 1] == 'b');
    EXPECT_EQ(text[blank + 2], ' ');
    const size_t open = text.find('"'), close = text.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << "a double-quoted id";
    EXPECT_GT(close, open + 1);
    EXPECT_NE(text.find("id \""), std::string::npos);
}

TEST(TestPositions, AreShippedUnderSimpleNamesOnePositionEach) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(KORVANE_POSITIONS_DIR)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++count;
        // Typed by the user on the built-in keyboard table: lower-case letters and digits.
        const std::string stem = entry.path().stem().string();
        EXPECT_EQ(entry.path().extension(), ".epd");
        EXPECT_TRUE(std::all_of(stem.begin(), stem.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }));
        const std::string text = readBytes(entry.path().string());
        checkPosition(text);
        EXPECT_EQ(readBytes(runFile("tests/" + name)), text) << "copied into the run folder";
    }
    EXPECT_GE(count, 5);
}

TEST(MakePictures, TwoRunsWriteTheSameBytes) {
    const fs::path dir = fs::temp_directory_path() / ("korvane-pictures-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string("\"") + MAKE_PICTURES_BINARY + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(readBytes(entry.path().string()), readBytes(runFile(entry.path().filename().string())));
        ++compared;
    }
    fs::remove_all(dir);
    EXPECT_EQ(compared, 23);  // 2 JPEG, 20 BMP, zufzahl.txt
}

TEST(MakePictures, WindowsIconHoldsTheDesktopIconAsItsOneImage) {
    const fs::path dir = fs::temp_directory_path() / ("korvane-icons-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string png = (dir / "korvane.png").string(), ico = (dir / "korvane.ico").string();
    const std::string command =
        std::string("\"") + MAKE_PICTURES_BINARY + "\" \"" + dir.string() + "\" \"" + png + "\" \"" + ico + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string image = readBytes(png), icon = readBytes(ico);
    fs::remove_all(dir);
    ASSERT_EQ(image.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    ASSERT_EQ(icon.size(), 22 + image.size());
    const auto byte = [&icon](size_t at) { return unsigned(static_cast<unsigned char>(icon[at])); };
    const auto word = [&byte](size_t at) { return byte(at) | byte(at + 1) << 8; };
    const auto dword = [&word](size_t at) { return word(at) | word(at + 2) << 16; };
    EXPECT_EQ(word(0), 0u);
    EXPECT_EQ(word(2), 1u);  // an icon
    EXPECT_EQ(word(4), 1u);  // one image
    EXPECT_EQ(byte(6), 128u);
    EXPECT_EQ(byte(7), 128u);
    EXPECT_EQ(word(10), 1u);
    EXPECT_EQ(word(12), 32u);
    EXPECT_EQ(dword(14), image.size());
    EXPECT_EQ(dword(18), 22u);
    EXPECT_EQ(icon.substr(22), image);
}

TEST(MakePictures, RefusesAMissingOutputFolder) {
    const std::string command = std::string("\"") + MAKE_PICTURES_BINARY + "\" /nonexistent/korvane 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace picture_test
