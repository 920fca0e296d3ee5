// The board on screen: which piece picture lands where in either orientation, and the
// coordinates. Each piece picture is a small block of its own colour, so the colour found at
// a grid position tells which sprite was drawn there.
#include "ui/board_view.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../support/bmp.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

// A colour per sprite number that stays distinct in the 16-bit buffer.
uint32_t spriteColour(int n) { return uint32_t((200 - 8 * n) << 16 | (40 + 4 * n) << 8 | 8 * n); }

// Fifteen one-colour bitmaps of 8 by 8 pixels take the place of piece pictures 3 to 17. The tests
// probe one pixel at the top left corner of a square: x is 43 + 64 * column, y one of eight row
// tops from 144 to 573. Seen from White, e1 is column 4 of the last row, so (299, 573).
class BoardTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id in the name keeps test processes that run side by side from overwriting
        // or deleting each other's bitmaps.
        dir_ = std::filesystem::temp_directory_path() / ("korvane-board-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        for (int n = 3; n <= 17; ++n) {
            const auto file = dir_ / ("piece" + std::to_string(n) + ".bmp");
            writeSolidBmp(file, 8, 8, spriteColour(n));
            ASSERT_TRUE(loadSprite(n, file.string()));
            // None of the fifteen colours is 0, so no pixel of a picture is left out as
            // transparent.
            setSpriteTransparentColour(n, 0);
        }
        // Clears the back buffer, the one spriteAt reads, so a test starts without any sprite
        // colour in it.
        clearScreen(GreyColour);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The sprite whose colour stands at (x, y) in the back buffer, 0 for none.
    static int spriteAt(int x, int y) {
        // The buffer is stored row by row, ScreenWidth pixels to a row. The expected colours go
        // through toPixel too, since a 16-bit pixel cannot be compared with the 24-bit value.
        const Pixel p = backBuffer()[y * ScreenWidth + x];
        for (int n = 3; n <= 17; ++n)
            if (p == toPixel(spriteColour(n))) return n;
        return 0;
    }

    // Joins eight logged labels into one string: letters from left to right, digits from the
    // bottom up because y falls with i. A label that was not drawn becomes "?", so a gap keeps its
    // place and does not shift the rest.
    static std::string coordinates(bool letters) {
        std::string s;
        for (int i = 0; i < 8; ++i) {
            const TextRecord* r =
                letters ? headless::lastTextAt(65 + 64 * i, 633) : headless::lastTextAt(19, 585 - 61 * i);
            s += r ? r->text : "?";
        }
        return s;
    }

    std::filesystem::path dir_;
};

TEST_F(BoardTest, WhitesViewPutsTheA8RookTopLeftAndTheKingOfE1AtTheBottom) {
    game.EngineColour = BlackToMove;
    presentation.BoardFlipped = 0;
    drawBoard();
    EXPECT_EQ(spriteAt(43, 144), RookBlackSprite);
    EXPECT_EQ(spriteAt(299, 573), KingWhiteSprite);
    EXPECT_EQ(spriteAt(235, 144), QueenBlackSprite);  // d8
    EXPECT_EQ(spriteAt(491, 512), PawnWhiteSprite);   // h2
    EXPECT_EQ(spriteAt(43, 267), 0);                  // a6 is empty
    EXPECT_EQ(coordinates(true), "ABCDEFGH");
    EXPECT_EQ(coordinates(false), "12345678");
    const TextRecord* r = headless::lastTextAt(19, 585);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->face, "Palatino Linotype Fett Kursiv");
    EXPECT_EQ(r->size, 16);
    EXPECT_EQ(r->front, CoordinateColour);
    EXPECT_EQ(r->mode, DrawTransparent);
}

TEST_F(BoardTest, BlacksViewPutsTheH1RookTopLeft) {
    struct Case {
        uint8_t engineColour, flipped;
    };
    // Engine White unflipped, and engine Black flipped: the 8-bit sum is zero in both.
    for (const Case c : {Case{WhiteToMove, 0}, Case{BlackToMove, 0x80}}) {
        game.EngineColour = c.engineColour;
        presentation.BoardFlipped = c.flipped;
        // Log and pixels of the first case have to go, or the second could pass on what the first
        // one drew.
        headless::clearTextLog();
        clearScreen(GreyColour);
        drawBoard();
        EXPECT_EQ(spriteAt(43, 144), RookWhiteSprite);
        EXPECT_EQ(spriteAt(235, 144), KingWhiteSprite);  // e1 seen from Black: fourth column
        EXPECT_EQ(spriteAt(491, 573), RookBlackSprite);  // a8 bottom right
        EXPECT_EQ(coordinates(true), "HGFEDCBA");
        EXPECT_EQ(coordinates(false), "87654321");
    }
}

