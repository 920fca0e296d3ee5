// The engine-move driver: root list, stop rules, windows and re-searches, reuse of the
// previous search, draw claims and the hand-over of the engine's move, observed through a
// recording search host.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/game_clock.h"
#include "../support/mating_game.h"
#include "../support/test_support.h"
#include "engine/game_state.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/draw.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/ttable.h"
#include "uci/replay.h"

namespace korvane {
namespace {

using testing::rememberTheLongerMate;
using testing::setGameClock;

struct Window {
    int depth;
    Score alpha, beta, childAlpha, childBeta, v;
};

class RecordingHost : public SearchHost {
public:
    int depthLimit = 3;  // iterations deeper than this are not started
    uint8_t random = 0;
    std::function<uint32_t()> clock;  // thinkTime; 0 when not set
    long abandonAfterPolls = -1;      // throw SearchAbandoned at this poll

    std::vector<int> iterationsStarted;
    std::vector<int> iterationsFinished;
    std::vector<std::vector<Move>> moveLists;
    std::vector<Window> windows, failLows, failHighs;
    std::vector<std::pair<int, int>> counters;  // place, count (depth in counterDepths)
    std::vector<int> counterDepths;
    std::vector<int> newBestDepths;
    std::vector<std::pair<int, int>> highlights;
    std::vector<Score> scores;
    std::vector<std::pair<std::string, uint32_t>> drawMessages;
    int checks = 0, beeps = 0, rootResults = 0, searchLines = 0;
    long polls = 0;
    std::function<void()> atFirstWindow;  // runs at the first showWindow of the search
    std::function<void()> atIteration;    // runs when an iteration is about to start
    std::vector<Move> countedMoves;       // the root move being searched at each counter

    void poll() override {
        if (++polls == abandonAfterPolls) throw SearchAbandoned{};
    }
    uint8_t randomByte() override { return random; }
    uint32_t thinkTime() override { return clock ? clock() : 0; }
    bool iterationLimitReached(int depth) override {
        iterationsStarted.push_back(depth);
        if (atIteration) atIteration();
        return depth > depthLimit;
    }
    void drawMoveList(const Move* moves) override {
        std::vector<Move> list;
        for (int i = 0; moves[i] != EndOfList; ++i) list.push_back(moves[i]);
        moveLists.push_back(list);
    }
    void showWindow(Score alpha, Score beta) override {
        if (windows.empty() && atFirstWindow) atFirstWindow();
        windows.push_back(current(alpha, beta));
    }
    void showMoveCounter(int place, int count) override {
        counters.emplace_back(place, count);
        counterDepths.push_back(search.Depth[0]);
        countedMoves.push_back(plyMove(1));
    }
    void showNewBestCounter() override { newBestDepths.push_back(search.Depth[0]); }
    void showFailLow() override { failLows.push_back(current(search.Alpha[0], search.Beta[0])); }
    void showFailHigh() override { failHighs.push_back(current(search.Alpha[0], search.Beta[0])); }
    void highlightRootMove(int previous, int index) override { highlights.emplace_back(previous, index); }
    void forgetHighlight() override { highlights.emplace_back(-2, -2); }
    void showScore(Score s) override { scores.push_back(s); }
    void showSearchLine(const Move*, bool) override { ++searchLines; }
    void markCheck() override { ++checks; }
    void showDrawMessage(const char* text, uint32_t colour) override { drawMessages.emplace_back(text, colour); }
    void beepIfSoundOn() override { ++beeps; }
    void rootResult() override { ++rootResults; }
    void iterationFinished() override { iterationsFinished.push_back(search.Depth[0]); }

private:
    static Window current(Score alpha, Score beta) {
        return {search.Depth[0], alpha, beta, search.Alpha[1], search.Beta[1], negate(search.NodeScore[1])};
    }
};

Colour mover() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// A root list word as the killer and PV word of the move (decoded destination).
Move plyMoveWord(Move m) {
    return makeMoveWord(moveFrom(m), decodeToByte(moveFrom(m), moveToByte(m), mover()).destination);
}
// The root list word of a move given in UCI form, 0 when it is not legal here.
// The lookup plays the moves, which leaves the last-move squares behind: they are kept.
Move word(const std::string& uci) {
    const Square from = core.LastMoveFrom, to = core.LastMoveTo;
    const Move m = findLegalMove(uci);
    core.LastMoveFrom = from;
    core.LastMoveTo = to;
    return m;
}

class DriverTest : public ::testing::Test {
protected:
    RecordingHost host;

    void SetUp() override { ASSERT_TRUE(allocateTable(1u << 19)); }
    void TearDown() override { installSearchHost(nullptr); }

    // The position with the engine (engineTurn) or the human to move; analysis, no chance
    // move, no reuse of a previous search.
    void setUp(const std::string& fen, bool engineTurn, const std::vector<std::string>& moves = {}) {
        core = Core{};
        search = SearchState{};
        game = GameState{};
        driver = DriverState{};
        generateRandomTable();
        int ply = 0, clock = 0;
        ASSERT_EQ(loadFen(fen, &ply, &clock), "");
        startGameRecord(ply, clock);
        for (const std::string& m : moves) {
            const Move w = findLegalMove(m);
            ASSERT_NE(w, 0) << m;
            playRecordedGameMove(w);
        }
        game.HumanTurn = engineTurn ? EngineToPlay : HumanToPlay;
        game.EngineColour = engineTurn ? core.SideToMove : toggledFlag(core.SideToMove);
        game.TimeMode = TimeAnalysis;
        game.CustomStart = CustomPosition;
        game.JustTookBack = TookBack;
        game.SoundOff = SoundMuted;
        search.EngineViewScore = ScoreEqual;
        clearTable();
        installSearchHost(&host);
    }

