// The information panel: score, mate announcement, digits, nodes and seconds, the move list
// and the principal variation, and the driver's root displays.
#include "ui/info_panel.h"

#include "platform/platform.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

using InfoPanelTest = UiTest;

// Width in pixels of a text in the given face and size. textWidth measures with the font selected
// at that moment, so the font is set first, between startDrawing and stopDrawing.
int textWidthIn(const char* face, int size, const std::string& text) {
    startDrawing();
    setDrawingFont(loadFont(1, face, size));
    const int w = textWidth(text);
    stopDrawing();
    return w;
}

// Scores are stored around 0x8000 and shown in hundredths: 0x8000 + 150 becomes +001.50 and 0x8000
// - 35 becomes -000.35.
TEST_F(InfoPanelTest, ScoreShowsSignDigitsAndColour) {
    struct Case {
        Score score;
        const char* text;
        uint32_t colour;
    };
    // Zero gets a blank in place of the sign and stays black; red is for scores below 0x8000. The
    // last row is 0xFFFF, the top of the 16-bit range.
    const Case cases[] = {
        {0x8000 + 150, "+001.50      ", BlackColour},
        {0x8000 - 35, "-000.35      ", RedColour},
        {0x8000, " 000.00      ", BlackColour},
        {0x8000 + 32767, "+327.67      ", BlackColour},
    };
    for (const Case& c : cases) {
        drawScore(c.score);
        const TextRecord r = drawnTwice(ScoreField);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.front, c.colour) << c.text;
        EXPECT_EQ(r.face, "Arial Fett");
        EXPECT_EQ(r.size, 12);
        EXPECT_EQ(r.mode, DrawOpaque);
        EXPECT_EQ(r.back, GreyColour);
    }
}

// One score after the other, as searches show them: the announcement is drawn on the
// engine's turn, and once on screen it follows the score on either turn or is blanked.
TEST_F(InfoPanelTest, TheMateAnnouncementFollowsTheScoresOfTheSearch) {
    // The rows form one sequence, because whether a text is drawn, kept or blanked depends on what
    // the rows before left on screen. Moving or inserting a row can change what later rows must
    // expect.
    struct Case {
        // In the rows with a mate score on the engine's turn, engineIdle holds the same distance n
        // that the score encodes.
        uint8_t engineIdle, humanTurn;
        // A mate in n is 0xF532 - 2 * n on the engine's turn and 0x0ACF + 2 * n on the human's. On
        // the engine's turn the move about to be played is counted off, so n = 3 reads "Matt in
        // 2"; on the human's turn n = 1 reads "Matt in 1".
        Score score;
        // On the human's turn an ordinary score removes the text only if the search was deep
        // enough: "Matt in 2" stands at depth 1, "Matt in 1" goes at depth 3. On the engine's turn
        // "Matt in 8" already goes at depth 2.
        int depth;
        const char* shown;  // the announcement; "" blanked; nullptr nothing drawn
    };
    const Case cases[] = {
        {3, 0x80, 0x0ACF + 2 * 2, 9, nullptr},       // the human is to move: nothing is announced
        {3, 0, 0xF532 - 2 * 3, 5, "Matt in 2"},      // mate in 3 found: two more moves after this one
        {3, 0x80, 0x8000 + 40, 1, nullptr},          // too shallow a search to see it: it stands
        {3, 0x80, 0x0ACF + 2 * 2, 4, nullptr},       // the human's search sees it too
        {3, 0x80, 0x0ACF + 2 * 1, 5, "Matt in 1"},   // a shorter mate after the human's reply
        {3, 0x80, 0x8000 + 40, 3, ""},               // deep enough, and the line mates no longer
        {3, 0x80, 0x0ACF + 2 * 1, 5, nullptr},       // the human's turn brings none back
        {12, 0, 0xF532 - 2 * 12, 9, "Matt in 11"},   //
        {12, 0, 0xF532 - 2 * 12, 10, "Matt in 11"},  // the engine's turn draws it at every score
        {1, 0, 0xF532 - 2 * 1, 1, ""},               // mate in 1 is played at once: nothing to announce
        {0, 0, 0x8000, 1, nullptr},                  //
        {9, 0, 0xF532 - 2 * 9, 9, "Matt in 8"},      //
        {0, 0, 0x8000 + 30, 2, ""},                  // the engine's search lost the mate
        {0xFF, 0, 0xF530, 1, nullptr},               // the game is over: no mate distance to announce
    };
    for (const Case& c : cases) {
        // Empties the log so that textsAt and drawnTwice see this row's drawing alone. The
        // announcement on screen is left as it is, since the next row builds on it.
        headless::clearTextLog();
        game.EngineIdle = c.engineIdle;
        game.HumanTurn = c.humanTurn;
        search.Depth[0] = int16_t(c.depth);
        drawScore(c.score);
        // The row number is worked out from the address of c, so c has to stay a reference; a copy
        // would not lie inside the array.
        const std::string where = std::to_string(&c - cases);
        if (!c.shown) {
            EXPECT_TRUE(textsAt(StatusField).empty()) << where;
            continue;
        }
        const TextRecord r = drawnTwice(StatusField);
        EXPECT_EQ(trimmedRight(r.text), c.shown) << where;
        if (*c.shown) {
            EXPECT_EQ(r.text.substr(0, std::strlen(c.shown) + 3), std::string(c.shown) + "   ");
        }
        EXPECT_EQ(r.front, BlackColour);
        EXPECT_EQ(r.face, "Arial Fett");
    }
}

