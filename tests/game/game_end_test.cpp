// The end of a game on the headless backend: the clocks stand, the panel shows nothing of the
// position before the end, and a take-back lets the clocks run again.
#include <algorithm>

#include "game_fixture.h"

namespace korvane::testing {
namespace {

struct ClockTexts {
    std::string human, engine;
    bool operator==(const ClockTexts&) const = default;
};
ClockTexts clocksNow() { return {std::string(game.HumanClockText, 8), std::string(game.EngineClockText, 8)}; }

bool onlyBlanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The texts drawn at (x, y) from log index `from` up to `to`.
std::vector<std::string> textsBetween(size_t from, size_t to, const TextField& field) {
    std::vector<std::string> found;
    const std::vector<TextRecord>& log = headless::textLog();
    for (size_t i = from; i < to && i < log.size(); ++i)
        if (log[i].x == field.x && log[i].y == field.y) found.push_back(log[i].text);
    return found;
}

// What the end left on screen, read while the game stands over.
struct EndScreen {
    std::string panel, score, status, line, list, window;
    bool storedListBlank = false;
};
EndScreen readEndScreen() {
    EndScreen e;
    e.panel = panelLine(0);
    e.score = lastTextTrimmed(ScoreField);
    e.status = lastText(StatusField);
    e.line = lastText(10, 727);
    e.list = lastText(10, 665) + lastText(10, 685) + lastText(10, 705);
    e.window = lastText(AlphaField);
    e.storedListBlank = onlyBlanks(std::string(reinterpret_cast<const char*>(presentation.MoveListText), MoveListSize));
    return e;
}

class GameEnd : public GameRun {
protected:
    // After the human's drag has ended the game: the screen at the end, the clocks then and
    // five seconds later, and what the per-second step drew meanwhile.
    void watchTheEnd(std::vector<MouseState> humansMove) {
        then([] { return humanToMove(); }, std::move(humansMove));
        then([] { return control.GameOver; }, {over("h4")},
             [this] {
                 screen_ = readEndScreen();
                 atEnd_ = clocksNow();
                 endedAt_ = headless::clock();
                 logAtEnd_ = headless::textLog().size();
             });
        then([this] { return headless::clock() >= endedAt_ + 5000; }, {over("h5")},
             [this] {
                 later_ = clocksNow();
                 stillOver_ = control.GameOver;
                 logLater_ = headless::textLog().size();
             });
    }
    void expectTheClocksStood() {
        EXPECT_TRUE(stillOver_);
        EXPECT_EQ(later_, atEnd_) << "human " << later_.human << ", engine " << later_.engine;
        std::vector<std::string> times = textsBetween(logAtEnd_, logLater_, TimeOfDayField);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        EXPECT_GE(times.size(), 4u) << "the time of day goes on";
        EXPECT_TRUE(textsBetween(logAtEnd_, logLater_, NodeCountField).empty()) << "no search statistics after the end";
        EXPECT_TRUE(textsBetween(logAtEnd_, logLater_, BottomClockField).empty());
        EXPECT_TRUE(textsBetween(logAtEnd_, logLater_, TopClockField).empty());
    }
    void expectNothingOfTheSearchBefore() {
        EXPECT_TRUE(onlyBlanks(screen_.status)) << screen_.status;
        EXPECT_TRUE(onlyBlanks(screen_.line)) << screen_.line;
        EXPECT_TRUE(onlyBlanks(screen_.list)) << screen_.list;
        EXPECT_TRUE(onlyBlanks(screen_.window)) << screen_.window;
        EXPECT_TRUE(screen_.storedListBlank);
    }

