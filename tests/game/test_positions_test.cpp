// Test positions: the parser of the first EPD line, the name typed at the prompt and confined
// to "tests", a file that is missing or no position, and a seeded random run of the parser.
#include "game/test_positions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "engine/perft.h"
#include "menu_fixture.h"

namespace korvane::testing {
namespace {

const std::string StartPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

ParsedPosition parse(const std::string& text) {
    // A heap copy of exactly the text's length, so that reading past it is caught.
    std::unique_ptr<uint8_t[]> data(new uint8_t[text.size()]);
    std::memcpy(data.get(), text.data(), text.size());
    return parseTestPosition(data.get(), text.size());
}

std::string idOf(const ParsedPosition& p) {
    return std::string(reinterpret_cast<const char*>(p.id), size_t(p.idLength));
}

bool onlyBoardBytes(const ParsedPosition& p) {
    for (int s = 0; s < 120; ++s)
        if (!isPlayingSquare(s) && p.Board[s] != EmptyBoard[s]) return false;
    return true;
}

TEST(TestPositionParser, StartPositionSideToMoveAndId) {
    const ParsedPosition w = parse(StartPlacement + " w - - id \"abc\";\n");
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(w.whiteToMove);
    for (int s = A8; s <= H1; ++s) EXPECT_EQ(w.Board[s], StartBoard[s] & ~MovedFlag) << s;
    EXPECT_EQ(w.finalSquare, 99);
    EXPECT_EQ(idOf(w), "abc");

    const ParsedPosition b = parse(StartPlacement + " b KQkq - bm e4; id \"WAC.001\";");
    ASSERT_TRUE(b.ok);
    EXPECT_FALSE(b.whiteToMove);
    EXPECT_EQ(idOf(b), "WAC.001");
}

TEST(TestPositionParser, PlacementCases) {
    const ParsedPosition empty = parse("8/8/8/8/8/8/8/8 w - -");
    ASSERT_TRUE(empty.ok);
    for (int s = 0; s < 120; ++s) EXPECT_EQ(empty.Board[s], EmptyBoard[s]) << s;
    EXPECT_EQ(idOf(empty), "");

    // 9 is no digit of the notation: a white king, as any other unknown letter.
    const ParsedPosition nine = parse("9/8/8/8/8/8/8/8 b - -");
    ASSERT_TRUE(nine.ok);
    EXPECT_EQ(nine.Board[A8], 0x16 | (EmptyBoard[A8] & DarkSquareFlag));
    const ParsedPosition letter = parse("8/8/8/8/8/8/8/x7 b - -");
    EXPECT_EQ(letter.Board[A1], 0x16 | (EmptyBoard[A1] & DarkSquareFlag));

    // A rank of more than eight squares runs onto the border and beyond: those are ignored.
    const ParsedPosition wide = parse("qqqqqqqqqqqq/8/8/8/8/8/8/8/8/8/8/8/8/8/KKKKKKKKKKKKKKKKKKKKKK w - -");
    ASSERT_TRUE(wide.ok);
    EXPECT_TRUE(onlyBoardBytes(wide));
    for (int s = A8; s <= H8; ++s) EXPECT_EQ(wide.Board[s] & ColourAndType, BlackFlag | Queen) << s;
}

TEST(TestPositionParser, TheFirstLineOnlyAndNothingPastTheData) {
    EXPECT_FALSE(parse("").ok);
    EXPECT_FALSE(parse(StartPlacement).ok);        // no blank: no side to move
    EXPECT_FALSE(parse(StartPlacement + " ").ok);  // blank, then the end of the data
    EXPECT_FALSE(parse(StartPlacement + "\n w - - id \"x\";").ok);
    EXPECT_FALSE(parse(StartPlacement + " \r\nw").ok);

    // The id is searched on the first line only, and ends at its end without a closing quote.
    EXPECT_EQ(idOf(parse(StartPlacement + " w - - id;\n\"second line\"")), "");
    EXPECT_EQ(idOf(parse(StartPlacement + " w - - id \"open to the end\r\nmore\"")), "open to the end");
    EXPECT_EQ(idOf(parse(StartPlacement + " w")), "");

    // The id text holds 255 bytes.
    const ParsedPosition longId = parse(StartPlacement + " w - - id \"" + std::string(400, 'x') + "\";");
    EXPECT_EQ(longId.idLength, IdTextSize);
}

// Random lines over the notation's alphabet and any byte: no read outside the data (the
// sanitizer build checks), no piece outside a8..h1, the id within its room.
TEST(TestPositionParser, RandomLines) {
    std::mt19937 random(181226);
    const std::string alphabet = "pnbrqkPNBRQK12345678/ /w-\"\n9x\t";
    for (int n = 0; n < 100'000; ++n) {
        const size_t length = random() % 120;
        std::string text(length, ' ');
        for (char& c : text) c = random() % 4 ? alphabet[random() % alphabet.size()] : char(random() % 256);
        const ParsedPosition p = parse(text);
        ASSERT_TRUE(onlyBoardBytes(p)) << text;
        ASSERT_LE(p.idLength, IdTextSize);
        ASSERT_LE(size_t(p.idLength), length);
    }
}

TEST(TestPositionName, OnlyPlainNamesInsideTheFolder) {
    EXPECT_TRUE(isPlainTestName("wac001"));
    EXPECT_TRUE(isPlainTestName("mein Test.v2"));
    EXPECT_FALSE(isPlainTestName("../secret"));
    EXPECT_FALSE(isPlainTestName(".."));
    EXPECT_FALSE(isPlainTestName("."));
    EXPECT_TRUE(isPlainTestName("a..b")) << "dots inside a name lead nowhere";
    EXPECT_TRUE(isPlainTestName("...")) << "one file in tests: \"....epd\"";
    EXPECT_TRUE(isPlainTestName("v1.."));
    EXPECT_FALSE(isPlainTestName("a/b"));
    EXPECT_FALSE(isPlainTestName("sub\\wac001"));
    EXPECT_FALSE(isPlainTestName("/etc/passwd"));
}

class LoadTestPositionTest : public GameUnitTest {
protected:
    void SetUp() override {
        GameUnitTest::SetUp();
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("korvane-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "tests");
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    void writeTest(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "tests" / (name + ".epd"), std::ios::binary) << text;
    }
    // Types the name and Return; the load's answer.
    static bool load(const std::string& name) {
        queueTyping(name);
        headless::queueKeys({28});
        headless::queueKeys({});
        return loadTestPosition();
    }
    void expectUnchanged() {
        for (int s = 0; s < 120; ++s) EXPECT_EQ(core.Board[s], StartBoard[s]) << s;
        EXPECT_EQ(game.EngineColour, EnginePlaysBlack);
        EXPECT_EQ(game.HumanTurn, HumanToPlay);
        EXPECT_EQ(game.TimeMode, TimePerMove);
        EXPECT_EQ(presentation.BoardFlipped, 0);
        EXPECT_EQ(game.CustomStart, StandardStart);
        const TextRecord hallo = drawnTwice(10, 705);
        EXPECT_EQ(hallo.text, "Hallo!");
        EXPECT_EQ(hallo.mode, DrawTransparent);
        EXPECT_EQ(hallo.front, NoticeColour);
    }
    std::filesystem::path old_, dir_;
};

TEST_F(LoadTestPositionTest, StartPositionWithWhiteToMove) {
    const std::string line = StartPlacement + " w - - id \"abc\";\n";
    writeTest("abc", line);
    ASSERT_TRUE(load("abc"));
    EXPECT_EQ(drawnTwice(350, 80).text, "Bitte Namen der Teststellung eingeben [RETURN]:");
    EXPECT_EQ(textsAt(680, 80).back().text, "abc");
    for (int s = A8; s <= H1; ++s) EXPECT_EQ(core.Board[s], StartBoard[s] & ~MovedFlag) << s;
    EXPECT_EQ(core.SideToMove, WhiteToMove);
    EXPECT_EQ(game.EngineColour, EnginePlaysWhite);
    EXPECT_EQ(game.HumanTurn, EngineToPlay);
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(presentation.BoardFlipped, BoardTurned);
    EXPECT_EQ(game.CustomStart, CustomPosition);
    EXPECT_EQ(game.TimeMode, TimeAnalysis);
    EXPECT_EQ(core.WhiteCastled, 99);
    EXPECT_EQ(drawnTwice(TimeControlField).text, "Analyse       ");
    // The engine plays White, drawn at the bottom: its label in the BottomLabelField.
    EXPECT_EQ(drawnTwice(BottomLabelField).text, "KORVANE");
    EXPECT_TRUE(testPositions.TestName.empty());

    showTestId();
    // The id and blanks for the file's length, and one more.
    const std::string expected = "abc" + std::string(line.size() + 1 - 3, ' ');
    const TextRecord id = drawnTwice(10, 35);
    EXPECT_EQ(id.text, expected);
    EXPECT_EQ(id.face, "Arial");
    EXPECT_EQ(id.size, 10);
    for (size_t i = 0; i < line.size(); ++i) ASSERT_EQ(presentation.TextWorkBuffer[i], 0) << i;
}

TEST_F(LoadTestPositionTest, BlackToMoveIsSeenFromBlacksSide) {
    writeTest("abc", StartPlacement + " b - - id \"abc\";\n");
    ASSERT_TRUE(load("abc"));
    EXPECT_EQ(core.SideToMove, BlackToMove);
    EXPECT_EQ(game.EngineColour, EnginePlaysBlack);
    EXPECT_EQ(game.GamePly, 1);
    EXPECT_EQ(game.HumanTurn, EngineToPlay);
    // EngineColour + BoardFlipped is 0 (8-bit): Black at the bottom.
    EXPECT_EQ(uint8_t(game.EngineColour + presentation.BoardFlipped), 0);
}

// The castling and en-passant fields are not read: a king and rook on their start squares may
// castle though the field says "-", and the field's en-passant square gives no capture.
TEST_F(LoadTestPositionTest, CastlingAndEnPassantFieldsAreNotRead) {
    writeTest("fields", "4k3/8/8/3pP3/8/8/8/R3K3 w - d6 id \"fields\";\n");
    ASSERT_TRUE(load("fields"));
    recomputePositionState();  // as the game's start from the board does
    std::vector<std::string> moves;
    for (const auto& [m, count] : perftDivide(1)) moves.push_back(moveToUci(m, Colour::White));
    EXPECT_NE(std::find(moves.begin(), moves.end(), "e1c1"), moves.end());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "e5d6"), moves.end());
    EXPECT_NE(std::find(moves.begin(), moves.end(), "e5e6"), moves.end());
}

TEST_F(LoadTestPositionTest, TypingIsEditedOnTheWay) {
    writeTest("wac001", "8/8/8/8/8/8/8/8 w - -\n");
    // "wax", Backspace, "c001": the Backspace also wipes the name off in both buffers.
    queueTyping("wax");
    headless::queueKeys({KeyBackspace});
    headless::queueKeys({});
    queueTyping("c001");
    headless::queueKeys({28});
    headless::clearSpriteLog();
    ASSERT_TRUE(loadTestPosition());
    EXPECT_EQ(textsAt(680, 80).back().text, "wac001");
    EXPECT_EQ(spriteBuffers(MenuSprite, MenuStripX, MenuStripY), 3);
}

TEST_F(LoadTestPositionTest, MissingNamesNamesWithAPathAndFilesThatAreNoPosition) {
    writeTest("noposition", "hello\n");
    writeTest("empty", "");
    std::ofstream(dir_ / "outside.epd") << StartPlacement << " w - - id \"outside\";\n";
    std::filesystem::create_directories(dir_ / "tests" / "sub");
    writeTest("sub/inner", StartPlacement + " w - -\n");
    for (const char* name : {"nothere", "../outside", "sub/inner", "noposition", "empty", "sub"}) {
        SCOPED_TRACE(name);
        headless::clearTextLog();
        EXPECT_FALSE(load(name));
        expectUnchanged();
    }
}

TEST_F(LoadTestPositionTest, ThroughTheMenu) {
    writeTest("wac001", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; dm 2; id \"WAC.001\";\n");
    queueTyping("wac001");
    headless::queueKeys({28});
    EXPECT_EQ(runMenuOn({{340, 20, headless::LeftButton}}), MenuTestPosition);
    EXPECT_EQ(core.Board[H8], 0x86 | (EmptyBoard[H8] & DarkSquareFlag));

    headless::queueKeys({});
    queueTyping("nothere");
    headless::queueKeys({28});
    EXPECT_EQ(runMenuOn({{340, 20, headless::LeftButton}}), MenuReturn);
    EXPECT_EQ(core.Board[H8], 0x86 | (EmptyBoard[H8] & DarkSquareFlag));
}

}  // namespace
}  // namespace korvane::testing
