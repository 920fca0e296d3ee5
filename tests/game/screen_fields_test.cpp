// The screen's value fields keep no pixel of an older value: each sequence of values a game
// shows is drawn onto one screen, and the last value alone onto a fresh one; both buffers
// must then be the same pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "game/clocks.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "game/options.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "search/search_state.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/info_panel.h"
#include "ui/presentation.h"

namespace korvane::testing {
namespace {

struct Screens {
    std::vector<Pixel> shown, hidden;
};

Screens bothBuffers() {
    const size_t n = size_t(ScreenWidth) * ScreenHeight;
    return {{visibleBuffer(), visibleBuffer() + n}, {backBuffer(), backBuffer() + n}};
}

// Grey in both buffers and the state a game starts from.
void freshScreen() {
    headless::reset();
    ASSERT_TRUE(openScreen(1024, 768, 16, "Korvane"));
    clearScreen(GreyColour);
    flipBuffers();
    clearScreen(GreyColour);
    game = GameState{};
    presentation = Presentation{};
    search = SearchState{};
    control = GameControl{};
    setStartPosition();
    game.HumanTurn = HumanToPlay;  // the human's turn: no time limit fires in the per-second step
    std::memcpy(game.HumanClockText, "00:00:00", 8);
    std::memcpy(game.EngineClockText, "00:00:00", 8);
}

// Where two screens differ: the count and the first pixel.
std::string difference(const std::vector<Pixel>& got, const std::vector<Pixel>& want) {
    int count = 0, first = -1;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            if (first < 0) first = int(i);
            ++count;
        }
    if (count == 0) return "";
    std::ostringstream s;
    s << count << " pixels differ, the first at (" << first % ScreenWidth << ", " << first / ScreenWidth << ")";
    return s.str();
}

using Action = std::function<void()>;

// The screens after two runs of drawing actions, each from a fresh screen, must be the same.
void expectSameScreens(const std::vector<Action>& run, const std::vector<Action>& reference) {
    freshScreen();
    for (const Action& a : run) a();
    const Screens after = bothBuffers();
    freshScreen();
    for (const Action& a : reference) a();
    const Screens alone = bothBuffers();
    EXPECT_EQ(difference(after.shown, alone.shown), "") << "in the buffer shown";
    EXPECT_EQ(difference(after.hidden, alone.hidden), "") << "in the hidden buffer";
    EXPECT_EQ(difference(alone.shown, alone.hidden), "") << "the two buffers differ";
}

// Shows each value in turn on one screen and the last alone on a fresh one.
template <class Value>
void expectNoDebris(const std::vector<Value>& values, const std::function<void(const Value&)>& show) {
    std::vector<Action> run;
    for (const Value& v : values) run.push_back([&show, v] { show(v); });
    expectSameScreens(run, {run.back()});
}

// The once-per-second statistics: depth / deepest ply, nodes, nodes per second, the time of
// day and the running clock.
struct Second {
    int depth, deepest;
    uint64_t nodes, perSecond;
    int hour, minute, second;
    const char* clockBefore;  // the human's clock before the step adds its second
};

void showSecond(const Second& s) {
    search.Depth[0] = int16_t(s.depth);
    core.MaxPlyReached = uint8_t(s.deepest);
    search.NodeCount = s.nodes;
    search.NodesThisSecond = s.perSecond;
    headless::setTimeOfDay(s.hour, s.minute, s.second);
    std::memcpy(game.HumanClockText, s.clockBefore, 8);
    perSecondStep();
}

TEST(ScreenFields, TheStatisticsOfEachSecondReplaceTheWiderOnesBefore) {
    const std::vector<std::vector<Second>> sequences = {
        // A new iteration after a deep one: "12 / 22" then "9 / 1", "12 / 18" then "12 / 1".
        {{12, 22, 23611681, 1916841, 22, 50, 10, "00:00:22"}, {9, 1, 5, 5, 22, 50, 11, "00:00:23"}},
        {{12, 18, 4000000, 900000, 9, 59, 59, "00:09:58"}, {12, 1, 0, 0, 10, 0, 0, "00:09:59"}},
        {{10, 13, 999999, 99999, 23, 59, 59, "09:59:59"}, {9, 13, 1000, 7, 0, 0, 0, "00:00:00"}},
    };
    for (const auto& seq : sequences) expectNoDebris<Second>(seq, showSecond);
}

TEST(ScreenFields, TheEngineValuesNeitherRunTogetherNorLeaveDigits) {
    struct Window {
        Score alpha, beta;
    };
    const std::vector<std::vector<Window>> sequences = {
        {{0x8000 + 30000, 0x8000 + 30001}, {0x8000 + 5, 0x8000 + 6}},
        {{0x8000 + 30002, 0x8000 + 30002}, {0x8000 - 12, 0x8000 - 11}},  // negative bounds in red
        {{0x8000 + 480, 0x8000 + 690}, {0x8000 + 45, 0x8000 + 135}},     // the editor's pointer
    };
    for (const auto& seq : sequences) expectNoDebris<Window>(seq, [](const Window& w) { showWindow(w.alpha, w.beta); });

    // The widest values stay clear of each other: the alpha text ends before beta's place.
    setDrawingFont(loadFont(1, AlphaField.face, AlphaField.size));
    EXPECT_LT(AlphaField.x + textWidth("a = 32768"), BetaField.x);
    EXPECT_LE(BetaField.x + textWidth("b = 32768"), ScreenWidth);
}

TEST(ScreenFields, StatusLineFieldsReplaceTheirOlderValues) {
    // Score; move counter; nodes and seconds of the search line; fail arrows; messages.
    expectNoDebris<Score>({0x8000 + 30000, 0x8000 - 12, 0x8000}, drawScore);
    using Counter = std::pair<int, int>;
    expectNoDebris<Counter>({{21, 29}, {12, 29}, {9, 31}, {1, 1}},
                            [](const Counter& c) { showMoveCounter(c.first, c.second); });
    // A new best move: place 1 of the same total, as if counted there.
    expectSameScreens({[] { showMoveCounter(17, 29); }, [] { showNewBestCounter(); }},
                      {[] { showMoveCounter(1, 29); }});
    struct Line {
        uint64_t nodes;
        uint16_t seconds;
    };
    expectNoDebris<Line>({{23611681, 112}, {5, 0}}, [](const Line& l) {
        const Move pv[] = {Move(85 | (65 << 8)), 0};
        search.NodeCount = l.nodes;
        game.ThinkSeconds = l.seconds;
        showSearchLine(pv, true);
    });
    expectNoDebris<bool>({true, false}, [](bool low) { low ? showFailLow() : showFailHigh(); });
    expectNoDebris<std::string>({"Remis 3x            ", "Remis", "                "},
                                [](const std::string& m) { showStatusMessage(m); });
    // A message wider than its field: the blanks of the next game's start clear all of it.
    expectNoDebris<std::string>({"Partie zu lang      ", "                "},
                                [](const std::string& m) { showStatusMessage(m); });
    expectNoDebris<int>({12, 3}, [](int idle) {
        game.EngineIdle = uint8_t(idle);
        game.HumanTurn = EngineToPlay;
        drawScore(Score(0xF532 - 2 * idle));
    });
}

TEST(ScreenFields, AFieldDrawnOverAWideTextKeepsItsPlace) {
    // The node count drawn over the tail of a long message is not cleared away by the next
    // message, and beta's field is not cleared by alpha's.
    const Action longMessage = [] { showStatusMessage("Partie zu lang      "); };
    const Action nodes = [] {
        const Move pv[] = {Move(85 | (65 << 8)), 0};
        search.NodeCount = 1234567;
        showSearchLine(pv, true);
    };
    const Action blanks = [] { showStatusMessage("                "); };
    expectSameScreens({longMessage, nodes, blanks}, {nodes, blanks});
    const Action window = [] { showWindow(0x8000 + 30000, 0x8000 + 30001); };
    const Action narrow = [] { showWindow(0x8000 + 5, 0x8000 + 30001); };
    expectSameScreens({window, narrow}, {narrow});
}

TEST(ScreenFields, LabelsAndClocksSwapCleanlyWhenTheBoardTurns) {
    struct Clocks {
        const char* human;
        const char* engine;
        bool flipped;
    };
    const std::vector<Clocks> seq = {{"00:00:00", "01:07:59", false},
                                     {"00:00:01", "01:08:00", true},
                                     {"00:00:02", "01:08:01", false},
                                     {"00:00:03", "01:08:02", true}};
    expectNoDebris<Clocks>(seq, [](const Clocks& c) {
        std::memcpy(game.HumanClockText, c.human, 8);
        std::memcpy(game.EngineClockText, c.engine, 8);
        presentation.BoardFlipped = c.flipped ? 0x80 : 0;
        drawPlayerLabels();
    });
    // The running clock: each tick replaces the one before.
    expectNoDebris<const char*>({"00:59:58", "00:59:59"}, [](const char* before) {
        std::memcpy(game.EngineClockText, before, 8);
        game.HumanTurn = EngineToPlay;
        tickClocks();
    });
}

TEST(ScreenFields, OptionStatesReplaceEachOther) {
    expectNoDebris<bool>({false, true, false}, [](bool on) { setNullMove(on); });
    expectNoDebris<bool>({true, false, true}, [](bool on) { setSound(on); });
    expectNoDebris<int>({60, 0, 5, 60, 0}, [](int minutes) {
        if (minutes == 0) chooseAnalysis();
        else chooseGameTime(uint16_t(60 * minutes));
    });
}

}  // namespace
}  // namespace korvane::testing