    // An exact entry of the given score (child's view) and depth 63 for the position after
    // every legal root move.
    static void storeExactChildEntries(Score childScore) {
        storeExactChildEntries([childScore](Move) { return childScore; });
    }
    static void storeExactChildEntries(const std::function<Score(Move)>& scoreOf) {
        buildRootList();
        for (int i = 0; i < driver.RootMoveCount; ++i) {
            core.PickCursor[0] = uint16_t(i);
            const Score childScore = scoreOf(core.MoveListArea[i]);
            pickMoveForSideToMove();
            uint8_t* e = currentTableEntry();
            for (int b = 0; b < 4; ++b) e[b] = uint8_t(core.PositionKey.high >> (8 * b));
            e[4] = uint8_t(childScore);
            e[5] = uint8_t(childScore >> 8);
            e[6] = 63;  // depth 63, exact
            e[7] = 0;
            unmakeLastMove();
        }
    }

    std::vector<Move> plyZeroList() const {
        std::vector<Move> list;
        for (int i = 0; core.MoveListArea[i] != EndOfList; ++i) list.push_back(core.MoveListArea[i]);
        return list;
    }
};

// --- root list -------------------------------------------------------------------------

TEST(RootList, EqualScoresInsertInTheBisectionOrder) {
    driver = DriverState{};
    driver.RootList[0] = 0xFFFFFFFF;
    driver.RootList[1] = 0;
    for (uint16_t i = 0; i < 5; ++i) insertRootEntry(uint32_t(0xA0 + i) << 24 | 0x8000, i);  // A..E
    const uint32_t expected[] = {0xA0, 0xA2, 0xA4, 0xA3, 0xA1};                              // A, C, E, D, B
    for (int i = 0; i < 5; ++i) EXPECT_EQ(driver.RootList[i + 1] >> 24, expected[i]) << i;
    EXPECT_EQ(driver.RootList[6], 0u);

    // Higher scores go in front of lower ones wherever they arrive.
    driver.RootList[1] = 0;
    const Score arriving[] = {0x8005, 0x8019, 0x8000, 0x800A, 0x8010};
    for (uint16_t i = 0; i < 5; ++i) insertRootEntry(uint32_t(i) << 24 | arriving[i], i);
    for (int i = 1; i < 5; ++i) EXPECT_GT(Score(driver.RootList[i]), Score(driver.RootList[i + 1]));
}

TEST_F(DriverTest, RootListHoldsTheLegalMovesInOrderMirroredInThePlyZeroList) {
    setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", true);
    const Core before = core;
    buildRootList();
    EXPECT_EQ(driver.RootMoveCount, 48);  // the perft count of this position
    EXPECT_EQ(driver.RootLiveCount, 48);
    EXPECT_EQ(driver.RootList[0], 0xFFFFFFFFu);
    EXPECT_EQ(driver.RootList[49], 0u);
    for (int i = 0; i < 48; ++i) {
        const uint32_t e = driver.RootList[i + 1];
        EXPECT_EQ(core.MoveListArea[i], Move((e >> 24) | ((e >> 16) & 0xFF) << 8)) << i;
        if (i > 0) {
            EXPECT_LE(Score(e), Score(driver.RootList[i])) << i;
        }
    }
    EXPECT_EQ(core.MoveListArea[48], EndOfList);
    EXPECT_EQ(std::memcmp(core.Board, before.Board, sizeof core.Board), 0);
    EXPECT_EQ(core.PositionKey, before.PositionKey);
    EXPECT_EQ(core.Ply, 0);
}

// The ordering bonus of single moves: check, touching the king, knight, pawn and rook near
// the king, pawn captures on or beside the king's file.
TEST_F(DriverTest, RootOrderScoreRewardsMovesNearTheEnemyKing) {
    struct Case {
        const char* fen;
        const char* move;
        Score expected;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 0x8000 + 10 + 20},     // check, rook on the king's rank
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a6", 0x8000 + 18},          // rook two ranks off
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", 0x8000},               // three ranks: nothing
        {"4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "d2d7", 0x8000 + 10 + 16},    // check, next to the king, only it guards
        {"1n2k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "d2d7", 0x8000 + 10},       // the knight guards d7 as well
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", 0x8000},              // far away
        {"4k3/8/8/8/8/4N3/8/4K3 w - - 0 1", "e3d5", 0x8000 + 5},          // knight 29 squares from the king
        {"4k3/8/8/8/8/4N3/8/4K3 w - - 0 1", "e3c4", 0x8000},              // 38: nothing
        {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5d6", 0x8000 + 10 + 9},   // pawn near the king, takes a pawn beside it
        {"3k4/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5d6", 0x8000 + 10 + 25},  // takes a pawn on the king's file
    };
    for (const Case& c : cases) {
        setUp(c.fen, true);
        const Move m = word(c.move);  // before the list: the lookup uses the ply-0 list too
        ASSERT_NE(m, 0) << c.move;
        buildRootList();
        bool found = false;
        for (int i = 0; i < driver.RootMoveCount; ++i)
            if (core.MoveListArea[i] == m) {
                found = true;
                EXPECT_EQ(Score(driver.RootList[i + 1]), c.expected) << c.fen << " " << c.move;
            }
        EXPECT_TRUE(found) << c.move;
    }
}

// --- start of a search -------------------------------------------------------------------

TEST_F(DriverTest, OneLegalMoveIsPlayedAtOnceOnTheEngineTurnAndSearchedOnTheHumanTurn) {
    const char* fen = "k7/8/1K6/8/8/8/8/7R b - - 0 1";  // only Ka8-b8
    setUp(fen, true);
    const ThinkResult played = startThinking();
    EXPECT_EQ(played.end, ThinkEnd::MovePlayed);
    EXPECT_EQ(played.move, makeMoveWord(A8, B8));
    EXPECT_EQ(search.NodeCount, 0u);
    EXPECT_TRUE(host.iterationsStarted.empty());
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(game.GameMoveFrom, A8);
    EXPECT_EQ(game.GameMoveTo, B8);

    setUp(fen, false);
    host = RecordingHost{};
    host.depthLimit = 4;
    const ThinkResult pondered = startThinking();
    EXPECT_EQ(pondered.end, ThinkEnd::Idle);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_EQ(host.iterationsFinished, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GT(search.NodeCount, 0u);
}

TEST_F(DriverTest, OpeningMoveByChanceWithWeights88_64_64_40) {
    int counts[4] = {};
    const Move moves[4] = {makeMoveWord(E2, E4), makeMoveWord(D2, D4), makeMoveWord(G1, F3), makeMoveWord(C2, C4)};
    for (int b = 0; b < 256; ++b) {
        setUp(StartFen, true);
        game.CustomStart = StandardStart;
        host.random = uint8_t(b);
        const ThinkResult r = startThinking();
        ASSERT_EQ(r.end, ThinkEnd::MovePlayed);
        const int k = int(std::find(moves, moves + 4, r.move) - moves);
        ASSERT_LT(k, 4) << b;
        ++counts[k];
        EXPECT_EQ(k, b < 88 ? 0 : b < 152 ? 1 : b < 216 ? 2 : 3) << b;
        EXPECT_EQ(host.beeps, 0);  // no sound for the opening move
        EXPECT_EQ(search.NodeCount, 0u);
    }
    EXPECT_EQ(counts[0], 88);
    EXPECT_EQ(counts[1], 64);
    EXPECT_EQ(counts[2], 64);
    EXPECT_EQ(counts[3], 40);

    // Not after a set-up, not on the human's turn: those are searched.
    setUp(StartFen, true);
    host.depthLimit = 1;
    EXPECT_EQ(startThinking().end, ThinkEnd::MovePlayed);
    EXPECT_EQ(host.iterationsFinished, std::vector<int>{1});
    setUp(StartFen, false);
    game.CustomStart = StandardStart;
    host = RecordingHost{};
    host.depthLimit = 1;
    EXPECT_EQ(startThinking().end, ThinkEnd::Idle);
}

TEST_F(DriverTest, DepthThirtyTwoIsNeverSearched) {
    for (const bool engineTurn : {false, true}) {
        setUp(StartFen, engineTurn);
        // Every position after a root move has an exact table entry deeper than any search,
        // so each iteration costs one node per root move and the search runs to its limit.
        storeExactChildEntries(ScoreEqual);
        host = RecordingHost{};
        host.depthLimit = 100;
        const ThinkResult r = startThinking();
        EXPECT_EQ(r.end, engineTurn ? ThinkEnd::MovePlayed : ThinkEnd::Idle);
        ASSERT_FALSE(host.iterationsFinished.empty());
        EXPECT_EQ(host.iterationsFinished.back(), 31);
        EXPECT_EQ(host.iterationsStarted.back(), 31);  // 32 is refused before it is asked for
        EXPECT_EQ(search.Depth[0], 32);
        EXPECT_LT(search.NodeCount, 31u * 20 + 1);
    }
}

// --- windows and re-searches ------------------------------------------------------------------

// The depth start of a game in N minutes: the line of the previous search carried on, the
// search starts at `depth` with the previous score as the centre of its window.
void prepareDepthStart(int depth, Score previousScore) {
    game.TimeMode = TimePerGame;
    game.GamePly = 10;
    game.JustTookBack = NoTakeBack;
    driver.RootState = RootSearching;
    driver.LastRootScore = previousScore;  // the other side's view
    driver.LastRootDepth = int16_t(depth);
    for (int i = 1; i <= depth + 1; ++i) driver.SavedPv[i] = 0x0101;  // hints that match no move
}

TEST_F(DriverTest, FirstMoveFailingLowAtDepthNineIsResearchedBelowTheWindow) {
    const char* fen = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";
    setUp(fen, false);
    prepareDepthStart(9, 0x8000 - 500);  // the root side was thought five pawns up
    host.depthLimit = 9;
    ASSERT_EQ(startThinking().end, ThinkEnd::Idle);
    EXPECT_EQ(host.iterationsStarted.front(), 9);

    // a = 0x81F4, h = (32 - 9) >> 1 = 11, d = (material >> 10) + h: the window a - d + 5 .. a + d.
    const int d = ((core.WhiteMaterial[0] + core.BlackMaterial[0]) >> 10) + 11;
    ASSERT_FALSE(host.windows.empty());
    EXPECT_EQ(host.windows[0].alpha, 0x81F4 - d + 5);
    EXPECT_EQ(host.windows[0].beta, 0x81F4 + d);
    EXPECT_EQ(driver.AspirationWidth, 2 * d - 5);
    ASSERT_EQ(host.failLows.size(), 1u);
    const Window& low = host.failLows[0];
    EXPECT_EQ(low.depth, 9);
    EXPECT_LT(low.v, 0x81F4 - d + 5);
    EXPECT_EQ(low.alpha, ScoreMinusInfinity);
    EXPECT_EQ(low.beta, low.v);
    EXPECT_EQ(low.childAlpha, negate(low.v));
    EXPECT_EQ(low.childBeta, ScorePlusInfinity);

    // The display does not change the search: without it there is no arrow and no window,
    // and the same move and score come out.
    const Score score = search.Alpha[0];
    const Move best = core.MoveListArea[0];
    setUp(fen, false);
    prepareDepthStart(9, 0x8000 - 500);
    game.InfoOff = InfoHidden;
    host = RecordingHost{};
    host.depthLimit = 9;
    startThinking();
    EXPECT_TRUE(host.failLows.empty());
    EXPECT_TRUE(host.windows.empty());
    EXPECT_TRUE(std::none_of(host.highlights.begin(), host.highlights.end(),
                             [](const std::pair<int, int>& h) { return h.second >= 0; }));
    EXPECT_EQ(search.Alpha[0], score);
    EXPECT_EQ(core.MoveListArea[0], best);
}

TEST_F(DriverTest, FirstMoveFailingHighIsResearchedAboveIt) {
    setUp("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", false);
    prepareDepthStart(8, 0x8000 + 500);  // the root side was thought five pawns down
    host.depthLimit = 8;
    startThinking();
    // The first up arrow is the first move's; later ones belong to new best moves.
    ASSERT_FALSE(host.failHighs.empty());
    const Window& high = host.failHighs[0];
    EXPECT_EQ(high.depth, 8);
    EXPECT_EQ(high.alpha, high.v);
    EXPECT_EQ(high.beta, ScorePlusInfinity);
    EXPECT_EQ(high.childBeta, negate(high.v));
    EXPECT_EQ(high.childAlpha, ScoreMinusInfinity);
    // The widened window is shown again after the arrow.
    const auto shown = std::find_if(host.windows.begin(), host.windows.end(),
                                    [&](const Window& w) { return w.alpha == high.v && w.beta == ScorePlusInfinity; });
    EXPECT_NE(shown, host.windows.end());
}

TEST_F(DriverTest, NewBestMoveTwelveOfThirtyGoesFirstAndTheLoopGoesOnWithPlaceThirteen) {
    // Thirty moves; d3xe4 wins the queen and stands first by the root order. The expected
    // move of the previous search takes its place, so it is searched as move 12.
    const char* fen = "rnb1kbnr/pppp1ppp/8/8/4q3/3P1N2/PPP1PPPP/RNBQKB1R w KQkq - 0 1";
    setUp(fen, false);
    const Move winning = word("d3e4");
    buildRootList();
    ASSERT_EQ(driver.RootMoveCount, 30);
    ASSERT_EQ(core.MoveListArea[0], winning);
    const Move displaced = core.MoveListArea[11];
    const Move thirteenth = core.MoveListArea[12];

    setUp(fen, false);
    prepareDepthStart(7, ScoreEqual);
    driver.SavedPv[1] = displaced;
    host.depthLimit = 7;
    startThinking();
    ASSERT_EQ(host.iterationsStarted.front(), 7);

    // The counter of place 12 searched the winning move; it became the new best there.
    size_t at = 0;
    while (at < host.counters.size() &&
           !(host.counters[at] == std::make_pair(12, 30) && host.countedMoves[at] == winning))
        ++at;
    ASSERT_LT(at, host.counters.size());
    EXPECT_EQ(host.counterDepths[at], 7);
    // Searched again as the first move (no counter for that), then the loop resumes behind it.
    ASSERT_LT(at + 1, host.counters.size());
    EXPECT_EQ(host.counters[at + 1], std::make_pair(13, 30));
    EXPECT_EQ(host.countedMoves[at + 1], plyMoveWord(thirteenth));
    EXPECT_FALSE(host.newBestDepths.empty());
    EXPECT_EQ(host.newBestDepths.back(), 7);
    EXPECT_EQ(core.MoveListArea[0], winning);
    EXPECT_EQ(core.MoveListArea[12], thirteenth);
    // The highlight was forgotten and the first move highlighted.
    const auto forgotten = std::find(host.highlights.begin(), host.highlights.end(), std::make_pair(-2, -2));
    ASSERT_NE(forgotten, host.highlights.end());
    ASSERT_NE(forgotten + 1, host.highlights.end());
    EXPECT_EQ(*(forgotten + 1), std::make_pair(-1, 0));
}

// --- stop rules -------------------------------------------------------------------------

TEST_F(DriverTest, SoftLimitStopsBeforeAnIterationOnTheEngineTurnOnly) {
    for (const bool engineTurn : {true, false}) {
        setUp("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", engineTurn);
        game.TimeMode = TimePerMove;
        game.MoveTimeSoft = 5;
        game.MoveTimeHard = 10;
        host = RecordingHost{};
        host.depthLimit = 4;
        host.clock = [this] { return host.iterationsStarted.size() >= 3 ? 5u : 0u; };
        const ThinkResult r = startThinking();
        if (engineTurn) {
            EXPECT_EQ(r.end, ThinkEnd::MovePlayed);
            EXPECT_EQ(host.iterationsFinished, (std::vector<int>{1, 2}));
            EXPECT_EQ(r.move, core.MoveListArea[0]);
        } else {
            EXPECT_EQ(r.end, ThinkEnd::Idle);
            EXPECT_EQ(host.iterationsFinished, (std::vector<int>{1, 2, 3, 4}));
        }
    }
}

TEST_F(DriverTest, AnnouncedMateIsPlayedAtOnce) {
    setUp("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", true);  // mate in 2
    host.depthLimit = 20;
    const ThinkResult r = startThinking();
    EXPECT_EQ(r.end, ThinkEnd::MovePlayed);
    EXPECT_EQ(r.move, word("g3g6"));
    // The mate distance of the root score (the first mate seen may be a longer one).
    EXPECT_EQ(game.EngineIdle, ((ScorePlusInfinity - search.Alpha[0]) & 0xFF) / 2);
    EXPECT_GE(game.EngineIdle, 2);
    EXPECT_EQ(driver.ReusePv, 0);
    EXPECT_LT(host.iterationsStarted.back(), 20);
}

// The reported game up to 14...Qf3+, White to move.
const std::vector<std::string> MatingGame(std::begin(testing::MatingGameMoves), std::end(testing::MatingGameMoves));

TEST_F(DriverTest, AMateIsPlayedAfterTheIterationThatFoundIt) {
    std::vector<std::string> moves = MatingGame;
    moves.push_back("h1g1");
    setUp(StartFen, true, moves);
    host.depthLimit = 20;
    rememberTheLongerMate();
    const Move check = word("h4f2");
    buildRootList();
    ASSERT_EQ(core.MoveListArea[0], check) << "the check next to the king is searched first";
    const ThinkResult r = startThinking();
    EXPECT_EQ(r.end, ThinkEnd::MovePlayed);
    EXPECT_EQ(r.move, word("h5g5")) << "the mate in one, not the first move that showed a mate";
    EXPECT_EQ(mateDistance(search.Alpha[0]), 1);
    EXPECT_EQ(host.iterationsFinished, std::vector<int>{1});
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(DriverTest, TheHumansExpectedReplyToAnAnnouncedMateGetsTheLinesNextMoveAtOnce) {
    for (const bool tookBack : {false, true}) {
        // The human's turn before 15.Kg1: the search sees White mated along Kg1 Th5-g5.
        setUp(StartFen, false, MatingGame);
        host.depthLimit = 3;
        ASSERT_EQ(startThinking().end, ThinkEnd::Idle);
        ASSERT_EQ(driver.SavedPv[0], plyMoveWord(word("h1g1")));
        ASSERT_EQ(driver.SavedPv[1], makeMoveWord(squareAt(8, 5), squareAt(7, 5)));
        ASSERT_EQ(mateDistance(driver.LastRootScore), -1);
        // The human plays it; the engine had announced its own mate before (no reuse of lines).
        playRecordedGameMove(findLegalMove("h1g1"));
        game.HumanTurn = EngineToPlay;
        game.JustTookBack = tookBack ? TookBack : NoTakeBack;
        driver.ReusePv = 0;
        rememberTheLongerMate();
        host = RecordingHost{};
        host.depthLimit = 20;
        const ThinkResult r = startThinking();
        EXPECT_EQ(r.end, ThinkEnd::MovePlayed);
        EXPECT_EQ(r.move, word("h5g5")) << tookBack;
        EXPECT_EQ(host.beeps, 1);
        if (tookBack) {
            EXPECT_FALSE(host.iterationsStarted.empty()) << "after a take-back the line is not the game's";
        } else {
            EXPECT_TRUE(host.iterationsStarted.empty()) << "played without a search";
            EXPECT_EQ(search.NodeCount, 0u);
        }
    }
}

TEST_F(DriverTest, LostRootMovesAreDroppedUnlessOnlyOneIsLeft) {
    // The table proves the lost moves: the positions after them are mated (child's view).
    struct Case {
        std::vector<std::string> lost;
        int live;
    } cases[] = {
        {{"h8g8", "f7f6", "f7f5"}, 4},
        {{"h8g8", "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5"}, 1},  // all lost: the last one stays
    };
    for (const Case& c : cases) {
        setUp("7k/5ppp/8/8/8/8/8/R5K1 b - - 0 1", false);
        std::vector<Move> lost;
        for (const std::string& m : c.lost) lost.push_back(word(m));
        storeExactChildEntries([&](Move m) {
            return std::find(lost.begin(), lost.end(), m) != lost.end() ? Score(ScorePlusInfinity - 2) : ScoreEqual;
        });
        std::vector<int> liveAtStart;
        host = RecordingHost{};
        host.depthLimit = 4;
        host.atIteration = [&] { liveAtStart.push_back(driver.RootLiveCount); };
        startThinking();
        EXPECT_EQ(driver.RootMoveCount, 7);
        EXPECT_EQ(driver.RootLiveCount, c.live);
        EXPECT_EQ(liveAtStart.back(), c.live);
        // The dropped moves stand behind the live ones and are not searched again.
        std::vector<Move> tail(core.MoveListArea + c.live, core.MoveListArea + 7);
        std::vector<Move> dropped = lost;
        if (c.live == 1) dropped.erase(std::find(dropped.begin(), dropped.end(), core.MoveListArea[0]));
        EXPECT_TRUE(std::is_permutation(tail.begin(), tail.end(), dropped.begin(), dropped.end()));
        for (size_t i = 0; i < host.counters.size(); ++i)
            EXPECT_LE(host.counters[i].first, liveAtStart[size_t(host.counterDepths[i] - 1)]);
    }
}

// --- the game-in-N budget ------------------------------------------------------------------

TEST(MoveBudget, GameInNMinutesSpreadsTheClockOverTheMovesToGo) {
    struct Case {
        uint16_t gameTime, timeLeft, movesToGo, gamePly;
        uint16_t expectedMovesToGo;
        uint32_t hard, soft;
    };
    // clang-format off
    const Case cases[] = {
        // game, left, to go, ply, to go after, hard, soft
        {300,  300,   71, 8, 70, 4,  2},   // 5 minutes, 70 moves to go after the decrement
        {300,  100,   70, 7, 71, 1,  1},   // every fourth move of Black adds two before it
        {3600, 100,   70, 7, 71, 1,  1},
        {300,  100,   70, 6, 69, 1,  1},
        {3600, 100,   70, 6, 69, 1,  1},
        {300,  50,    11, 2, 10, 5,  3},   // a soft limit of half the hard one, rounded up
        {3600, 345,   70, 6, 69, 5,  3},
        {3600, 276,   70, 6, 69, 4,  2},   // an even hard limit halves exactly
        {300,  10,    1,  2, 1,  10, 5},   // never fewer than one move to go
        {3600, 50,    1,  4, 1,  50, 25},
        {300,  0,     5,  2, 4,  1,  1},   // at least one second
        {3600, 0,     5,  4, 4,  1,  1},
        {300,  65535, 5,  2, 4,  1,  1},   // a clock run down below zero has no time left
    };
    // clang-format on
    for (const Case& c : cases) {
        game = GameState{};
        game.TimeMode = TimePerGame;
        game.GameTimeTotal = c.gameTime;
        game.EngineTimeLeft = c.timeLeft;
        game.MovesToGo = c.movesToGo;
        game.GamePly = c.gamePly;
        reallocateMoveTime();
        const std::string what = std::to_string(c.timeLeft) + " of " + std::to_string(c.gameTime) + ", " +
                                 std::to_string(c.movesToGo) + " to go, ply " + std::to_string(c.gamePly);
        EXPECT_EQ(game.MovesToGo, c.expectedMovesToGo) << what;
        EXPECT_EQ(game.MoveTimeHard, c.hard) << what;
        EXPECT_EQ(game.MoveTimeSoft, c.soft) << what;
    }
}

TEST_F(DriverTest, PlayingTheBestMoveUpdatesTheBudgetOnlyInAGameOnTime) {
    for (const uint8_t mode : {uint8_t(0xFF), uint8_t(0xFE)}) {
        setUp("k7/8/1K6/8/8/8/8/7R b - - 0 1", true);  // a single legal move
        game.TimeMode = mode;
        game.GameTimeTotal = 300;
        game.EngineTimeLeft = 300;
        game.MovesToGo = 71;
        game.MoveTimeHard = game.MoveTimeSoft = 99;
        startThinking();
        EXPECT_EQ(game.MoveTimeHard, mode == 0xFF ? 4u : 99u);
        EXPECT_EQ(game.MoveTimeSoft, mode == 0xFF ? 2u : 99u);
    }
}

// --- draws, mates and the hand-over -------------------------------------------------------

TEST_F(DriverTest, ThreefoldRepetitionIsClaimedThroughTheHost) {
    const std::vector<std::string> moves = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6",
                                            "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"};
    setUp(StartFen, true, moves);  // Black to move: f6-g8 repeats a position a third time
    const Core before = core;
    host.depthLimit = 6;
    const ThinkResult r = startThinking();
    EXPECT_EQ(r.end, ThinkEnd::RepetitionDraw);
    EXPECT_EQ(r.move, word("f6g8"));
    ASSERT_EQ(host.drawMessages.size(), 1u);
    EXPECT_EQ(host.drawMessages[0].first, "Remis 3x   ");
    EXPECT_EQ(host.drawMessages[0].second, 0u);
    ASSERT_FALSE(host.scores.empty());
    EXPECT_EQ(host.scores.back(), ScoreEqual);
    EXPECT_EQ(search.PvTable[0][0], makeMoveWord(F6, G8));
    EXPECT_EQ(search.PvTable[0][1], 0);
    EXPECT_EQ(game.EngineIdle, EngineHalted);
    EXPECT_EQ(game.RepetitionCount, 3);
    EXPECT_EQ(std::memcmp(core.Board, before.Board, sizeof core.Board), 0);
    EXPECT_EQ(core.PositionKey, before.PositionKey);
    EXPECT_EQ(core.Ply, 0);

    // The engine that thinks itself better avoids the claim and plays on.
    setUp(StartFen, true, moves);
    search.EngineViewScore = 0x8001;
    host = RecordingHost{};
    host.depthLimit = 3;
    EXPECT_EQ(startThinking().end, ThinkEnd::MovePlayed);
    EXPECT_TRUE(host.drawMessages.empty());
}

// A move that repeats a game position is valued as a draw without a search: its line is the
// move alone, not whatever the last searched move left at ply 1.
TEST_F(DriverTest, RepeatingMoveValuedAsADrawHasNoLineBehindIt) {
    // Black, a queen down, can only repeat: Nb8-c6 brings back the position after move 2.
    setUp("1n2k3/8/8/8/8/8/8/3QK1N1 w - - 0 10", true, {"g1f3", "b8c6", "f3g1", "c6b8", "g1f3"});
    const Move repeat = word("b8c6");
    game.JustTookBack = NoTakeBack;
    driver.SavedPv[1] = repeat;  // searched first at every depth
    std::vector<Score> firstScores;
    host.depthLimit = 5;
    host.atIteration = [&] {
        if (search.Depth[0] == 1) return;
        EXPECT_EQ(core.MoveListArea[0], repeat) << search.Depth[0];
        firstScores.push_back(search.Alpha[0]);
        // The line saved at the end of each iteration is the move alone.
        EXPECT_EQ(driver.SavedPv[0], plyMoveWord(repeat)) << search.Depth[0];
        EXPECT_EQ(driver.SavedPv[1], 0) << search.Depth[0];
    };
    const ThinkResult r = startThinking();
    EXPECT_EQ(r.end, ThinkEnd::MovePlayed);
    EXPECT_EQ(r.move, repeat);
    EXPECT_EQ(firstScores, std::vector<Score>(5, ScoreEqual));  // after depths 1 to 5
}

TEST_F(DriverTest, FiftyMovesClaimTheDrawWithTheFirstRootMove) {
    setUp("8/5pk1/6p1/8/1r6/6P1/5PK1/R7 w - - 0 1", true);
    game.GamePly = 150;
    game.ReversibleMoveCount = 99;
    buildRootList();
    const Move first = core.MoveListArea[0];
    const ThinkResult r = startThinking();
    EXPECT_EQ(r.end, ThinkEnd::RepetitionDraw);
    EXPECT_EQ(r.move, first);
    ASSERT_EQ(host.drawMessages.size(), 1u);
    EXPECT_EQ(host.drawMessages[0].first, "Remis 3x   ");
}

TEST_F(DriverTest, RootEndsOfTheGame) {
    setUp("8/8/4k3/8/8/8/4K3/8 w - - 0 1", true);
    EXPECT_EQ(startThinking().end, ThinkEnd::MaterialDraw);
    ASSERT_EQ(host.drawMessages.size(), 1u);
    EXPECT_EQ(host.drawMessages[0].first, "Remis");
    EXPECT_EQ(host.drawMessages[0].second, 0x8C0000u);
    EXPECT_EQ(host.scores, std::vector<Score>{ScoreEqual});
    EXPECT_EQ(game.EngineIdle, EngineHalted);

    setUp("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true);
    host = RecordingHost{};
    EXPECT_EQ(startThinking().end, ThinkEnd::Checkmate);
    EXPECT_EQ(host.checks, 1);

    setUp("k7/8/1Q6/8/8/8/8/K7 b - - 0 1", false);
    host = RecordingHost{};
    EXPECT_EQ(startThinking().end, ThinkEnd::Stalemate);
    EXPECT_EQ(host.checks, 0);
}

TEST_F(DriverTest, AbandonedSearchIsUnwoundToTheRootAndItsBestMovePlayed) {
    setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", true);
    const Core before = core;
    host.depthLimit = 20;
    host.abandonAfterPolls = 3000;
    EXPECT_THROW(startThinking(), SearchAbandoned);
    EXPECT_GT(core.Ply, 0);
    unwindSearch();
    EXPECT_EQ(core.Ply, 0);
    EXPECT_EQ(core.ListBase, 0);
    EXPECT_EQ(core.SideToMove, before.SideToMove);
    EXPECT_EQ(search.NullMoveFlags & ~NullMoveOff, 0);
    EXPECT_EQ(core.NullMoveSlot, NullMoveNotAsked);
    EXPECT_EQ(std::memcmp(core.Board, before.Board, sizeof core.Board), 0);
    EXPECT_EQ(core.PositionKey, before.PositionKey);
    const Move first = core.MoveListArea[0];
    const ThinkResult r = playBestRootMove();
    EXPECT_EQ(r.end, ThinkEnd::MovePlayed);
    EXPECT_EQ(r.move, first);
    EXPECT_EQ(host.beeps, 1);
}

// The engine's move leaves the key of the position after it, for every kind of move, and
// the squares and pieces the game board needs.
TEST_F(DriverTest, HandOverGivesTheGameTheMoveAndTheKeyAfterIt) {
    struct Case {
        const char* fen;
        const char* move;
        uint8_t promotionPiece;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0}, {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", 0},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", 0x12}, {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q", 0x85},
        {"4k3/8/8/3q4/4N3/8/8/4K3 w - - 0 1", "e4c3", 0},    {"4k3/8/8/3q4/4N3/8/8/4K3 b - - 0 1", "d5e4", 0},
    };
    for (const Case& c : cases) {
        setUp(c.fen, true);
        const Move m = word(c.move);
        ASSERT_NE(m, 0) << c.move;
        const Core before = core;
        const ThinkResult r = playBestRootMove(m);
        ASSERT_EQ(r.end, ThinkEnd::MovePlayed);
        const KeyPair handedOver = core.PositionKey;
        EXPECT_EQ(std::memcmp(core.Board, before.Board, sizeof core.Board), 0) << c.move;
        EXPECT_EQ(game.GameMoveFrom, moveFrom(m)) << c.move;
        EXPECT_EQ(core.LastMoveFrom, moveFrom(m)) << c.move;
        EXPECT_EQ(core.PromotionPiece, c.promotionPiece) << c.move;
        EXPECT_EQ(core.MovedPiece[0], before.Board[moveFrom(m)]) << c.move;
        EXPECT_EQ(core.CapturedPiece[0], before.Board[game.GameMoveTo]) << c.move;
        EXPECT_EQ(core.LastMoveTo, game.GameMoveTo) << c.move;

        setUp(c.fen, true);
        playGameMove(word(c.move));
        computePositionKey();
        EXPECT_EQ(handedOver, core.PositionKey) << c.fen << " " << c.move;
    }
}

// --- reuse of the previous search -----------------------------------------------------------

TEST_F(DriverTest, PreviousLineAndKillersMoveOnByOnePly) {
    setUp(StartFen, false);
    game.GamePly = 10;
    game.JustTookBack = NoTakeBack;
    game.TimeMode = TimePerMove;  // no depth start
    game.PvStableMove = 0x1234;
    game.PvStableSeconds = 7;
    const Move expected = word("e2e4");
    buildRootList();
    const Move formerFirst = core.MoveListArea[0];
    int expectedAt = 0;
    while (core.MoveListArea[expectedAt] != expected) ++expectedAt;
    ASSERT_GT(expectedAt, 0);
    driver.SavedPv[0] = 0x0505;
    driver.SavedPv[1] = expected;
    driver.SavedPv[2] = makeMoveWord(D7, D5);
    driver.SavedPv[3] = makeMoveWord(G1, F3);
    for (int i = 0; i < 5; ++i) {
        driver.SavedCaptureKillers[i][0] = Move(0x100 + i);
        driver.SavedQuietKillers[i][1] = Move(0x200 + i);
    }
    search.QuietKillers[3][1] = 0x0777;

    std::vector<Move> list;
    SearchState atStart{};
    host.depthLimit = 1;
    host.atFirstWindow = [&] {
        list = plyZeroList();
        atStart = search;
    };
    startThinking();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], expected);
    EXPECT_EQ(list[size_t(expectedAt)], formerFirst);
    EXPECT_EQ(atStart.PvTable[0][0], expected);
    EXPECT_EQ(atStart.PvTable[0][1], makeMoveWord(D7, D5));
    EXPECT_EQ(atStart.PvTable[0][2], makeMoveWord(G1, F3));
    EXPECT_EQ(atStart.PvTable[0][3], 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atStart.CaptureKillers[i][0], Move(0x101 + i)) << i;
        EXPECT_EQ(atStart.QuietKillers[i][1], Move(0x201 + i)) << i;
    }
    EXPECT_EQ(atStart.QuietKillers[3][1], 0x0777);  // beyond the line: kept
    EXPECT_EQ(game.PvStableMove, 0);
    EXPECT_EQ(game.PvStableSeconds, 0);
    EXPECT_EQ(game.JustTookBack, NoTakeBack);

    // After a take-back nothing of it is used, and the mark is consumed.
    setUp(StartFen, false);
    game.GamePly = 10;
    game.JustTookBack = TookBack;
    driver.SavedPv[1] = expected;
    host = RecordingHost{};
    host.depthLimit = 1;
    list.clear();
    host.atFirstWindow = [&] { list = plyZeroList(); };
    startThinking();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], formerFirst);
    EXPECT_EQ(game.JustTookBack, NoTakeBack);
}

TEST_F(DriverTest, PonderedReplyIsPlayedAtOnceWhenItStayedStableLongEnough) {
    struct Case {
        const char* reply;
        uint16_t stableSeconds;
        bool instant;
    } cases[] = {
        {"e7e5", 5, true},   // MoveTimeHard 3 + 2
        {"e7e5", 4, false},  // not long enough: searched from the carried depth
        {"e7e4", 9, false},  // not a legal move here: never played
    };
    for (const Case& c : cases) {
        setUp(StartFen, true, {"e2e4"});
        setGameClock({.hard = 3});
        game.JustTookBack = NoTakeBack;
        driver.RootState = RootSearching;
        driver.LastRootScore = ScoreEqual;
        driver.LastRootDepth = 3;
        driver.SavedPv[0] = makeMoveWord(E2, E4);  // the human played the expected move
        driver.SavedPv[1] = word("e7e5");
        game.PvStableMove = uint16_t(makeMoveWord(E7, c.reply[3] == '5' ? E5 : E4));
        game.PvStableSeconds = c.stableSeconds;
        host = RecordingHost{};
        host.depthLimit = 3;
        const ThinkResult r = startThinking();  // the host's clock stands at 0
        EXPECT_EQ(r.end, ThinkEnd::MovePlayed) << c.reply;
        if (c.instant) {
            EXPECT_EQ(r.move, makeMoveWord(E7, E5));
            EXPECT_EQ(driver.InstantReply, 1);
            EXPECT_EQ(search.NodeCount, 0u);
            EXPECT_EQ(host.beeps, 1);
        } else {
            EXPECT_GT(search.NodeCount, 0u) << c.reply;
            EXPECT_EQ(driver.InstantReply, 0);
            // The depth start: min(n + 1, LastRootDepth) with one move carried over.
            EXPECT_EQ(host.iterationsStarted.front(), 2) << c.reply;
        }
    }
}

}  // namespace
}  // namespace korvane