// A shorter announcement covers the whole of the longer one before it, the blanking the last.
TEST_F(InfoPanelTest, AReplacedAnnouncementLeavesNothingOfTheOlderOne) {
    game.HumanTurn = EngineToPlay;
    game.EngineIdle = 12;
    drawScore(0xF532 - 2 * 12);
    // Widths are compared in pixels, not characters, because the letters of Arial differ in width.
    const int wide = textWidthIn("Arial Fett", 12, drawnTwice(StatusField).text);
    game.EngineIdle = 3;
    drawScore(0xF532 - 2 * 3);
    // "Matt in 2" is shorter than "Matt in 11", so trailing blanks must make up the difference for
    // the opaque background to cover the old text.
    EXPECT_GE(textWidthIn("Arial Fett", 12, drawnTwice(StatusField).text), wide);
    game.EngineIdle = EngineMaySearch;
    drawScore(0x8000);
    const std::string blanked = drawnTwice(StatusField).text;
    EXPECT_EQ(blanked.find_first_not_of(' '), std::string::npos);
    // A blank is narrower than most letters, so as many blanks as the old text had characters
    // would not reach its end.
    EXPECT_GE(textWidthIn("Arial Fett", 12, blanked), textWidthIn("Arial Fett", 12, "Matt in 2   "));
}

TEST_F(InfoPanelTest, InfoOffDrawsNoScore) {
    game.InfoOff = InfoHidden;
    game.EngineIdle = 3;
    drawScore(0x8000 + 5);
    EXPECT_TRUE(headless::textLog().empty());
}

TEST_F(InfoPanelTest, FormatDigitsBlanksLeadingZerosOnlyAfterABlank) {
    struct Case {
        uint32_t value;
        int count;
        char lead;
        const char* text;
    };
    // A zero is blanked while the character before it is a blank, so 1020 keeps its inner zeros.
    // The last digit stays even for 0, and after an 'x' nothing is blanked: 5 becomes "005".
    const Case cases[] = {
        {0, 6, ' ', "     0"},      {1234, 6, ' ', "  1234"}, {1020, 6, ' ', "  1020"},
        {999999, 6, ' ', "999999"}, {7, 3, ' ', "  7"},       {12, 3, ' ', " 12"},
        {100, 3, ' ', "100"},       {5, 3, 'x', "005"},       {40, 5, ' ', "   40"},
    };
    for (const Case& c : cases) {
        // The character before the first digit decides about the leading zeros, so the caller has
        // to set byte 0; the digits themselves start at byte 1.
        presentation.TextWorkBuffer[0] = uint8_t(c.lead);
        formatDigits(c.value, c.count);
        EXPECT_EQ(bytesAt(presentation.TextWorkBuffer + 1, c.count), c.text) << c.value;
    }
}

TEST_F(InfoPanelTest, SearchLineShowsNodesAndSecondsWhenTheBestMoveChanged) {
    search.PvTable[0][0] = makeMoveWord(E2, E4);
    search.PvTable[0][1] = makeMoveWord(E7, E5);
    // More than 32 bits can hold, so a count cut down on its way to the text would show here.
    search.NodeCount = 5000000000ull;
    game.ThinkSeconds = 12;
    showSearchLine(true);
    const TextRecord line = drawnTwice(10, 727);
    EXPECT_EQ(line.text.substr(0, 10), "e2e4 e7e5 ");
    EXPECT_EQ(trimmedRight(line.text), "e2e4 e7e5");
    EXPECT_GT(line.text.size(), 129u) << "blank-filled to the screen edge";
    EXPECT_EQ(line.face, "Arial Fett");
    EXPECT_EQ(line.front, DarkBlueColour);
    EXPECT_EQ(drawnTwice(SearchNodesField).text, "5000000000 Kn                ");
    EXPECT_EQ(drawnTwice(SearchSecondsField).text, "    12 s    ");

    headless::clearTextLog();
    showSearchLine(false);
    // The moves are still drawn, once into each buffer; with false only the nodes and seconds are
    // left out.
    EXPECT_EQ(textsAt(10, 727).size(), 2u);
    EXPECT_TRUE(textsAt(SearchNodesField).empty());
    EXPECT_TRUE(textsAt(SearchSecondsField).empty());
}

