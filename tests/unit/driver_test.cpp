// The engine-move driver: root list, stop rules, windows and re-searches, reuse of the
// previous search, draw claims and the hand-over of the engine's move, observed through a
// recording search host.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/draw.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/ttable.h"
#include "test_support.h"
#include "uci/replay.h"

namespace korvane {
namespace {

struct Window {
    int depth;
    Score alpha, beta, childAlpha, childBeta, v;
};

class RecordingHost : public SearchHost {
public:
    int depthLimit = 3;           // iterations deeper than this are not started
    uint8_t random = 0;
    std::function<uint32_t()> clock;  // thinkTime; 0 when not set
    long abandonAfterPolls = -1;  // throw SearchAbandoned at this poll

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

    void poll() override {
        if (++polls == abandonAfterPolls) throw SearchAbandoned{};
    }
    uint8_t randomByte() override { return random; }
    uint32_t thinkTime() override { return clock ? clock() : 0; }
    bool iterationLimitReached(int depth) override {
        iterationsStarted.push_back(depth);
        return depth > depthLimit;
    }
    void drawMoveList(const Move* moves) override {
        std::vector<Move> list;
        for (int i = 0; moves[i] != EndOfList; ++i) list.push_back(moves[i]);
        moveLists.push_back(list);
    }
    void showWindow(Score alpha, Score beta) override { windows.push_back(current(alpha, beta)); }
    void showMoveCounter(int place, int count) override {
        counters.emplace_back(place, count);
        counterDepths.push_back(search.Depth[0]);
    }
    void showNewBestCounter() override { newBestDepths.push_back(search.Depth[0]); }
    void showFailLow() override { failLows.push_back(current(search.Alpha[0], search.Beta[0])); }
    void showFailHigh() override { failHighs.push_back(current(search.Alpha[0], search.Beta[0])); }
    void highlightRootMove(int previous, int index) override { highlights.emplace_back(previous, index); }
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

std::string text(Move m) { return moveToUci(m, mover()); }
// The root list word of a move given in UCI form, 0 when it is not legal here.
Move word(const std::string& uci) { return findLegalMove(uci); }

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
        game.HumanTurn = engineTurn ? 0 : 0x80;
        game.EngineColour = engineTurn ? core.SideToMove : uint8_t(core.SideToMove ^ 0x80);
        game.TimeMode = 0x20;
        game.CustomStart = 0x80;
        game.JustTookBack = 0xFF;
        game.SoundOff = 0x80;
        search.EngineViewScore = ScoreEqual;
        clearTable();
        installSearchHost(&host);
    }

    // An exact entry of the given score (child's view) and depth 63 for the position after
    // every legal root move.
    static void storeExactChildEntries(Score childScore) {
        buildRootList();
        for (int i = 0; i < driver.RootMoveCount; ++i) {
            core.PickCursor[0] = uint16_t(i);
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
    const uint32_t expected[] = {0xA0, 0xA2, 0xA4, 0xA3, 0xA1};  // A, C, E, D, B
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
    EXPECT_EQ(played.move, makeMoveWord(21, 22));
    EXPECT_EQ(search.NodeCount, 0u);
    EXPECT_TRUE(host.iterationsStarted.empty());
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(game.GameMoveFrom, 21);
    EXPECT_EQ(game.GameMoveTo, 22);

    setUp(fen, false);
    host = RecordingHost{};
    host.depthLimit = 4;
    const ThinkResult pondered = startThinking();
    EXPECT_EQ(pondered.end, ThinkEnd::Idle);
    EXPECT_EQ(game.EngineIdle, 0xFF);
    EXPECT_EQ(host.iterationsFinished, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GT(search.NodeCount, 0u);
}

TEST_F(DriverTest, OpeningMoveByChanceWithWeights88_64_64_40) {
    int counts[4] = {};
    const Move moves[4] = {makeMoveWord(85, 65), makeMoveWord(84, 64), makeMoveWord(97, 76), makeMoveWord(83, 63)};
    for (int b = 0; b < 256; ++b) {
        setUp(StartFen, true);
        game.CustomStart = 0;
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
    game.CustomStart = 0;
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

}  // namespace
}  // namespace korvane
