// Whole games on the headless backend: the human's drags, the engine's answers, the panel and
// the game's ends.
#include <algorithm>

#include "game_fixture.h"

namespace korvane::testing {
namespace {

// Plays short scripted games through the mouse and then checks the state they leave: the Board,
// the position key, the panel text, the record lines and the beeps. Apart from the Esc test, each
// test queues drags and clicks with then, names its finish with endWhen and only then calls run,
// whose optional lambda changes the position or options for that game. The engine also searches on
// the human's turn and makes its trial moves on core.Board, so several tests call unwindSearch
// before they compare squares.
class Scenario : public GameRun {};

TEST_F(Scenario, DragE2E4AndTheEngineAnswersWithinItsTenSeconds) {
    uint32_t movedAt = 0, answeredAt = 0;
    int pollsOnHumansTurn = 0;
    // The comparison adds 0 or 1. Only polls before the first half-move count, so a positive total
    // proves that a search ran while White had yet to move.
    host_.onPoll = [&] { pollsOnHumansTurn += game.GamePly == 0 && humanToMove(); };
    watch([&] {
        // Zero means "not seen yet", so each time is stored once, at the first look after the
        // half-move, and later looks leave it alone.
        if (game.GamePly == 1 && !movedAt) movedAt = headless::clock();
        if (game.GamePly == 2 && !answeredAt) answeredAt = headless::clock();
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_GT(pollsOnHumansTurn, 0) << "the engine thinks on the human's turn too";
    EXPECT_EQ(pieceOn(core.Board, "e4"), WhiteFlag | Pawn);
    EXPECT_EQ(pieceOn(core.Board, "e2"), 0);
    ASSERT_NE(answeredAt, 0u);
    // The limit is the ten seconds of the test's name plus 1000 ms of slack.
    EXPECT_LE(answeredAt - movedAt, 11'000u) << "by the test clock";
    const std::string line = panelLine(1);
    // White's move text fills columns 5 to 11, and Black's, of the same width, columns 24 to 30.
    // The dash or colon stands at offset 3 of a move text, hence 24 + 3 = 27 below; which move the
    // engine picks is left open.
    EXPECT_EQ(line.substr(0, 24), "  1.  e2-e4 " + blanks(8) + "... ") << line;
    EXPECT_TRUE(line[27] == '-' || line[27] == ':') << line;
    EXPECT_EQ(line.substr(31), blanks(7)) << line;
    EXPECT_EQ(panelLine(0).substr(0, 4), "  2.");
    EXPECT_EQ(panelLine(0).substr(20, 3), "...");
    EXPECT_TRUE(keyMatchesScratch());
    // Record lines 1 and 2 hold both half-moves, with the panel as it stood.
    EXPECT_EQ(game.MoveRecordOffset, 3 * RecordLineSize);
    EXPECT_EQ(recordLine(1)[0], E2);
    EXPECT_EQ(recordLine(1)[1], E4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recordLine(2) + RecordPanelOffset), PanelLineSize), line);
}

TEST_F(Scenario, AnIllegalDragBeepsAndChangesNothing) {
    then([] { return humanToMove(); }, drag("e2", "e5"));
    // The beep is the sign that the drop was handled, so this test has to switch the sound on; the
    // silent test below needs another sign.
    endWhen([] { return !headless::beeps().empty(); });
    ASSERT_EQ(run([] { game.SoundOff = SoundOn; }), 0);
    ASSERT_EQ(headless::beeps().size(), 1u);
    EXPECT_EQ(headless::beeps()[0].frequency, 1500u);
    EXPECT_EQ(headless::beeps()[0].durationMs, 250u);
    // The search running on the human's turn has moves made on the Board; unwound, it is the
    // game position unchanged.
    unwindSearch();
    // The range from A8 to H1 also takes in the border squares between the ranks, so a stray write
    // there fails too.
    for (int sq = A8; sq <= H1; ++sq) EXPECT_EQ(core.Board[sq], StartBoard[sq]) << "square " << sq;
    EXPECT_TRUE(keyMatchesScratch());
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "e2"), WhiteFlag | Pawn) << "the pawn is drawn back on e2";
    EXPECT_EQ(presentation.DisplayBoard[E5], 0);
    const MouseState back = over("e2");
    EXPECT_EQ(headless::mouseState().x, back.x) << "the pointer jumps back to the pick-up point";
    EXPECT_EQ(headless::mouseState().y, back.y);
}

TEST_F(Scenario, AnIllegalDragWithTheSoundOffIsSilent) {
    bool dropped = false;
    then([] { return humanToMove(); }, drag("e2", "e5"));
    // With no beep to wait for, this step queued behind the drag marks that the drag is over.
    // Ending any earlier could let the test pass before the drop was handled.
    then([] { return true; }, {over("h4")}, [&] { dropped = true; });
    endWhen([&] { return dropped; });
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(headless::beeps().empty());
}

TEST_F(Scenario, APieceDroppedOnItsOwnSquareIsNoMoveAndSilent) {
    bool dropped = false;
    // The button stays down while the pointer goes to g2 and back, so the piece really leaves its
    // square before it is released on g1.
    std::vector<MouseState> path = {over("g1", headless::LeftButton), over("g2", headless::LeftButton),
                                    over("g1", headless::LeftButton), over("g1")};
    then([] { return humanToMove(); }, path);
    then([] { return true; }, {over("h4")}, [&] { dropped = true; });
    endWhen([&] { return dropped; });
    ASSERT_EQ(run([] { game.SoundOff = SoundOn; }), 0);
    EXPECT_TRUE(headless::beeps().empty());
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "g1"), WhiteFlag | Knight);
    EXPECT_EQ(control.CursorSprite, CursorSpriteNumber);
}