TEST_F(InfoPanelTest, SearchLineStopsAfter25Moves) {
    // Thirty moves, five more than fit. Squares 21 to 28 are a8 to h8 and 31 to 38 are a7 to h7,
    // so the files repeat after eight moves: a8a7, b8b7 and so on.
    for (int i = 0; i < 30; ++i) search.PvTable[0][i] = makeMoveWord(Square(21 + i % 8), Square(31 + i % 8));
    showSearchLine(false);
    const std::string text = drawnTwice(10, 727).text;
    std::string expected;
    for (int i = 0; i < 25; ++i) {
        const char file = char('a' + i % 8);
        expected += std::string{file, '8', file, '7'} + (i < 24 ? " " : "");
    }
    EXPECT_EQ(trimmedRight(text), expected);
}

class MoveListTest : public UiTest {
protected:
    // Fills the root list with a7a6, b7b6 and so on, the files repeating after eight. The end
    // marker goes behind the last move, so a shorter list hides what is left of a longer one.
    void setRootMoves(int n) {
        for (int i = 0; i < n; ++i) core.MoveListArea[i] = makeMoveWord(Square(31 + i % 8), Square(41 + i % 8));
        core.MoveListArea[n] = EndOfList;
    }
    static std::string shownLine(int l) { return trimmedRight(drawnTwice(10, 665 + 20 * l).text); }
};

TEST_F(MoveListTest, EightyMovesShowTheFirst75InThreeLines) {
    setRootMoves(80);
    drawMoveList();
    std::string full;
    for (int i = 0; i < 25; ++i) {
        const char file = char('a' + i % 8);
        full += std::string{file, '7', file, '6'} + (i < 24 ? " " : "");
    }
    EXPECT_EQ(shownLine(0), full);
    // Only the length is compared, because this line begins at another file: entry 25 is b7b6, as
    // 25 mod 8 is 1.
    EXPECT_EQ(shownLine(1).size(), full.size());
    EXPECT_EQ(shownLine(2).size(), full.size());
    // 25 moves of four characters and 24 blanks make 124, so byte 124 is the blank that parts the
    // first line from the second.
    EXPECT_EQ(bytesAt(presentation.MoveListText + 124, 1), " ");
    const TextRecord r = drawnTwice(10, 705);
    EXPECT_EQ(r.face, "Arial");
    EXPECT_EQ(r.size, 12);
    EXPECT_EQ(r.front, DarkBlueColour);
}

TEST_F(MoveListTest, TwentyFiveMovesFillTheFirstLineExactly) {
    setRootMoves(25);
    drawMoveList();
    EXPECT_EQ(shownLine(0).size(), 124u);
    // An exactly full line must not push anything into the next one.
    EXPECT_EQ(shownLine(1), "");
    EXPECT_EQ(shownLine(2), "");
    // The separator below the list, in the list's colour, in both buffers.
    for (const Pixel* b : {visibleBuffer(), backBuffer()}) {
        EXPECT_EQ(b[725 * ScreenWidth + 10], toPixel(DarkBlueColour));
        EXPECT_EQ(b[725 * ScreenWidth + 1020], toPixel(DarkBlueColour));
    }
}

TEST_F(MoveListTest, PromotionsShowTheirTargetSquareWithoutAPieceLetter) {
    core.SideToMove = WhiteToMove;
    // A promotion is stored as target square + 100 + a piece code: 22 + 100 + 20 = 142 for b8.
    // Squares end at 98, so a larger value marks a promotion, and the square has to be recovered
    // before it is printed.
    const uint8_t promotions[] = {22 + 100 + 20, 22 + 100 + 16, 22 + 100 + 12, 22 + 100 + 8, 21 + 100 + 8};
    int n = 0;
    for (uint8_t to : promotions) core.MoveListArea[n++] = makeMoveWord(B7, to);
    core.MoveListArea[n] = EndOfList;
    drawMoveList();
    EXPECT_EQ(shownLine(0), "b7b8 b7b8 b7b8 b7b8 b7a8");

    core.SideToMove = BlackToMove;
    core.MoveListArea[0] = makeMoveWord(G2, H1 + 100 + 16);  // g2:h1 to a rook
    core.MoveListArea[1] = EndOfList;
    drawMoveList();
    EXPECT_EQ(shownLine(0), "g2h1");
}

