// Take-back through the right button (the menu's item, run as the menu will run it): on the
// engine's turn the human's half-move goes, on the human's turn the engine's and the human's
// before it. Then the threefold repetition after the human's move, and a game that outgrows its
// record.
#include "game_fixture.h"

namespace korvane::testing {
namespace {

// The right button takes back as the menu's item does; the first one enters the half-moves of
// `entered` into the game instead, when there are any (a shortcut to a position of a game).
class TakeBack : public GameRun {
protected:
    int refused = 0, done = 0;
    std::function<void()> check;
    std::vector<const char*> entered;
    void SetUp() override {
        GameRun::SetUp();
        onRightButton([this] {
            if (!entered.empty()) {
                unwindSearch();
                for (const char* m : entered) playIntoGame(squareOf(m), squareOf(m + 2));
                entered.clear();
                refreshBoard();
                continueWith({beginNotationLine});
            }
            if (!takeBack()) {
                ++refused;
                return;
            }
            ++done;
            if (check) check();
            continueWith({continueAfterTakeBack});
        });
    }
};

TEST_F(TakeBack, RightAfterANewGameIsRefusedAndTheSearchGoesOn) {
    // The second mouse state has no button down, which releases the click.
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    endWhen([this] { return refused == 1; });
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(game.EngineIdle, EngineMaySearch);
}

TEST_F(TakeBack, AfterE2E4TheStartPositionWithWhiteToMove) {
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return game.GamePly == 1 && !humanToMove(); }, {rightClick(), {300, 300, 0}});
    endWhen([this] { return done == 1 && humanToMove() && game.GamePly == 0; });
    check = [] {
        EXPECT_EQ(game.GamePly, 0);
        EXPECT_EQ(core.SideToMove, WhiteToMove);
        EXPECT_EQ(game.HumanTurn, HumanToPlay);
        EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
        for (int sq = A8; sq <= H1; ++sq) EXPECT_EQ(core.Board[sq], StartBoard[sq]) << "square " << sq;
        EXPECT_TRUE(keyMatchesScratch());
        EXPECT_EQ(std::string(game.HumanClockText, 8), "00:00:00");
        EXPECT_EQ(std::string(game.EngineClockText, 8), "00:00:00");
    };
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(panelLine(0), "  1." + blanks(16) + "..." + blanks(15)) << "the bottom line is numbered 1 again";
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "e2"), WhiteFlag | Pawn);
}

// What the human had in front of them at the start of a search on their turn.
struct HumansTurn {
    bool seen = false;
    uint16_t ply = 0;
    std::vector<std::string> panel;
    std::string humanClock, engineClock, board;
    uint16_t recordOffset = 0;
};
HumansTurn humansTurnNow() {
    HumansTurn t;
    t.seen = true;
    t.ply = game.GamePly;
    for (int k = 0; k < PanelLines; ++k) t.panel.push_back(panelLine(k));
    t.humanClock = std::string(game.HumanClockText, 8);
    t.engineClock = std::string(game.EngineClockText, 8);
    t.board = std::string(reinterpret_cast<const char*>(&core.Board[A8]), PlayingSpan);
    t.recordOffset = game.MoveRecordOffset;
    return t;
}

