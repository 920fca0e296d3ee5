// The real korvane-uci program driven through a pipe: legal best moves in every kind of
// ending of a search, "stop" while thinking, the replayed game, the options and the clock.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_support.h"
#include "../support/uci_process.h"
#include "search/ttable.h"
#include "uci/replay.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

TEST(UciProgram, BestMoveIsLegalHoweverTheSearchEnds) {
    struct Case {
        const char* position;
        const char* go;
        int stopAfterMs;  // -1: no stop
    } cases[] = {
        {"position startpos", "go depth 3", -1},
        {"position startpos", "go wtime 2000 btime 2000", -1},                             // the opening move by chance
        {"position fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "go wtime 1000 btime 1000", -1},    // one legal move
        {"position fen 8/8/4k3/8/8/8/4K3/8 w - - 0 1", "go movetime 100", -1},             // nothing can win
        {"position fen 8/5pk1/6p1/8/1r6/6P1/5PK1/R7 w - - 99 80", "go movetime 100", -1},  // fifty moves
        {"position fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "go infinite",
         0},  // stopped at once
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go nodes 5000", -1},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "go infinite", 200},
        {"position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1", "go movetime 50", -1},  // the promotion is written out
    };
    for (const Case& c : cases) {
        UciProcess engine;
        ASSERT_TRUE(engine.started());
        engine.send(c.position);
        engine.send(c.go);
        if (c.stopAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.stopAfterMs));
            engine.send("stop");
        }
        const std::string move = engine.bestmove();
        EXPECT_TRUE(legalAfter(c.position, move)) << c.position << " / " << c.go << ": " << move;
    }
}

TEST(UciProgram, FiftyMoveClaimSendsAMoveThatKeepsTheCount) {
    // Ninety-nine reversible half-moves: the engine, not better, claims the draw. Its first
    // root move is the capture of the pawn, which would start the count again.
    const std::string position = "position fen 4k3/8/8/8/8/8/3p4/3RK3 w - - 99 120";
    UciProcess engine;
    engine.send(position);
    engine.send("go movetime 200");
    const std::string move = engine.bestmove();
    EXPECT_TRUE(legalAfter(position, move)) << move;
    EXPECT_NE(move, "d1d2");
    EXPECT_NE(move, "e1d2");
}