TEST_F(MoveListTest, InfoOffKeepsTheListUntilItIsRedrawn) {
    setRootMoves(3);
    drawMoveList();
    game.InfoOff = InfoHidden;
    setRootMoves(1);
    headless::clearTextLog();
    drawMoveList();
    EXPECT_TRUE(headless::textLog().empty());
    // Shows the three moves of the earlier drawing although the root list now holds one: the text
    // comes from what was kept then, and hidden info does not stop this call.
    redrawMoveList();
    EXPECT_EQ(shownLine(0), "a7a6 b7b6 c7c6");
}

TEST_F(InfoPanelTest, DriverDisplaysOfTheRootSearch) {
    // The numbers are distances from 0x8000 without a sign; red alone tells that alpha is below
    // zero.
    showWindow(0x8000 - 15, 0x8000 + 22);
    const TextRecord a = drawnTwice(AlphaField), b = drawnTwice(BetaField);
    EXPECT_EQ(a.text, "a = 15         ");
    EXPECT_EQ(a.front, RedColour);
    EXPECT_EQ(b.text, "b = 22         ");
    EXPECT_EQ(b.front, BlackColour);
    EXPECT_EQ(a.face, "Symbol");
    EXPECT_EQ(a.size, 14);

    // The order of the counter calls matters: showMoveCounter leaves its total behind, and the
    // later call of this function then shows "1 / 30" where it shows a bare 1 now.
    showNewBestCounter();  // no total shown yet
    EXPECT_EQ(drawnTwice(MoveCounterField).text, " 1 ");
    showMoveCounter(5, 30);
    EXPECT_EQ(drawnTwice(MoveCounterField).text, "  5 / 30   ");
    showMoveCounter(12, 30);
    EXPECT_EQ(drawnTwice(MoveCounterField).text, "12 / 30   ");
    showNewBestCounter();  // place 1, the total kept
    EXPECT_EQ(drawnTwice(MoveCounterField).text, "  1 / 30   ");
    EXPECT_EQ(drawnTwice(MoveCounterField).front, DarkBlueColour);

    showFailLow();
    // The arrow is a single byte that becomes an arrow only in the Wingdings face, so the face is
    // tested along with the text.
    TextRecord arrow = drawnTwice(FailArrowField);
    EXPECT_EQ(arrow.text, "\xEA");
    EXPECT_EQ(arrow.face, "Wingdings");
    EXPECT_EQ(arrow.front, 0x0000DCu);
    showFailHigh();
    arrow = drawnTwice(FailArrowField);
    EXPECT_EQ(arrow.text, "\xE9");
    EXPECT_EQ(arrow.front, 0x009000u);
}

TEST_F(MoveListTest, HighlightMovesFromMoveToMoveInRed) {
    setRootMoves(30);
    drawMoveList();
    headless::clearTextLog();
    highlightRootMove(0);
    TextRecord r = drawnTwice(10, 665);
    EXPECT_EQ(r.text, "a7a6");
    EXPECT_EQ(r.front, 0x0000C0u);
    EXPECT_EQ(r.face, "Arial");

    highlightRootMove(27);  // third move of the second line
    startDrawing();
    // The position is measured in the list's own font, as another face or size would give a
    // different x. Entries 25 and 26, b7b6 and c7c6, stand before entry 27 on its line.
    setDrawingFont(loadFont(1, "Arial", 12));
    const int x = 10 + textWidth("b7b6 c7c6 ");
    stopDrawing();
    const TextRecord moved = drawnTwice(x, 685);
    EXPECT_EQ(moved.text, "d7d6");  // entry 27 is file d (27 mod 8 = 3)
    EXPECT_EQ(moved.front, 0x0000C0u);
    const std::vector<TextRecord> back = textsAt(10, 665);
    // Two records come from the highlight and two from drawing it back, one per buffer each time.
    // The list's own drawing is not among them, since the log was cleared after it.
    ASSERT_GE(back.size(), 4u);
    EXPECT_EQ(back.back().text, "a7a6");
    EXPECT_EQ(back.back().front, DarkBlueColour) << "the old highlight is drawn back in blue";
}

}  // namespace
}  // namespace korvane::testing