TEST_F(BoardTest, GridRowsStepBy61WithOneExtraPixelBeforeRows2And5) {
    std::memcpy(presentation.DisplayBoard, &EmptyBoard[0], 120);
    // The display board holds no dark square flags, so they are stripped from the copied template
    // as well.
    for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] &= ~DarkSquareFlag;
    for (int rank = 8; rank >= 1; --rank)
        presentation.DisplayBoard[squareAt(1 + (8 - rank), rank)] = WhiteFlag | Knight;
    game.EngineColour = BlackToMove;
    drawBoard();
    // The tops are 144 + 61 * r, plus one from row 2 on and one more from row 5 on: 144 + 122 + 1
    // = 267 and 144 + 305 + 2 = 451.
    const int rows[8] = {144, 205, 267, 328, 389, 451, 512, 573};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(spriteAt(43 + 64 * r, rows[r]), KnightWhiteSprite) << "row " << r;
        // Without this probe a picture placed a few pixels too high would pass, as it would still
        // cover the pixel tested above.
        EXPECT_EQ(spriteAt(43 + 64 * r, rows[r] - 1), 0) << "row " << r << " starts one pixel higher";
    }
}

TEST_F(BoardTest, PawnsOnTheirLastRankShowThePromotionPictures) {
    std::memcpy(presentation.DisplayBoard, &EmptyBoard[0], 120);
    for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] &= ~DarkSquareFlag;
    presentation.DisplayBoard[E8] = WhiteFlag | MovedFlag | Pawn;
    presentation.DisplayBoard[D1] = BlackFlag | MovedFlag | Pawn;
    // A pawn one step short of the last rank is the counter-check: it must keep its ordinary
    // picture.
    presentation.DisplayBoard[E7] = WhiteFlag | MovedFlag | Pawn;
    game.EngineColour = BlackToMove;
    drawBoard();
    EXPECT_EQ(spriteAt(299, 144), PromotionWhiteSprite);
    EXPECT_EQ(spriteAt(235, 573), PromotionBlackSprite);
    EXPECT_EQ(spriteAt(299, 205), PawnWhiteSprite);
}

TEST_F(BoardTest, RefreshCopiesTheBoardWithoutDarkSquareFlags) {
    core.Board[E2] = 0x00;
    core.Board[E4] = 0x31;  // e2-e4 played
    core.Board[D4] = 0x40 | 0x31;
    game.EngineColour = BlackToMove;
    refreshBoard();
    EXPECT_EQ(presentation.DisplayBoard[E4], 0x31);
    EXPECT_EQ(presentation.DisplayBoard[D4], 0x31);
    EXPECT_EQ(presentation.DisplayBoard[D2], 0x11);  // d2 pawn: 0x51 without its flag
    // Index 30 lies between h8 (28) and a7 (31), in the border of the board that is ten cells
    // wide. The copy must leave the border marker as it is.
    EXPECT_EQ(presentation.DisplayBoard[30], OffBoard);
    EXPECT_EQ(spriteAt(299, 389), PawnWhiteSprite);  // e4
    EXPECT_EQ(spriteAt(299, 512), 0);                // e2 now empty
}

TEST_F(BoardTest, FlipBoardTurnsBothBuffersAndSwapsLabelsAndClocks) {
    game.EngineColour = BlackToMove;
    // Copies the eight characters without the terminating zero.
    std::memcpy(game.EngineClockText, "00:01:07", 8);
    flipBoard();
    EXPECT_EQ(presentation.BoardFlipped, BoardTurned);
    EXPECT_EQ(spriteAt(43, 144), RookWhiteSprite);
    // The same probe now reads the other buffer. Had the turned board been drawn into one buffer
    // alone, the old orientation would come back with the next flip.
    flipBuffers();
    EXPECT_EQ(spriteAt(43, 144), RookWhiteSprite) << "the other buffer shows the same board";
    // The engine has Black here, so its label and clock move to the bottom together with the black
    // pieces.
    EXPECT_EQ(trimmedRight(drawnTwice(BottomLabelField).text), "KORVANE");
    EXPECT_EQ(drawnTwice(TopLabelField).text, "GEGNER ");
    EXPECT_EQ(drawnTwice(BottomClockField).text, "00:01:07");
    EXPECT_EQ(drawnTwice(TopClockField).text, "00:00:00");
    EXPECT_EQ(drawnTwice(BottomLabelField).front, DarkBlueColour);

    flipBoard();
    EXPECT_EQ(presentation.BoardFlipped, 0);
    EXPECT_EQ(trimmedRight(drawnTwice(TopLabelField).text), "KORVANE");
    EXPECT_EQ(drawnTwice(TopClockField).text, "00:01:07");
}

}  // namespace
}  // namespace korvane::testing
