// Take-back through the right button (the menu's item, run as the menu will run it), the
// threefold repetition after the human's move, and a game that outgrows its record.
#include "game_fixture.h"

namespace korvane::testing {
namespace {

// Plays scripted games through the mouse and checks what a take-back, a threefold repetition and a
// full record leave behind. Each test first queues steps with then(), each a condition and the
// mouse states to feed once it holds, and names its end with endWhen(); only run() sets them
// going. The right button serves as the hook from which a test calls takeBack() or alters the
// game. State that lasts only a moment is checked or copied inside a hook, because play goes on
// afterwards; the rest is checked after run().
std::string recordText(int n) {
    return std::string(reinterpret_cast<const char*>(recordLine(n) + RecordPanelOffset), PanelLineSize);
}
// The clock is read as exactly eight characters, hh:mm:ss, so no terminating zero is needed;
// offset selects the human's or the engine's clock within the line.
std::string recordClock(int n, int offset) {
    return std::string(reinterpret_cast<const char*>(recordLine(n) + offset), 8);
}

class TakeBack : public GameRun {
protected:
    int refused = 0, done = 0;
    // Optional; runs between takeBack() and continueWith(), so it sees the position before play
    // resumes.
    std::function<void()> check;
    void SetUp() override {
        GameRun::SetUp();
        onRightButton([this] {
            // A refusal leaves the hook without continueWith(), so the interrupted search is not
            // replaced by another step.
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
    // Clicking while the engine is to move means only the human's half-move is there to undo.
    then([] { return game.GamePly == 1 && !humanToMove(); }, {rightClick(), {300, 300, 0}});
    endWhen([this] { return done == 1 && humanToMove() && game.GamePly == 0; });
    check = [] {
        EXPECT_EQ(game.GamePly, 0);
        EXPECT_EQ(core.SideToMove, WhiteToMove);
        EXPECT_EQ(game.HumanTurn, HumanToPlay);
        EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
        // 21 is a8 and 98 is h1, ten to a rank. Whole bytes are compared, so the moved flags must
        // be restored too.
        for (int sq = 21; sq <= 98; ++sq) EXPECT_EQ(core.Board[sq], StartBoard[sq]) << "square " << sq;
        EXPECT_TRUE(keyMatchesScratch());
        EXPECT_EQ(std::string(game.HumanClockText, 8), "00:00:00");
        EXPECT_EQ(std::string(game.EngineClockText, 8), "00:00:00");
    };
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(done, 1);
    // 4 + 16 characters put the dots at column 20, the same column as when "  1.  e2-e4 " and
    // eight blanks stand before them.
    EXPECT_EQ(panelLine(0), "  1." + blanks(16) + "..." + blanks(15)) << "the bottom line is numbered 1 again";
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "e2"), WhiteFlag | Pawn);
}

TEST_F(TakeBack, AfterE2E4E7E5ThePositionAfterE2E4WithBlackToMove) {
    // The human takes three seconds over 1. e2-e4, so the clocks stored with it are not zero.
    uint32_t humanTurnFrom = 0;
    // Zero means not yet noted, so the time is taken once, when the human's first turn begins.
    watch([&] {
        if (!humanTurnFrom && humanToMove()) humanTurnFrom = headless::clock();
    });
    then([&] { return humanToMove() && headless::clock() - humanTurnFrom > 3'000; }, drag("e2", "e4"));
    then([] { return game.GamePly == 2 && humanToMove(); }, {rightClick(), {300, 300, 0}});
    endWhen([this] { return done == 1; });
    std::string storedPanel, humanClock, engineClock;
    check = [&] {
        EXPECT_EQ(game.GamePly, 1);
        EXPECT_EQ(core.SideToMove, BlackToMove);
        EXPECT_EQ(game.HumanTurn, EngineToPlay);
        EXPECT_EQ(game.MoveRecordOffset, 2 * RecordLineSize);
        // e2 is 85 and e4 is 65: two ranks up the board is 20 less.
        EXPECT_EQ(core.LastMoveFrom, 85);
        EXPECT_EQ(core.LastMoveTo, 65);
        // Squares 21 to 98 inclusive make 78 bytes.
        EXPECT_EQ(std::memcmp(&core.Board[21], recordLine(1) + RecordBoardOffset, 78), 0);
        EXPECT_TRUE(keyMatchesScratch());
        EXPECT_EQ(game.JustTookBack, TookBack);
        storedPanel = recordText(1);
        humanClock = std::string(game.HumanClockText, 8);
        engineClock = std::string(game.EngineClockText, 8);
        EXPECT_EQ(panelLine(0), storedPanel);
        EXPECT_EQ(pieceOn(presentation.DisplayBoard, "e4"), WhiteFlag | Pawn);
    };
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(storedPanel, "  1.  e2-e4 " + blanks(8) + "..." + blanks(15));
    EXPECT_EQ(humanClock, recordClock(1, RecordHumanClockOffset));
    EXPECT_EQ(engineClock, recordClock(1, RecordEngineClockOffset));
    // Both strings have fixed width and leading zeros, so comparing them as text orders them as
    // times.
    EXPECT_GE(humanClock, "00:00:03");
    EXPECT_EQ(engineClock, "00:00:00");
    const TextRecord* shown = headless::lastTextAt(700, 500);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text.substr(0, 12), "  1.  e2-e4 ") << "line 0 redrawn from the record";
    const TextRecord* below = headless::lastTextAt(700, 480);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->text.find_first_not_of(' '), std::string::npos) << "the taken-back e7-e5 is wiped off";
}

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
    // The release becomes a step of its own, so the engine's score is set only when the drag is
    // about to complete the move.
    path.pop_back();
    // The ply test holds the drag back until the right-button hook has entered the shuffle; a new
    // game stands at ply 0, which no case uses.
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
        // Only the first look at the ply right after the human's move is kept; a later engine
        // reply cannot overwrite it.
        if (seen.taken || game.GamePly != c.plyBefore + 1) return;
        seen = {true,           game.RepetitionCount, countRepetitions(),       core.SideToMove,
                game.HumanTurn, game.EngineIdle,      lastTextTrimmed(100, 750)};
    };
    // Two ways to the same look: if play goes on, the engine's next search starts; if the game is
    // drawn, no search comes and the idle loop has to be caught below.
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
        EXPECT_EQ(lastTextTrimmed(10, 750), " 000.00");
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
        // The first click prepares the nearly full record; a later one takes back.
        if (!filled++) {
            // The game has gone on until one line is left.
            unwindSearch();
            // One free line remains, which e2-e4 uses up: the offset goes from UsableRecordLines -
            // 1 lines to UsableRecordLines, and the take-back returns it.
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
    // The assignment is intended: it keeps the fact that the game had ended before the take-back.
    then([&] { return (ended = control.GameOver); }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return done == 1; });
    uint16_t offsetAtEnd = 0;
    watch([&] {
        // Latched at the first sight of GameOver, since the take-back moves the offset again.
        if (control.GameOver && !offsetAtEnd) offsetAtEnd = game.MoveRecordOffset;
    });
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(offsetAtEnd, UsableRecordLines * RecordLineSize);
    EXPECT_EQ(game.MoveRecordOffset, (UsableRecordLines - 1) * RecordLineSize);
    const std::vector<TextRecord>& log = headless::textLog();
    bool message = false;
    // rfind with position 0 is a starts-with test. The whole log is searched, so text drawn later
    // at the same place does not hide the message.
    for (const TextRecord& r : log) message |= r.x == 100 && r.y == 750 && r.text.rfind("Partie zu lang      ", 0) == 0;
    EXPECT_TRUE(message);
}

}  // namespace
}  // namespace korvane::testing
