// The menu in the real program on the headless backend: the right button opens it inside a
// frame, and each result continues the game as it should.
#include <fstream>

#include "game/menu.h"
#include "game/text_input.h"
#include "game_fixture.h"

namespace korvane::testing {
namespace {

constexpr int Left = headless::LeftButton, Right = headless::RightButton;

// A click on a menu item, and the release.
std::vector<MouseState> menuClick(int x, int y) { return {{x, y, Left}, {x, y, 0}}; }
std::vector<MouseState> openAndClick(std::initializer_list<std::pair<int, int>> items) {
    std::vector<MouseState> states{{300, 300, Right}};
    for (const auto& [x, y] : items)
        for (const MouseState& m : menuClick(x, y)) states.push_back(m);
    return states;
}
// The keys that type `text` on the German layout, then Return.
void queueName(const std::string& text) {
    for (unsigned char c : text) {
        for (int i = 0; i < textInput.KeyMapCount; ++i)
            if (textInput.KeyMap[i].plain == c) {
                headless::queueKeys({int(textInput.KeyMap[i].keyCode)});
                break;
            }
        headless::queueKeys({});
    }
    headless::queueKeys({28});
    headless::queueKeys({});
}

size_t textCount(int x, int y, const char* text = nullptr) {
    size_t n = 0;
    for (const TextRecord& r : headless::textLog()) n += r.x == x && r.y == y && (!text || r.text == text);
    return n;
}

class MenuScenario : public GameRun {
protected:
    int runWithMenu() {
        return run([] { installMenu(); });
    }
    // The knight shuffle entered up to move 5, the real menu installed for the next right
    // click, and the human's 5. Sg1-f3, which repeats the placement a third time while the
    // engine thinks itself no better: the game ends drawn.
    void drawByTheFifthSg1F3() {
        onRightButton([] {
            enterKnightShuffleUpToMove5();
            installMenu();
            continueWith({startThinkingStep});
        });
        then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
        std::vector<MouseState> path = drag("g1", "f3");
        const MouseState release = path.back();
        path.pop_back();
        then([] { return humanToMove() && game.GamePly == 8; }, path);
        then([] { return true; }, {release}, [] { search.EngineViewScore = ScoreEqual; });
    }
    void writeTest(const std::string& name, const std::string& line) {
        std::filesystem::create_directories("tests");
        std::ofstream("tests/" + name + ".epd") << line << "\n";
    }
};

TEST_F(MenuScenario, AClickWithoutMovingHitsNothingAndCloseReturnsToTheGame) {
    then([] { return humanToMove(); },
         {{300, 300, Right}, {200, 40, Left}, {200, 40, 0}, {200, 40, Left}, {200, 40, 0}});
    then({{50, 20, Left}, {50, 20, 0}});
    then(drag("e2", "e4"));
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.EngineColour, EnginePlaysBlack);
    EXPECT_EQ(panelLine(1).substr(0, 12), "  1.  e2-e4 ");
}

TEST_F(MenuScenario, EngineColourItems) {
    // (40, 35): the engine already plays Black; the menu stays open. (39, 35): it plays White
    // and moves at once.
    then([] { return humanToMove(); }, openAndClick({{40, 35}, {39, 35}}));
    endWhen([] { return game.GamePly == 1 && humanToMove(); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.EngineColour, EnginePlaysWhite);
    unwindSearch();
    EXPECT_EQ(core.SideToMove, BlackToMove);
    EXPECT_EQ(game.HumanTurn, HumanToPlay) << "the human plays Black";
    // The engine's move as White stands in the panel.
    EXPECT_NE(panelLine(0).substr(6, 5), "     ") << panelLine(0);
    // Seen from Black's side now, the engine's pieces at the top: h at the left of the bottom
    // edge, 8 beside the bottom row.
    EXPECT_FALSE(whiteAtBottom());
    EXPECT_EQ(lastText(65, 633), "H");
    EXPECT_EQ(lastText(19, 585), "8");
}

// While the menu is open no frame runs: five seconds in it leave both clocks and the time of
// day as they were.
TEST_F(MenuScenario, WithTheMenuOpenNeitherClockAdvances) {
    std::string human, engine;
    size_t logAtOpen = 0;
    bool unchanged = false;
    then([] { return std::string(game.HumanClockText, 8) == "00:00:02"; }, {{300, 300, Right}, {250, 60, 0}});
    then([] { return true; }, {{260, 60, 0}, {270, 62, 0}},
         [&] {
             human = std::string(game.HumanClockText, 8);
             engine = std::string(game.EngineClockText, 8);
             logAtOpen = headless::textLog().size();
             headless::advanceClock(5000);
         });
    then([] { return true; }, menuClick(50, 20),
         [&] {
             unchanged = std::string(game.HumanClockText, 8) == human && std::string(game.EngineClockText, 8) == engine;
             for (size_t i = logAtOpen; i < headless::textLog().size(); ++i) {
                 const TextRecord& r = headless::textLog()[i];
                 unchanged &=
                     !drawnIn(r, TimeOfDayField) && !drawnIn(r, BottomClockField) && !drawnIn(r, TopClockField);
             }
         });
    then([] { return true; }, {{300, 300, 0}});
    endWhen([] { return true; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(human, "00:00:02");
    EXPECT_TRUE(unchanged) << "a clock or the time of day was drawn with the menu open";
    EXPECT_LE(std::string(game.HumanClockText, 8), "00:00:03") << "the time in the menu is charged to no one";
}

// The reproducer: a test position loaded by name under 5Min.Blitz, the engine mates
// with Td1-d8; from then on neither clock moves, and the panel shows nothing of the search of
// the position before.
TEST_F(MenuScenario, AfterTheEngineMatesFromATestPositionNeitherClockMoves) {
    writeTest("mateone", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - id \"mate one\";");
    then([] { return humanToMove(); }, openAndClick({{560, 36}, {340, 20}}), [] { queueName("mateone"); });
    std::string human, engine, list, line, window, status, score;
    uint32_t endedAt = 0;
    size_t logAtEnd = 0;
    then([] { return control.GameOver; }, {{300, 300, 0}},
         [&] {
             human = std::string(game.HumanClockText, 8);
             engine = std::string(game.EngineClockText, 8);
             endedAt = headless::clock();
             logAtEnd = headless::textLog().size();
             list = lastText(10, 665);
             line = lastText(10, 727);
             window = lastText(AlphaField);
             status = lastText(StatusField);
             score = lastText(ScoreField);
         });
    bool stood = false;
    then([&] { return headless::clock() >= endedAt + 5000; }, {{300, 300, 0}},
         [&] {
             stood = control.GameOver && std::string(game.HumanClockText, 8) == human &&
                     std::string(game.EngineClockText, 8) == engine;
         });
    endWhen([] { return true; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(panelLine(0).substr(5, 14), "Td1-d8  " + std::string("Matt \0", 6)) << panelLine(0);
    EXPECT_TRUE(stood) << human << " " << engine << " then " << std::string(game.HumanClockText, 8) << " "
                       << std::string(game.EngineClockText, 8);
    int timesOfDay = 0;
    for (size_t i = logAtEnd; i < headless::textLog().size(); ++i)
        timesOfDay += drawnIn(headless::textLog()[i], TimeOfDayField);
    EXPECT_GE(timesOfDay, 8) << "the time of day goes on, in both buffers";
    const auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
    EXPECT_TRUE(blank(list)) << list;
    EXPECT_TRUE(blank(line)) << line;
    EXPECT_TRUE(blank(window)) << window;
    EXPECT_TRUE(blank(status)) << status;
    EXPECT_EQ(score.substr(0, 7), "+300.00");
}

TEST_F(MenuScenario, MoveNowOnlyOnTheEnginesTurn) {
    uint32_t clickedAt = 0, playedAt = 0;
    watch([&] {
        if (game.GamePly == 2 && !playedAt) playedAt = headless::clock();
    });
    // On the human's turn the item does nothing and the menu stays open until closed.
    then([] { return humanToMove(); }, openAndClick({{50, 50}, {50, 20}}));
    then(drag("e2", "e4"));
    // On the engine's turn it plays at once.
    then([] { return game.GamePly == 1 && !humanToMove() && search.Depth[0] >= 2; }, openAndClick({{50, 50}}),
         [&] { clickedAt = headless::clock(); });
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    ASSERT_NE(playedAt, 0u);
    EXPECT_LT(playedAt - clickedAt, 1000u) << "by the test clock";
}

TEST_F(MenuScenario, SideToMoveBlackLetsTheEngineMoveFirst) {
    then([] { return humanToMove(); }, openAndClick({{240, 70}}));
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.EngineColour, EnginePlaysBlack);
    EXPECT_EQ(core.SideToMove, WhiteToMove);
    int blackMoved = 0;
    for (int s = A8; s <= H7; ++s) blackMoved += (core.Board[s] & ColourAndType) != (StartBoard[s] & ColourAndType);
    EXPECT_GT(blackMoved, 0);
}

TEST_F(MenuScenario, BlitzBudgetAndTheEnginesMoveWithinIt) {
    uint32_t movedAt = 0, answeredAt = 0;
    uint16_t movesToGo = 0, timeLeft = 0;
    watch([&] {
        if (game.GamePly == 1 && !movedAt) movedAt = headless::clock();
        if (game.GamePly == 2 && !answeredAt)
            answeredAt = headless::clock(), movesToGo = game.MovesToGo, timeLeft = game.EngineTimeLeft;
    });
    then([] { return humanToMove(); }, openAndClick({{560, 36}, {50, 20}}));
    then([] { return true; }, drag("e2", "e4"),
         [] {
             EXPECT_EQ(game.TimeMode, TimePerGame);
             EXPECT_EQ(game.MovesToGo, 70);
             EXPECT_EQ(game.EngineTimeLeft, 300);
             EXPECT_EQ(game.MoveTimeHard, 4u);
             EXPECT_EQ(game.MoveTimeSoft, 2u);
         });
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_LE(answeredAt - movedAt, 5'000u) << "at most the 4 s hard limit, by the test clock";
    EXPECT_EQ(movesToGo, 69);
    EXPECT_LT(timeLeft, 300);
    EXPECT_EQ(lastText(TimeControlField), "5Min.Blitz    ");
}

TEST_F(MenuScenario, TestPositionIsAnalysedWithTheEngineToMove) {
    writeTest("abc", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - id \"abc\";");
    then([] { return humanToMove(); }, openAndClick({{340, 20}}), [] { queueName("abc"); });
    endWhen([] { return search.Depth[0] >= 3 && game.GamePly == 0; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.EngineColour, EnginePlaysWhite);
    EXPECT_EQ(game.HumanTurn, EngineToPlay);
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(presentation.BoardFlipped, BoardTurned);
    EXPECT_EQ(game.TimeMode, TimeAnalysis);
    EXPECT_EQ(game.CustomStart, CustomPosition);
    EXPECT_EQ(lastText(TimeControlField), "Analyse       ");
    EXPECT_EQ(lastText(10, 35).substr(0, 4), "abc ");
    EXPECT_EQ(lastText(BottomLabelField), "KORVANE") << "the engine is drawn at the bottom";
}

TEST_F(MenuScenario, SixtyMinutesThenWac001TypedByNameAndTheEnginesLineAppears) {
    writeTest("wac001", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; dm 2; id \"WAC.001\";");
    then([] { return humanToMove(); }, openAndClick({{560, 52}}), [] { queueName("wac001"); });
    then({{340, 20, Left}, {340, 20, 0}});
    endWhen([] { return lastText(10, 727).starts_with("g3g6"); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(lastText(10, 35).substr(0, 8), "WAC.001 ");
    EXPECT_EQ(game.TimeMode, TimeAnalysis) << "a test position is analysed";
    EXPECT_EQ(game.GameTimeTotal, 3600);
}

TEST_F(MenuScenario, MissingTestPositionLeavesTheGameAsItWas) {
    then([] { return humanToMove(); }, openAndClick({{340, 20}}), [] { queueName("nothere"); });
    then(drag("e2", "e4"));
    endWhen([] { return game.GamePly == 2 && humanToMove(); });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_GT(textCount(10, 705, "Hallo!"), 0u);
    EXPECT_EQ(game.TimeMode, TimePerMove);
    EXPECT_EQ(panelLine(1).substr(0, 12), "  1.  e2-e4 ");
}

TEST_F(MenuScenario, SetUpAPositionAndTheGameStartsFromIt) {
    // Clear; white king to e1, white queen to e4, black king to e8; finish.
    then([] { return humanToMove(); }, {{300, 300, Right},
                                        {150, 40, Left},
                                        {150, 40, 0},
                                        {450, 680, Left},
                                        {450, 680, 0},
                                        {380, 690, Left},
                                        {380, 690, 0},
                                        {300, 560, 0},
                                        {320, 690, Left},
                                        {320, 690, 0},
                                        {300, 400, 0},
                                        {380, 690, Right},
                                        {380, 690, 0},
                                        {300, 150, 0},
                                        {500, 690, Left},
                                        {500, 690, 0}});
    endWhen([] { return driver.RootMoveCount > 0 && search.Depth[0] >= 2; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    // The Board is the running search's; the board on screen is the set-up.
    for (int s = 21; s <= 98; ++s) {
        if (!isPlayingSquare(s)) continue;
        const uint8_t piece = presentation.DisplayBoard[s];
        const uint8_t expected = s == 95 ? 0x16 : s == 65 ? 0x15 : s == 25 ? 0x86 : 0;
        EXPECT_EQ(piece, expected) << s;
    }
    EXPECT_EQ(game.CustomStart, CustomPosition);
    EXPECT_TRUE(humanToMove());
    EXPECT_GT(driver.RootMoveCount, 0);
}

TEST_F(MenuScenario, TakeBackNewGameFlipAndExit) {
    bool answered = false, tookBack = false;
    watch([&] {
        if (game.GamePly == 2) answered = true;
        if (answered && game.GamePly == 0) tookBack = true;
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return game.GamePly == 2 && humanToMove(); }, openAndClick({{240, 52}}));
    // Both half-moves taken back: the human is to move in the start position again.
    then([&] { return tookBack && game.GamePly == 0 && humanToMove(); }, openAndClick({{150, 20}}),
         [] { EXPECT_EQ(presentation.BoardFlipped, 0); });
    then([] { return presentation.BoardFlipped == 0x80; }, openAndClick({{240, 20}}));
    then([] { return game.GamePly == 0 && core.Board[E2] == StartBoard[E2]; }, openAndClick({{50, 70}}));
    const int code = runWithMenu();
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(guardHit());
    EXPECT_TRUE(tookBack);  // no ESC is pressed here (no endWhen): the exit item ended it
    EXPECT_EQ(game.GamePly, 0);
    EXPECT_EQ(presentation.BoardFlipped, BoardTurned);
    EXPECT_FALSE(headless::screenOpen());
}

// Fool's mate (1. f2-f3 e7-e5 entered, the human's 2. g2-g4, the engine's Dd8-h4 mate), then
// "Zug zurück" clicked twice in quick succession: each click gives the human a move back, and the
// engine, thinking on the human's turn, does not move in between.
TEST_F(MenuScenario, TakeBackTwiceQuicklyAfterAMateGoesBackTwoMoves) {
    onRightButton([] {
        unwindSearch();
        for (const char* m : {"f2f3", "e7e5"}) playIntoGame(squareOf(m), squareOf(m + 2));
        refreshBoard();
        installMenu();
        continueWith({beginNotationLine});
    });
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    then([] { return humanToMove() && game.GamePly == 2; }, drag("g2", "g4"));
    then([] { return engineIdle() && game.GamePly == 4; }, openAndClick({{240, 52}}));
    then([] { return true; }, openAndClick({{240, 52}}));
    std::vector<uint16_t> plies;
    uint32_t lastAt = 0;
    watch([&] {
        if (plies.empty() || plies.back() != game.GamePly) {
            plies.push_back(game.GamePly);
            lastAt = headless::clock();
        }
    });
    endWhen([&] { return game.GamePly == 0 && headless::clock() - lastAt > 3'000; });
    ASSERT_EQ(run(), 0);  // the real menu from the second right click on
    ASSERT_FALSE(guardHit()) << ::testing::PrintToString(plies);
    const auto mate = std::find(plies.begin(), plies.end(), 4);
    ASSERT_NE(mate, plies.end());
    EXPECT_EQ(std::vector<uint16_t>(mate, plies.end()), (std::vector<uint16_t>{4, 2, 0}))
        << "no engine move between the take-backs: " << ::testing::PrintToString(plies);
    EXPECT_TRUE(humanToMove());
    EXPECT_FALSE(control.GameOver);
    EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "f2"), WhiteFlag | Pawn);
    EXPECT_EQ(pieceOn(presentation.DisplayBoard, "e7"), BlackFlag | Pawn);
}

TEST_F(MenuScenario, InfoOffKeepsTheListOffTheScreenAndInfoOnShowsIt) {
    size_t listTexts = 0;
    then([] { return humanToMove(); }, openAndClick({{460, 40}, {50, 20}}));
    then([] { return true; }, drag("e2", "e4"), [&] { listTexts = textCount(10, 665); });
    then([] { return game.GamePly == 2 && humanToMove(); }, openAndClick({{436, 40}, {50, 20}}),
         [&] { EXPECT_EQ(textCount(10, 665), listTexts) << "nothing drawn while off"; });
    endWhen([&] { return textCount(10, 665) > listTexts; });
    ASSERT_EQ(runWithMenu(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.InfoOff, InfoShown);
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// The human's fifth Sg1-f3 repeats the position a third time and ends the game, while the
// search on the human's turn had left a mate score in Alpha[0]. Info off and on must neither
// show that score nor wake the engine.
TEST_F(MenuScenario, InfoOnAfterARepetitionDrawKeepsTheGameOver) {
    drawByTheFifthSg1F3();
    std::string scoreBefore;
    then([] { return engineIdle() && control.GameOver; }, openAndClick({{460, 40}, {436, 40}, {50, 20}}),
         [&] {
             search.Alpha[0] = search.NodeScore[0] = Score(ScorePlusInfinity - 5);
             scoreBefore = lastText(ScoreField);
         });
    endWhen([] { return true; });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(lastTextTrimmed(StatusField), "Remis 3x");
    EXPECT_EQ(game.InfoOff, InfoShown);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_EQ(lastText(ScoreField), scoreBefore);
    EXPECT_EQ(lastTextTrimmed(ScoreField), " 000.00");
}

// After the game has ended in a draw, the colour item gives the human the move: the driver
// starts with the engine still halted, shows its root list and searches no further, but the
// human's move is taken and the engine answers it.
TEST_F(MenuScenario, AColourChangeAfterADrawLeavesTheHaltedEngineIdleUntilTheHumanMoves) {
    drawByTheFifthSg1F3();
    int pollsAfterChange = -1;
    host_.onPoll = [&] {
        if (pollsAfterChange >= 0 && game.GamePly == 9) ++pollsAfterChange;
    };
    uint32_t changedAt = 0;
    // (39, 35): the engine plays White, so the human (Black) is to move.
    then([] { return control.GameOver; }, openAndClick({{39, 35}}), [&] { pollsAfterChange = 0; });
    std::string clockAtChange, humanClock;
    then([&] { return humanToMove() && game.EngineColour == EnginePlaysWhite; }, {{300, 300, 0}},
         [&] {
             changedAt = headless::clock();
             clockAtChange = std::string(game.HumanClockText, 8);
         });
    bool halted = false, listShown = false;
    // The board is seen from Black's side now: b8 and c6 stand where g1 and f3 stand in
    // White's view.
    then([&] { return headless::clock() >= changedAt + 3000; }, drag("g1", "f3"),
         [&] {
             halted =
                 pollsAfterChange == 1 && game.EngineIdle == EngineHalted && !control.GameOver && core.ListBase == 0;
             const std::string list = lastText(10, 665);
             listShown = list.size() > 4 && list[0] >= 'a' && list[0] <= 'h' && (list[1] == '7' || list[1] == '8');
             humanClock = std::string(game.HumanClockText, 8);
         });
    endWhen([] { return game.GamePly == 11 && humanToMove(); });
    ASSERT_EQ(run(), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_TRUE(halted) << pollsAfterChange << " polls";
    EXPECT_TRUE(listShown) << "the root list of Black's moves on the board";
    EXPECT_NE(humanClock, clockAtChange) << "play has started again: the human's clock runs";
    EXPECT_EQ(core.Board[C6] & ColourAndType, BlackFlag | Knight) << "Sb8-c6 was played";
    EXPECT_EQ(game.GamePly, 11) << "and the engine answered";
}

}  // namespace
}  // namespace korvane::testing