    EndScreen screen_;
    ClockTexts atEnd_, later_;
    uint32_t endedAt_ = 0;
    size_t logAtEnd_ = 0, logLater_ = 0;
    bool stillOver_ = false;
};

TEST_F(GameEnd, AfterTheHumansMateTheClocksStandUntilATakeBack) {
    bool tookBack = false;
    onRightButton([&] {
        if (takeBack()) {
            tookBack = true;
            continueWith({continueAfterTakeBack});
        }
    });
    watchTheEnd(drag("a1", "a8"));
    then([] { return true; }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return tookBack && std::string(game.HumanClockText, 8) != atEnd_.human; });
    ASSERT_EQ(run([] { setUpBoard("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1"); }), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(screen_.panel.substr(5, 14), "Ta1-a8  " + std::string("Matt \0", 6));
    expectTheClocksStood();
    expectNothingOfTheSearchBefore();
    EXPECT_EQ(screen_.score, "+300.00");
    EXPECT_TRUE(tookBack);
    EXPECT_FALSE(control.GameOver);
    EXPECT_NE(std::string(game.HumanClockText, 8), atEnd_.human) << "the human's clock runs again";
}

TEST_F(GameEnd, AStalemateShowsTheDrawsValueAndNothingOfTheSearchBefore) {
    // Qd6-b6 leaves the black king on a8 without a move; before it, White was winning.
    watchTheEnd(drag("d6", "b6"));
    endWhen([] { return true; });
    ASSERT_EQ(run([] { setUpBoard("k7/8/3Q4/8/8/8/8/4K3 w - - 0 1"); }), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(screen_.panel.substr(5, 14), "Dd6-b6  " + std::string("Patt \0", 6));
    expectTheClocksStood();
    expectNothingOfTheSearchBefore();
    EXPECT_EQ(screen_.score, " 000.00");
}

// WAC.001, the engine White: it finds the mate in 2 and announces the one move left after
// 1. Dg3-g6; the announcement stands on the human's turn as the search there still sees it,
// and goes when the engine mates.
TEST_F(GameEnd, TheMateAnnouncementFollowsTheGameAndGoesAtItsEnd) {
    std::string onHumansTurn;
    int announcedThen = -1;
    // The board is seen from Black's side: f7 and g6 stand where c2 and b3 stand in White's
    // view.
    then([] { return humanToMove() && game.GamePly == 1 && search.Depth[0] >= 3; }, drag("c2", "b3"),
         [&] {
             onHumansTurn = lastTextTrimmed(StatusField);
             announcedThen = presentation.AnnouncedMate;
         });
    endWhen([] { return control.GameOver; });
    ASSERT_EQ(run([] {
                  game.EngineColour = EnginePlaysWhite;
                  setUpBoard("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1");
              }),
              0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(onHumansTurn, "Matt in 1");
    EXPECT_EQ(announcedThen, 1);
    EXPECT_EQ(panelLine(1).substr(24, 7), " f7:g6 ") << panelLine(1);
    EXPECT_EQ(panelLine(0).substr(13, 6), std::string("Matt \0", 6)) << panelLine(0);
    EXPECT_TRUE(onlyBlanks(lastText(StatusField)));
    EXPECT_EQ(presentation.AnnouncedMate, 0);
}

// The record holds 455 lines: the start and 454 half-moves. The game begins with Black to move
// and the kings shuffle for 453 half-moves (entered directly); the human's 454th half-move fills
// the last line.
struct LastLineCase {
    const char* fen;
    Square blackKing, blackKingAway;  // the shuffle's two squares; the king ends on the second
    const char *from, *to;
    const char* mark;    // the notation mark of the 454th half-move, or nullptr
    const char* status;  // the status line
};

class LastRecordLine : public GameRun, public ::testing::WithParamInterface<LastLineCase> {};

TEST_P(LastRecordLine, AMateOrStalemateMadeThereIsNamedSo) {
    const LastLineCase& c = GetParam();
    bool filled = false;
    onRightButton([&] {
        if (filled) return;
        filled = true;
        unwindSearch();
        for (int i = 0; i < 113; ++i) {
            playIntoGame(c.blackKing, c.blackKingAway);
            playIntoGame(E1, D1);
            playIntoGame(c.blackKingAway, c.blackKing);
            playIntoGame(D1, E1);
        }
        playIntoGame(c.blackKing, c.blackKingAway);
        recomputePositionState();
        refreshBoard();
        continueWith({startThinkingStep});
    });
    then([] { return true; }, {rightClick(), {300, 300, 0}});
    then([&] { return filled && humanToMove(); }, drag(c.from, c.to));
    endWhen([] { return control.GameOver; });
    ASSERT_EQ(run([&] { setUpBoard(c.fen); }), 0);
    ASSERT_FALSE(guardHit());
    EXPECT_EQ(game.GamePly, 455) << "started at 1";
    EXPECT_EQ(game.MoveRecordOffset, UsableRecordLines * RecordLineSize);
    const std::string mark = panelLine(0).substr(13, 6);
    if (c.mark) {
        EXPECT_EQ(mark, std::string(c.mark, 6));
        const uint8_t* stored = recordLine(UsableRecordLines - 1) + RecordPanelOffset + 13;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored), 6), std::string(c.mark, 6));
    } else {
        EXPECT_EQ(mark, blanks(6));
    }
    EXPECT_EQ(lastTextTrimmed(StatusField), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LastRecordLine,
    ::testing::Values(LastLineCase{"6k1/5ppp/8/8/8/8/8/R3K3 b - - 0 1", 27, 28, "a1", "a8", "Matt \0", ""},
                      LastLineCase{"8/k7/3Q4/8/8/8/8/4K3 b - - 0 1", 31, 21, "d6", "b6", "Patt \0", ""},
                      LastLineCase{"6k1/5ppp/8/8/8/8/8/R3K3 b - - 0 1", 27, 28, "a1", "b1", nullptr,
                                   "Partie zu lang"}));

}  // namespace
}  // namespace korvane::testing