TEST_F(TakeBack, OnTheHumansTurnTheEnginesMoveAndTheHumansBeforeItGo) {
    // The human takes three seconds over 1. e2-e4 and two over 2. d2-d4, so the clocks are not zero.
    uint32_t humanTurnFrom = 0;
    uint16_t turnPly = 0xFFFF;
    watch([&] {
        if (humanToMove() && game.GamePly != turnPly) {
            turnPly = game.GamePly;
            humanTurnFrom = headless::clock();
        }
    });
    then([&] { return humanToMove() && headless::clock() - humanTurnFrom > 3'000; }, drag("e2", "e4"));
    then([&] { return humanToMove() && game.GamePly == 2 && headless::clock() - humanTurnFrom > 2'000; },
         drag("d2", "d4"));
    then([] { return game.GamePly == 4 && humanToMove(); }, {rightClick(), {300, 300, 0}});
    HumansTurn before, after;
    host_.onSearchStart = [&] {
        if (humanToMove() && game.GamePly == 2) (before.seen ? after : before) = humansTurnNow();
    };
    endWhen([&] { return done == 1 && after.seen; });
    check = [] {
        EXPECT_EQ(game.GamePly, 2);
        EXPECT_EQ(core.SideToMove, WhiteToMove);
        EXPECT_EQ(game.HumanTurn, HumanToPlay);
        EXPECT_EQ(game.MoveRecordOffset, 3 * RecordLineSize);
        EXPECT_EQ(std::memcmp(&core.Board[A8], recordLine(2) + RecordBoardOffset, PlayingSpan), 0);
        EXPECT_TRUE(keyMatchesScratch());
        EXPECT_EQ(game.JustTookBack, TookBack);
        EXPECT_EQ(pieceOn(presentation.DisplayBoard, "d2"), WhiteFlag | Pawn);
    };
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    ASSERT_EQ(done, 1);
    ASSERT_TRUE(before.seen);
    EXPECT_EQ(after.panel, before.panel) << "the move panel as it stood before 2. d2-d4";
    EXPECT_EQ(after.humanClock, before.humanClock);
    EXPECT_EQ(after.engineClock, before.engineClock);
    EXPECT_GE(before.humanClock, "00:00:03");
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.recordOffset, before.recordOffset);
    EXPECT_EQ(before.panel[1].substr(0, 12), "  1.  e2-e4 ");
    EXPECT_TRUE(humanToMove()) << "the engine does not take the move back";
}

// Fool's mate: 1. f2-f3 e7-e5 entered, the human's 2. g2-g4 and the engine's Dd8-h4 mate. The
// take-back leaves the human to move before 2. g2-g4, and the engine does not mate again.
class TakeBackAfterAMate : public TakeBack, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(TakeBackAfterAMate, TheHumanHasTheirMoveBack) {
    const uint8_t timeMode = GetParam();
    entered = {"f2f3", "e7e5"};
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    then([] { return humanToMove() && game.GamePly == 2; }, drag("g2", "g4"));
    std::string mated;
    then([] { return engineIdle() && game.GamePly == 4; }, {rightClick(), {300, 300, 0}},
         [&] { mated = panelLine(1); });
    HumansTurn before, after;
    host_.onSearchStart = [&] {
        if (humanToMove() && game.GamePly == 2) (before.seen ? after : before) = humansTurnNow();
    };
    uint32_t tookBackAt = 0;
    check = [&] { tookBackAt = headless::clock(); };
    endWhen([&] { return done == 1 && headless::clock() - tookBackAt > 3'000; });
    ASSERT_EQ(run([timeMode] { game.TimeMode = timeMode; }), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(mated.substr(24, 14), "Dd8-h4  " + std::string("Matt \0", 6)) << mated;
    EXPECT_EQ(done, 1);
    EXPECT_EQ(game.GamePly, 2);
    EXPECT_TRUE(humanToMove());
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "g2"), WhiteFlag | Pawn);
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "d8"), BlackFlag | Queen);
    EXPECT_FALSE(control.GameOver);
    EXPECT_EQ(game.EngineIdle, EngineMaySearch) << "the engine thinks on the human's turn";
    ASSERT_TRUE(after.seen);
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.humanClock, before.humanClock);
    EXPECT_EQ(after.engineClock, before.engineClock);
}

INSTANTIATE_TEST_SUITE_P(TimeControls, TakeBackAfterAMate, ::testing::Values(TimePerMove, TimeAnalysis));