TEST_F(Scenario, OnTheEnginesTurnTheLeftButtonPicksNothingUp) {
    int carried = 0;
    watch([&] {
        // Anything but the normal pointer means a piece is being carried. The legal e2-e4 drag
        // adds to this count as well, which is why the check at the end is an upper limit and not
        // zero.
        if (control.CursorSprite != CursorSpriteNumber) ++carried;
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    // This drag is fed only while the engine is thinking over its reply. The end condition is
    // simply true, so the run stops before that reply and GamePly is still 1.
    then([] { return game.GamePly == 1 && !humanToMove(); }, drag("d2", "d4"));
    endWhen([] { return true; });
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(game.GamePly, 1) << "the engine's search was not abandoned";
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "d2"), WhiteFlag | Pawn);
    EXPECT_LE(carried, 6) << "only the pawn of e2-e4 was carried";
}

// One click and its expected result. The pawn on b7 either steps to b8 or takes the rook on a8, so
// the text has "-" or ":" between the squares, and its seventh character is the German piece
// letter: D, T, L or S.
struct PromotionCase {
    const char* to;
    int x, y;  // the click inside the promotion picture on b8 or a8
    PieceCode piece;
    const char* text;
};

class Promotion : public GameRun, public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(Promotion, TheQuarterClickedGivesThePieceTheKeyAndTheText) {
    const PromotionCase& c = GetParam();
    then([] { return humanToMove(); }, drag("b7", c.to));
    // Button up, down and up at one point make the click that picks the piece after the drop. The
    // dividing x is 133 - 27 = 106 on b8 and 69 - 27 = 42 on a8: (85, 125) is left and above, a
    // queen, while (60, 160) on a8 is right and below, a knight.
    then({{c.x, c.y, 0}, {c.x, c.y, headless::LeftButton}, {c.x, c.y, 0}});
    endWhen([] { return game.GamePly == 1 && !humanToMove(); });
    ASSERT_EQ(run([] { setUpBoard("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1"); }), 0);
    ASSERT_FALSE(guardHit());
    // The engine is already searching its reply when the run ends. Without this the Board and key
    // could show a trial position instead of the one after the promotion.
    unwindSearch();
    const Square to = squareOf(c.to);
    EXPECT_EQ(pieceOn(core.Board, to), WhiteFlag | c.piece);
    EXPECT_EQ(pieceOn(core.Board, "b7"), 0);
    EXPECT_TRUE(keyMatchesScratch());
    EXPECT_EQ(panelLine(0).substr(5, 7), c.text);
    EXPECT_EQ(game.ReversibleMoveCount, 0);
}

// The picture on b8 spans x 79..133 and y 120..166; on a8 x 15..69. Left of x = PromoRight - 27,
// above y 143.
INSTANTIATE_TEST_SUITE_P(Quarters, Promotion,
                         ::testing::Values(PromotionCase{"b8", 85, 125, Queen, " b7-b8D"},
                                           PromotionCase{"b8", 125, 125, Rook, " b7-b8T"},
                                           PromotionCase{"b8", 85, 160, Bishop, " b7-b8L"},
                                           PromotionCase{"b8", 125, 160, Knight, " b7-b8S"},
                                           PromotionCase{"a8", 60, 160, Knight, " b7:a8S"}));

