// The move panel and the record in their exact byte layout, played through the same calls
// the game flow makes for each half-move.
#include "ui/notation.h"

#include "engine/fen.h"
#include "engine/game_move.h"
#include "engine/game_record.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

std::string blanks(int n) { return std::string(size_t(n), ' '); }

class NotationTest : public UiTest {
protected:
    // A new game from the position on the board: record line 0 and the first notation line.
    void startGame(const char* fen = StartFen) {
        int ply = 0;
        // ASSERT macros need a function that returns void, and they leave only this helper when
        // they fail, not the test that called it.
        ASSERT_EQ(loadFen(fen, &ply), "");
        // Plies count from White's first move, so a game that opens with Black to move starts at
        // 1.
        game.GamePly = uint16_t(core.SideToMove == BlackToMove ? 1 : 0);
        game.HumanTurn = EngineToPlay;
        // The panel is blanked first, so the scroll that follows moves nothing from an earlier
        // game down the lines.
        for (auto& line : presentation.MovePanel) std::memset(line, ' ', PanelLineSize);
        scrollMovePanel();
        startRecord(presentation.MovePanel[0]);
        presentation.MovePanel[0][2] = '1';
        writeNotationLineStart();
    }

    // One half-move as the engine's move path plays it, then the game flow's bookkeeping.
    void play(Square from, Square to, PieceCode promotion = 0) {
        core.LastMoveFrom = from;
        core.LastMoveTo = to;
        game.GameMoveFrom = from;
        game.GameMoveTo = to;
        core.PromotionPiece = promotion;
        // Needs the piece still on its start square, so it precedes both ways of making the move.
        updateKeyForGameMove(from, to, promotion ? promotion : core.Board[from]);
        // If writePieceLetter returns true, the move is made by executeGameMove directly and
        // playEngineMove, which also writes the move text, is passed over.
        if (writePieceLetter()) executeGameMove();
        else playEngineMove();
        core.SideToMove ^= 0x80;
        ++game.GamePly;
        ASSERT_TRUE(recordHalfMove(from, to, presentation.MovePanel[0]));
        // White to move means Black has just completed the line, so a new one is opened.
        if (core.SideToMove == WhiteToMove) {
            scrollMovePanel();
            writeNotationLineStart();
        }
    }

    static std::string recordPanel(int n) {
        // A record line starts with the two squares of its half-move and holds a copy of the panel
        // line further on.
        return bytesAt(game.GameRecord + RecordLineSize * n + RecordPanelOffset, PanelLineSize);
    }
};

TEST_F(NotationTest, OpeningMovesFillTheColumnsOfTwoLines) {
    startGame();
    play(E2, E4);
    play(E7, E5);
    play(G1, F3);  // Sg1-f3
    // The 38 columns: number in 0 to 3, White's letter in 5 and move from 6, dots in 20 to 22,
    // Black's letter in 24 and move from 25.
    EXPECT_EQ(panelLine(1), "  1.  e2-e4 " + blanks(8) + "... " + " e7-e5 " + blanks(7));
    EXPECT_EQ(panelLine(0), "  2. Sg1-f3 " + blanks(8) + "..." + blanks(15));
    // Line 0 is drawn at the bottom, line 1 above it, black on grey in the standard face.
    const TextRecord bottom = drawnTwice(700, 500);
    EXPECT_EQ(bottom.text, panelLine(0));
    EXPECT_EQ(bottom.face, "Arial Fett");
    EXPECT_EQ(bottom.size, 12);
    EXPECT_EQ(bottom.front, BlackColour);
    EXPECT_EQ(bottom.back, GreyColour);
    EXPECT_EQ(bottom.mode, DrawOpaque);
    EXPECT_EQ(trimmedRight(drawnTwice(700, 480).text), trimmedRight(panelLine(1)));
    // Each record line holds the panel line of its move number as it stood then.
    EXPECT_EQ(recordPanel(2), panelLine(1));
    EXPECT_EQ(game.GameRecord[3 * RecordLineSize], G1);
    EXPECT_EQ(game.GameRecord[3 * RecordLineSize + 1], F3);
}

TEST_F(NotationTest, ScrollingMovesEveryLineDownAndDrawsAllTen) {
    for (int k = 0; k < PanelLines; ++k) std::memset(presentation.MovePanel[k], 'a' + k, PanelLineSize);
    headless::clearTextLog();
    scrollMovePanel();
    EXPECT_EQ(panelLine(0), blanks(38));
    // Line k now holds the letter that line k - 1 had; the text of the topmost line has dropped
    // out.
    for (int k = 1; k < PanelLines; ++k) EXPECT_EQ(panelLine(k), std::string(38, char('a' + k - 1)));
    for (int k = 0; k < PanelLines; ++k) {
        const TextRecord r = drawnTwice(700, 500 - 20 * k);
        EXPECT_EQ(trimmedRight(r.text), trimmedRight(panelLine(k))) << "line " << k;
        EXPECT_GT(r.text.size(), 38u) << "scrolled lines are blank-filled";
    }
    // Ten lines, one drawing for each of the two buffers.
    EXPECT_EQ(headless::textLog().size(), 20u);
}