TEST_F(TakeBack, AfterAnInstantReplyTheHumanHasTheirMoveBack) {
    // 1. Th1-h8+ leaves the black king one move, Ka8-a7, which the engine plays at once.
    then([] { return humanToMove(); }, drag("h1", "h8"));
    then([] { return humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
    uint32_t tookBackAt = 0;
    check = [&] { tookBackAt = headless::clock(); };
    endWhen([&] { return done == 1 && headless::clock() - tookBackAt > 3'000; });
    ASSERT_EQ(run([] { setUpBoard("k7/8/2K5/8/8/8/8/7R w - - 0 1"); }), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_TRUE(humanToMove());
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "h1"), WhiteFlag | Rook);
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "a8"), BlackFlag | King);
}

// No human half-move before the engine's: the engine opened the game from the start position,
// or it was to move in a set-up position (its only move Ka8-a7). Its move alone goes, and it
// thinks and moves again.
struct EngineFirstCase {
    const char* fen;  // nullptr: the start position with the engine White
    uint16_t startPly;
};

class TakeBackOfTheEnginesFirstMove : public TakeBack, public ::testing::WithParamInterface<EngineFirstCase> {};

TEST_P(TakeBackOfTheEnginesFirstMove, LeavesTheEngineToMoveAndItMovesAgain) {
    const EngineFirstCase c = GetParam();
    then([&] { return humanToMove() && game.GamePly == c.startPly + 1; }, {rightClick(), {300, 300, 0}});
    bool engineToMoveAfter = false;
    check = [&] {
        EXPECT_EQ(game.GamePly, c.startPly);
        EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
        engineToMoveAfter = game.HumanTurn == EngineToPlay;
    };
    endWhen([&] { return done == 1 && humanToMove() && game.GamePly == c.startPly + 1; });
    ASSERT_EQ(run([&] {
                  if (c.fen) {
                      setUpBoard(c.fen);
                  } else {
                      game.EngineColour = EnginePlaysWhite;
                      game.HumanTurn = EngineToPlay;
                  }
              }),
              0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(engineToMoveAfter);
}

INSTANTIATE_TEST_SUITE_P(Starts, TakeBackOfTheEnginesFirstMove,
                         ::testing::Values(EngineFirstCase{nullptr, 0},
                                           EngineFirstCase{"k7/2K5/8/8/8/8/8/1R6 b - - 0 1", 1}));

// 1. Sg1-f3 Sg8-f6 2. Sf3-g1 Sf6-g8 3. Sg1-f3 Sg8-f6 4. Sf3-g1 Sf6-g8 entered into the game,
// then 5. Sg1-f3 dragged by the human. The record then holds the placement three times; with
// GamePly set to 4 before the drag (a game that began at a later move number, say) the human's
// move brings it to 5, and at 5 no repetition test is made.
struct ShuffleCase {
    Score engineView;
    bool drawn;
    // Four moves by each side are 8 half-moves; the dragged Sg1-f3 is the ninth. The placement
    // then stands after half-moves 1, 5 and 9.
    uint16_t plyBefore = 8;
};

class KnightShuffle : public GameRun, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(KnightShuffle, TheFifthSg1F3IsThreefoldUnlessTheEngineThinksItselfBetter) {
    const ShuffleCase c = GetParam();
    onRightButton([&] {
        enterKnightShuffleUpToMove5();
        game.GamePly = c.plyBefore;
        continueWith({startThinkingStep});
    });
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    std::vector<MouseState> path = drag("g1", "f3");
    const MouseState release = path.back();
    path.pop_back();
    then([&] { return humanToMove() && game.GamePly == c.plyBefore; }, path);
    then([] { return true; }, {release}, [&] { search.EngineViewScore = c.engineView; });
    // The state the human's move left: at the engine's next search, or in the idle loop.
    struct Seen {
        bool taken = false;
        int repetitions = 0, counted = 0;
        uint8_t side = 0, humanTurn = 0, idle = 0;
        std::string status;
    } seen;
    const auto look = [&] {
        if (seen.taken || game.GamePly != c.plyBefore + 1) return;
        seen = {true,           game.RepetitionCount, countRepetitions(),          core.SideToMove,
                game.HumanTurn, game.EngineIdle,      lastTextTrimmed(StatusField)};
    };
    host_.onSearchStart = look;
    endWhen([&] {
        if (engineIdle()) look();
        return seen.taken;
    });
    ASSERT_EQ(run(), 0);
    ASSERT_TRUE(seen.taken);
    EXPECT_EQ(seen.counted, 3);
    EXPECT_EQ(seen.repetitions, c.plyBefore + 1 > 5 ? 3 : 0) << "the test ran (3) or did not (0)";
    EXPECT_EQ(seen.side, BlackToMove) << "the turn has passed";
    EXPECT_EQ(seen.humanTurn, 0);
    if (c.drawn) {
        EXPECT_EQ(seen.status, "Remis 3x");
        EXPECT_EQ(seen.idle, 0xFF);
        EXPECT_TRUE(control.GameOver);
        EXPECT_EQ(lastTextTrimmed(ScoreField), " 000.00");
    } else {
        EXPECT_EQ(seen.idle, 0) << "the engine thinks on";
        EXPECT_NE(seen.status, "Remis 3x");
    }
}

// The first three cases vary the score at ply 9. The last two keep ScoreEqual and straddle the
// limit: 4 leads to 5, where no test is made, and 5 leads to 6, the first ply tested.
INSTANTIATE_TEST_SUITE_P(EngineView, KnightShuffle,
                         ::testing::Values(ShuffleCase{ScoreEqual, true}, ShuffleCase{0x7F00, true},
                                           ShuffleCase{0x8001, false}, ShuffleCase{ScoreEqual, false, 4},
                                           ShuffleCase{ScoreEqual, true, 5}));

TEST_F(TakeBack, AGameThatFillsTheRecordEndsWithAMessageAndCanStillBeTakenBack) {
    int filled = 0;
    onRightButton([&] {
        if (!filled++) {
            // The game has gone on until one line is left.
            unwindSearch();
            game.MoveRecordOffset = uint16_t((UsableRecordLines - 1) * RecordLineSize);
            continueWith({startThinkingStep});
        }
        if (takeBack()) {
            ++done;
            continueWith({continueAfterTakeBack});
        }
    });
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    then([&] { return filled == 1 && humanToMove(); }, drag("e2", "e4"));
    bool ended = false;
    then([&] { return (ended = control.GameOver); }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return done == 1; });
    uint16_t offsetAtEnd = 0;
    watch([&] {
        if (control.GameOver && !offsetAtEnd) offsetAtEnd = game.MoveRecordOffset;
    });
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(offsetAtEnd, UsableRecordLines * RecordLineSize);
    EXPECT_EQ(game.MoveRecordOffset, (UsableRecordLines - 1) * RecordLineSize);
    const std::vector<TextRecord>& log = headless::textLog();
    bool message = false;
    for (const TextRecord& r : log) message |= drawnIn(r, StatusField) && r.text.rfind("Partie zu lang      ", 0) == 0;
    EXPECT_TRUE(message);
}

}  // namespace
}  // namespace korvane::testing