TEST_F(Scenario, CastlingByDraggingTheKingTwoSquares) {
    then([] { return humanToMove(); }, drag("e1", "g1"));
    endWhen([] { return game.GamePly == 1 && !humanToMove(); });
    ASSERT_EQ(run([] { setUpBoard("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"); }), 0);
    unwindSearch();
    EXPECT_EQ(pieceOn(core.Board, "g1"), WhiteFlag | King);
    EXPECT_EQ(pieceOn(core.Board, "f1"), WhiteFlag | Rook);
    EXPECT_EQ(pieceOn(core.Board, "h1"), 0);
    // The field holds the square the king castled to, not a plain yes or no.
    EXPECT_EQ(core.WhiteCastled, G1);
    EXPECT_TRUE(keyMatchesScratch());
    // Castling is written in place of the two squares, padded to the same seven columns as any
    // other move.
    EXPECT_EQ(panelLine(0).substr(5, 7), "  0-0  ");
    EXPECT_EQ(game.ReversibleMoveCount, 1) << "castling counts as a reversible move";
}

TEST_F(Scenario, LongCastling) {
    then([] { return humanToMove(); }, drag("e1", "c1"));
    endWhen([] { return game.GamePly == 1 && !humanToMove(); });
    ASSERT_EQ(run([] { setUpBoard("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"); }), 0);
    unwindSearch();
    EXPECT_EQ(pieceOn(core.Board, "c1"), WhiteFlag | King);
    EXPECT_EQ(pieceOn(core.Board, "d1"), WhiteFlag | Rook);
    EXPECT_TRUE(keyMatchesScratch());
    EXPECT_EQ(panelLine(0).substr(5, 7), " 0-0-0 ");
}

TEST_F(Scenario, EnPassantAfterTheEnginesOnlyMove) {
    // Black's only legal move is d7-d5 (it blocks the bishop's check); then e5:d6 e.p.
    then([] { return humanToMove() && core.Board[D5] != 0; }, drag("e5", "d6"));
    // With Black to move the count starts at 1, so 3 means that d7-d5 and e5:d6 have both been
    // played.
    endWhen([] { return game.GamePly == 3 && !humanToMove(); });
    // The bishop on a2 checks the king on g8, while knight and king cover f8, h8, g7 and h7, and
    // f7 lies on the bishop's diagonal. Taking the pawn off d5 opens that diagonal again, which
    // gives the mate.
    ASSERT_EQ(run([] { setUpBoard("6k1/3p4/6NK/4P3/8/8/B7/8 b - - 0 1"); }), 0);
    ASSERT_FALSE(guardHit());
    unwindSearch();
    EXPECT_EQ(pieceOn(core.Board, "d6"), WhiteFlag | Pawn);
    EXPECT_EQ(pieceOn(core.Board, "d5"), 0) << "the black pawn on d5 is gone";
    EXPECT_TRUE(keyMatchesScratch());
    // The discovered check mates: the mark is written over "e.p." from column 13 on.
    EXPECT_EQ(panelLine(0).substr(0, 19), "  2.  e5:d6 e" + std::string("Matt \0", 6)) << panelLine(0);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_EQ(game.ReversibleMoveCount, 0);
}

TEST_F(Scenario, AMateByTheHumanEndsTheGameWithTheEngineIdle) {
    then([] { return humanToMove(); }, drag("a1", "a8"));
    endWhen([] { return engineIdle(); });
    // Black's own pawns on f7, g7 and h7 shut the king in, so the rook's move to a8 is mate at
    // once.
    ASSERT_EQ(run([] { setUpBoard("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1"); }), 0);
    // The length 6 is given because the mark contains a zero byte, at which a string built from
    // the bare literal would stop. Eight characters of move text and six of mark make the 14
    // compared.
    EXPECT_EQ(panelLine(0).substr(5, 14), "Ta1-a8  " + std::string("Matt \0", 6));
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_EQ(game.GamePly, 1);
    EXPECT_EQ(lastTextTrimmed(ScoreField), "+300.00");
}