TEST(UciProgram, NoLegalMoveGivesTheNullMove) {
    UciProcess engine;
    engine.send("position fen k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    engine.send("go movetime 100");
    EXPECT_EQ(engine.bestmove(), "0000");
}

// Wall-clock bounds here are generous on purpose: the suite also runs under the sanitizers on
// small, busy machines. They tell a search that reacts from one that does not (an infinite search
// that ignores "stop" never answers); the latency itself is measured outside the tests.
TEST(UciProgram, StopEndsAnInfiniteSearchAtOnce) {
    UciProcess engine;
    engine.send("position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    engine.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // isready is answered while the engine thinks, without stopping it.
    engine.send("isready");
    EXPECT_FALSE(engine.readUntil("readyok", 1000).empty());
    const auto start = Clock::now();
    engine.send("stop");
    const std::string move = engine.bestmove(2000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(ms, 1000);
    EXPECT_NE(move, "(none)");
}

TEST(UciProgram, AnyCommandEndsAnInfiniteSearch) {
    UciProcess engine;
    engine.send("position startpos moves e2e4");
    engine.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.send("position startpos moves e2e4 e7e5");  // no stop first
    EXPECT_TRUE(legalAfter("position startpos moves e2e4", engine.bestmove(2000)));
    engine.send("go depth 3");
    EXPECT_TRUE(legalAfter("position startpos moves e2e4 e7e5", engine.bestmove()));
}

TEST(UciProgram, ReplayedGameFeedsTheRepetitionClaim) {
    // After these moves Black's f6-g8 repeats a position for the third time: the engine,
    // which does not think itself better, claims the draw with that move.
    const std::string position = "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1";
    UciProcess engine;
    engine.send(position);
    engine.send("d");
    const auto lines = engine.readUntil("Fen:");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Fen: rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 11 6");
    engine.send("go movetime 500");
    EXPECT_EQ(engine.bestmove(), "f6g8");

    // One repetition fewer: no claim, the engine plays on (any legal move).
    const std::string shorter = "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1";
    engine.send(shorter);
    engine.send("go depth 4");
    EXPECT_TRUE(legalAfter(shorter, engine.bestmove()));
}

TEST(UciProgram, OptionsAreCheckedAndApplied) {
    UciProcess engine;
    const std::string all = engine.announcement();
    EXPECT_NE(all.find("option name Hash type spin default 64 min 1 max 4096"), std::string::npos) << all;
    EXPECT_NE(all.find("option name NullMove type check default true"), std::string::npos) << all;
    for (const char* bad : {"setoption name Hash value 0", "setoption name Hash value x",
                            "setoption name NullMove value maybe", "setoption name Colour value blue"}) {
        engine.send(bad);
        const auto answer = engine.readUntil("info string", 2000);
        EXPECT_FALSE(answer.empty()) << bad;
    }
    engine.send("setoption name Hash value 3");
    engine.send("setoption name NullMove value false");
    engine.send("isready");
    const auto ready = engine.readUntil("readyok");
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready.size(), 1u) << ready.front();  // nothing to complain about
    engine.send("position startpos moves d2d4");
    engine.send("go depth 5");
    EXPECT_TRUE(legalAfter("position startpos moves d2d4", engine.bestmove()));
}

TEST(UciProgram, LinesEndingInCrLfAreReadAndEveryAnswerEndsOnce) {
    // A Windows GUI ends its lines in CR LF. The answers end in the platform's own line end,
    // once: no line may keep a CR of its own.
    UciProcess engine;
    engine.sendRaw("uci\r\n");
    std::vector<std::string> lines = engine.readUntil("uciok");
    ASSERT_FALSE(lines.empty());
    engine.sendRaw("setoption name MultiPV value 2\r\nposition startpos moves e2e4\r\ngo depth 4\r\n");
    const std::vector<std::string> search = engine.readUntil("bestmove");
    ASSERT_FALSE(search.empty());
    EXPECT_TRUE(std::any_of(search.begin(), search.end(), [](const std::string& l) {
        return l.find(" depth 4 ") != std::string::npos && l.find(" multipv 2 ") != std::string::npos;
    }));
    EXPECT_TRUE(legalAfter("position startpos moves e2e4", search.back().substr(9, 4))) << search.back();
    engine.sendRaw("xyzzy\r\nisready\r\n");
    const std::vector<std::string> ready = engine.readUntil("readyok");
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready.front(), "info string unknown command: xyzzy");
    lines.insert(lines.end(), search.begin(), search.end());
    lines.insert(lines.end(), ready.begin(), ready.end());
    for (const std::string& line : lines) EXPECT_EQ(line.find('\r'), std::string::npos) << line;
}

TEST(UciProgram, ClockedMoveIsPlayedBeforeTheClockRunsOut) {
    UciProcess engine;
    engine.send("position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    const auto start = Clock::now();
    engine.send("go wtime 1000 btime 1000 winc 0 binc 0");
    const std::string move = engine.bestmove(2000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_NE(move, "(none)");
    EXPECT_LT(ms, 1000);  // the budget itself is tested on the time manager below
}

TEST(UciProgram, TheGuisOwnCostPerMoveIsPlannedFor) {
    // A GUI whose clock loses 400 ms a move beyond the engine's own time (drawing, an
    // adapter): the engine sees it from the clock it is given next and plans with it.
    UciProcess engine;
    std::string moves = "e2e4";
    int64_t clock = 5000;
    const char* ours[] = {"g1f3", "f1c4", "b1c3"};
    std::vector<std::string> notes;
    for (const char* reply : ours) {
        engine.send("position startpos moves " + moves);
        const auto start = Clock::now();
        engine.send("go wtime 5000 btime " + std::to_string(clock));
        const auto lines = engine.readUntil("bestmove");
        ASSERT_FALSE(lines.empty());
        clock -= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() + 400;
        for (const auto& line : lines)
            if (line.rfind("info string ", 0) == 0) notes.push_back(line);
        std::istringstream words(lines.back());
        std::string word, best;
        words >> word >> best;
        moves += " " + best + " " + reply;
    }
    ASSERT_FALSE(notes.empty());
    const std::string prefix = "info string the GUI's clock loses ";
    // The last figure is the one planned with (a rise beyond what half the clock pays for
    // every move is believed once a second move shows it).
    ASSERT_EQ(notes.back().rfind(prefix, 0), 0u) << notes.back();
    const int cost = std::stoi(notes.back().substr(prefix.size()));
    EXPECT_GE(cost, 400) << notes.back();
    EXPECT_LT(cost, 1000) << notes.back();
}

TEST(UciProgram, HugeMoveTimeDoesNotWrapAround) {
    // 2^32 ms would wrap to 0 in 32 bits and answer at once.
    UciProcess engine;
    engine.send("position startpos moves d2d4");
    engine.send("go movetime 4294967296");
    EXPECT_TRUE(engine.readUntil("bestmove", 500).empty());
    engine.send("stop");
    EXPECT_TRUE(legalAfter("position startpos moves d2d4", engine.bestmove(2000)));
}

TEST(UciProgram, PonderWaitsForTheHitThenKeepsToTheClock) {
    UciProcess engine;
    const std::string all = engine.announcement();
    EXPECT_NE(all.find("option name Ponder type check default false"), std::string::npos) << all;
    engine.send("setoption name Ponder value true");

    // The GUI has played e2e4 and lets the engine think on the expected e7e5.
    const std::string predicted = "position startpos moves e2e4 e7e5";
    engine.send(predicted);
    engine.send("go ponder wtime 10000 btime 10000");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    engine.send("isready");
    const auto searched = engine.readUntil("readyok", 2000);
    int depthBefore = 0;
    for (const auto& line : searched) {
        EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;  // not before the hit
        if (line.rfind("info depth ", 0) == 0) depthBefore = std::max(depthBefore, std::stoi(line.substr(11)));
    }
    EXPECT_GT(depthBefore, 2);
    engine.send("ponderhit");
    // The search goes on where it was, within the budget of the clock (about half a second).
    const auto start = Clock::now();
    const auto after = engine.readUntil("bestmove", 5000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_FALSE(after.empty());
    EXPECT_LT(ms, 3000);
    for (const auto& line : after)
        if (line.rfind("info depth ", 0) == 0) {
            EXPECT_GE(std::stoi(line.substr(11)), depthBefore) << line;
        }
    std::istringstream words(after.back());
    std::string word, move;
    words >> word >> move;
    EXPECT_TRUE(legalAfter(predicted, move)) << after.back();

    // "stop" while pondering (the GUI's move was another one) answers at once.
    engine.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    engine.send("go ponder wtime 10000 btime 10000");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.send("stop");
    EXPECT_TRUE(legalAfter("position startpos moves e2e4 e7e5 g1f3 b8c6", engine.bestmove(2000)));
}

TEST(UciProgram, EveryGoOfARapidSeriesGetsOneBestMove) {
    // The commands arrive as fast as the pipe takes them: a "go" on a tiny clock, "isready",
    // and a "go" ended by the next command. Output written from two threads must come out
    // line by line, each line once.
    UciProcess engine;
    constexpr int Rounds = 1000;
    std::string script;
    for (int i = 0; i < Rounds; ++i) {
        script += "position startpos moves e2e4\ngo wtime 10 btime 10\nisready\n";
        script += "position startpos\ngo infinite\nisready\n";
    }
    script += "stop\nisready";
    // Written beside the reading: the answers would fill the pipe before the script is sent.
    std::thread writer([&engine, &script] { engine.send(script); });
    int bestmoves = 0, readies = 0;
    const int wanted = 2 * Rounds + 1;
    for (int lines = 0; readies < wanted && lines < 100000; ++lines) {
        const auto got = engine.readUntil("", 10000);
        if (got.empty()) {
            ADD_FAILURE() << "no answer after " << readies << " readyok";
            break;
        }
        const std::string& line = got.back();
        if (line.rfind("bestmove ", 0) == 0) ++bestmoves;
        else if (line == "readyok") ++readies;
        else EXPECT_TRUE(line.rfind("info ", 0) == 0) << line;
    }
    writer.join();
    EXPECT_EQ(readies, wanted);
    EXPECT_EQ(bestmoves, 2 * Rounds);
}

// The node total of the bench is a signature of the search: any change of the search, the
// evaluation, the move order or the driver shows here. When a change is meant to alter the
// search, run "korvane-uci bench 4" and take the new total.
TEST(Bench, NodeTotalIsTheSignatureOfTheSearch) {
    constexpr uint64_t Signature = 459983;
    std::ostringstream out;
    UciEngine engine(out);
    EXPECT_EQ(engine.bench(4), Signature);
    const std::string text = out.str();
    EXPECT_NE(text.find("\nNodes searched: " + std::to_string(Signature) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nNodes/second: "), std::string::npos) << text;
    EXPECT_NE(text.find("Position 25/25: "), std::string::npos) << text;
    // The user's table size is back after the bench.
    engine.handle("setoption name Hash value 2");
    EXPECT_EQ(engine.bench(4), Signature);
    EXPECT_EQ(table.TTHalfSize, 1u << 20);
}

}  // namespace
}  // namespace korvane