TEST_F(NotationTest, CaptureEnPassantAndPromotionTexts) {
    struct Case {
        const char* name;
        const char* fen;
        Square from, to;
        PieceCode promotion;
        int column;           // where the piece letter stands
        std::string written;  // letter and MoveText (and "e.p.")
    };
    // Squares are 10 * (10 - rank) + file, so 96 is f1 and 52 is b5. The second position names no
    // en passant square, so "e.p." has to follow from the move itself.
    const Case cases[] = {
        {"bishop takes", "4k3/8/8/1p6/8/8/8/4KB2 w - - 0 1", 96, 52, 0, 5, "Lf1:b5 "},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 55, 44, 0, 5, " e5:d6 e.p."},
        {"queen", "8/4P3/8/8/8/8/8/k3K3 w - - 0 1", 35, 25, WhiteFlag | Queen, 5, " e7-e8D"},
        {"knight by capture", "4k3/8/8/8/8/8/4p3/3RK3 b - - 0 1", 85, 94, BlackFlag | Knight, 24, " e2:d1S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame(c.fen);
        play(c.from, c.to, c.promotion);
        const int k = core.SideToMove == WhiteToMove ? 1 : 0;  // after Black's move the panel scrolled
        EXPECT_EQ(panelLine(k).substr(size_t(c.column), c.written.size()), c.written);
        EXPECT_EQ(presentation.MoveText[5], ' ') << "the promotion letter is taken back";
    }
}

TEST_F(NotationTest, CastlingTextsReplaceLetterAndMoveText) {
    startGame("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    play(E1, G1);
    EXPECT_EQ(game.MenuAction, CastlingTextWritten);
    EXPECT_EQ(panelLine(0).substr(5, 7), "  0-0  ");
    EXPECT_EQ(pieceOn(core.Board, "f1"), WhiteFlag | Rook);
    // Reset so that the second check proves the mark was set again by Black's castling.
    game.MenuAction = 0;
    play(E8, C8);
    EXPECT_EQ(game.MenuAction, CastlingTextWritten);
    EXPECT_EQ(panelLine(1).substr(24, 7), " 0-0-0 ");
    EXPECT_EQ(panelLine(1), "  1.   0-0  " + blanks(8) + "... " + " 0-0-0 " + blanks(7));
    EXPECT_EQ(pieceOn(core.Board, "d8"), BlackFlag | Rook);
}

TEST_F(NotationTest, WhiteCheckGoesIntoLineZeroAndItsRecordLine) {
    startGame();
    play(E2, E4);
    play(F7, F6);
    play(D1, H5);  // Dd1-h5
    markCheck();
    EXPECT_EQ(panelLine(0).substr(5, 14), "Dd1-h5  Schach");
    // Byte 93 is panel column 13, copied 80 bytes into the line. The move was recorded before
    // markCheck ran, so the mark has to be written to the panel and to the record.
    EXPECT_EQ(bytesAt(game.GameRecord + 3 * RecordLineSize + 93, 6), "Schach");
    EXPECT_EQ(trimmedRight(drawnTwice(700, 500).text), trimmedRight(panelLine(0)));
}

TEST_F(NotationTest, BlackMateMarksLineOneAndTheRecordWithAZeroByte) {
    startGame();
    play(F2, F3);
    play(E7, E5);
    play(G2, G4);
    play(D8, H4);  // Dd8-h4
    markCheck();
    markMate();
    const std::string line = panelLine(1);
    EXPECT_EQ(line.substr(24, 7), "Dd8-h4 ");
    // The mate text takes the six columns of the earlier "Schach". The length is given explicitly
    // because a C string would end at the zero byte.
    EXPECT_EQ(line.substr(32, 6), std::string("Matt \0", 6));
    EXPECT_EQ(bytesAt(game.GameRecord + 4 * RecordLineSize + 112, 6), std::string("Matt \0", 6));
    const TextRecord drawn = drawnTwice(700, 480);
    EXPECT_EQ(drawn.text.substr(0, 37), line.substr(0, 37)) << "the zero byte drops out of the drawn line";
    EXPECT_EQ(drawn.text.find('\0'), std::string::npos);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    // A mate by Black, the side that moved last, is shown as a fixed score of 300.00.
    EXPECT_EQ(drawnTwice(ScoreField).text, "+300.00      ");
}

TEST_F(NotationTest, StalemateWhenWhiteMovedLastHaltsWithoutAScore) {
    startGame("7k/8/6K1/5Q2/8/8/8/8 w - - 0 1");
    play(F5, F7);  // Df5-f7
    markStalemate();
    EXPECT_EQ(panelLine(0).substr(13, 6), std::string("Patt \0", 6));
    EXPECT_EQ(bytesAt(game.GameRecord + RecordLineSize + 93, 6), std::string("Patt \0", 6));
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_TRUE(textsAt(ScoreField).empty());
}

TEST_F(NotationTest, GameFromBlackToMoveStartsAtPlyOneAndMarksRecordLineOne) {
    startGame("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
    EXPECT_EQ(game.GameRecord[0], 1);
    EXPECT_EQ(game.GameRecord[1], 0);
    EXPECT_EQ(panelLine(0), "  1." + blanks(16) + "..." + blanks(15));
    play(E8, F8);  // Ke8-f8
    play(A1, A8);  // Ta1-a8
    markCheck();
    EXPECT_EQ(latestRecordLine(), 2);
    EXPECT_EQ(bytesAt(game.GameRecord + 2 * RecordLineSize + 93, 6), "Schach");
    EXPECT_EQ(panelLine(0).substr(0, 19), "  2. Ta1-a8  Schach");
}

}  // namespace
}  // namespace korvane::testing