TEST_F(Scenario, MoveNowAfterAMateIsRefused) {
    int asked = 0;
    onRightButton([&] {
        ++asked;
        continueWith({moveNowStep});
    });
    then([] { return humanToMove(); }, drag("a1", "a8"));
    // Waiting for the idle engine puts the right click after the mate, when there is no legal
    // reply left to play.
    then([] { return engineIdle(); }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return asked == 1; });
    ASSERT_EQ(run([] { setUpBoard("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1"); }), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(game.GamePly, 1) << "nothing was played from the empty root list";
    EXPECT_EQ(pieceOn(core.Board, "a8"), WhiteFlag | Rook);
    EXPECT_TRUE(keyMatchesScratch());
}

TEST_F(Scenario, ADropAfterADrawnEndingIsRefused) {
    // The engine takes the rook; king and knight against king cannot win, and the root list
    // still holds the engine's moves of the position before, the knight's among them.
    then([] { return humanToMove() && engineIdle(); }, drag("h8", "g6"));
    endWhen([] { return !headless::beeps().empty(); });
    ASSERT_EQ(run([] {
                  // The rook on b2 is undefended and stands next to the black king on a1, so the
                  // engine can take it and leave only king and knight against king.
                  setUpBoard("7n/8/8/8/8/8/1R6/k3K3 b - - 0 1");
                  game.SoundOff = SoundOn;
              }),
              0);
    EXPECT_EQ(lastTextTrimmed(StatusField), "Remis");
    EXPECT_EQ(pieceOn(core.Board, "h8"), BlackFlag | Knight) << "the knight stays on h8";
    // The count starts at 1 with Black to move and the capture makes it 2; an accepted knight move
    // would have made it 3.
    EXPECT_EQ(game.GamePly, 2);
    EXPECT_EQ(headless::beeps().size(), 2u) << "the engine's move and the refused drop";
}

TEST_F(Scenario, ANewGameStartsFromTheStartPositionWithAClearedTable) {
    bool newGame = false;
    onRightButton([&] {
        newGame = true;
        game.CustomStart = StandardStart;
        continueWith({startNewGame});
    });
    then([] { return humanToMove(); }, drag("g1", "f3"));
    // The new game is asked for only after the engine has answered, so its searches have had the
    // chance to write to the table that must later be found empty.
    then([] { return humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
    int searchesInNewGame = 0;
    bool tableClear = false;
    host_.onSearchStart = [&] {
        // The order matters: the counter advances only once newGame is set, so searches of the old
        // game are ignored. The table is examined at the start of the first new search, before
        // that search can store anything.
        if (newGame && searchesInNewGame++ == 0) {
            tableClear = std::all_of(table.TTBase, table.TTEnd, [](uint8_t b) { return b == 0; });
        }
    };
    endWhen([&] { return searchesInNewGame > 0; });
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(tableClear);
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
    EXPECT_EQ(recordLine(0)[0], 0);
    EXPECT_EQ(panelLine(0), "  1." + blanks(16) + "..." + blanks(15));
    EXPECT_EQ(panelLine(1), blanks(38));
    EXPECT_EQ(std::string(game.HumanClockText, 8), "00:00:00");
    unwindSearch();
    for (int sq = A8; sq <= H1; ++sq) EXPECT_EQ(core.Board[sq], StartBoard[sq]) << "square " << sq;
    EXPECT_TRUE(keyMatchesScratch());
    EXPECT_EQ(presentation.DisplayBoard[F3], 0) << "the knight is drawn back on g1";
}

TEST_F(Scenario, EscDuringASearchEndsTheProgram) {
    int polls = 0;
    uint32_t tableAtStart = 0;
    host_.onPoll = [&] {
        if (polls++ == 0) tableAtStart = table.TTHalfSize;
    };
    bool pressed = false;
    headless::setKeyboardFeeder([&](std::vector<int>& keys) {
        // No key is reported for the first 2000 polls, so that Esc arrives in the middle of a
        // search and not during start-up.
        if (polls < 2000) return false;
        pressed = true;
        keys = {KeyEscape};
        return true;
    });
    headless::setMouseFeeder({});
    try {
        startUp();
        runKorvane(&host_);
        // Leaving the program is seen here as a ProgramExit exception, so a normal return from
        // runKorvane is a failure.
        FAIL() << "the game returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(headless::screenOpen());
    EXPECT_NE(table.TTHalfSize, tableAtStart) << "the table is released";
}

}  // namespace
}  // namespace korvane::testing
