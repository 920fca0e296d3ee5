// korvane-uci keeps to its own clock: the clock of a "go ponder" is the mover's, whatever the
// search has on the board when "ponderhit" arrives; one slow move of the GUI is not taken as
// the cost of every move.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child_process.h"

namespace korvane {
namespace {

TEST(UciClock, PonderhitKeepsToTheMoversClock) {
    ChildProcess engine({KORVANE_UCI_BINARY});
    ASSERT_TRUE(engine.started());
    engine.send("setoption name Ponder value true");
    // White has two seconds, Black days: after the hit White's limit is a fraction of a
    // second, Black's would let the search run for minutes. The hit comes while the search
    // is deep in its tree, on a move of either side.
    for (int round = 0; round < 6; ++round) {
        engine.send("ucinewgame");
        engine.send("position startpos moves e2e4 e7e5");
        engine.send("go ponder wtime 2000 btime 1000000000");
        ASSERT_FALSE(engine.readUntil("info depth 7").empty()) << round;
        engine.send("ponderhit");
        ASSERT_FALSE(engine.readUntil("bestmove", 20000).empty()) << "round " << round;
    }
}

TEST(UciClock, OneSlowMoveOfTheGuiIsNotPlannedForEveryMove) {
    // The GUI's clock loses three seconds beyond the engine's time once (a stall, the start
    // of an adapter), then nothing: the engine plans with no more than half its clock can pay
    // on every move to come. The same loss on two moves in a row is the GUI's cost and is
    // planned for.
    using Clock = std::chrono::steady_clock;
    for (const std::vector<int>& losses : {std::vector<int>{3000, 0, 0}, std::vector<int>{700, 700, 0}}) {
        ChildProcess engine({KORVANE_UCI_BINARY});
        ASSERT_TRUE(engine.started());
        std::string moves = "e2e4";
        int64_t clock = 20000;
        const char* replies[] = {"g1f3", "f1c4", "b1c3", "d2d3"};
        std::vector<std::string> notes;
        for (size_t i = 0; i <= losses.size(); ++i) {
            engine.send("position startpos moves " + moves);
            const auto start = Clock::now();
            engine.send("go wtime 20000 btime " + std::to_string(clock));
            const auto lines = engine.readUntil("bestmove");
            ASSERT_FALSE(lines.empty());
            if (i < losses.size())
                clock -=
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() + losses[i];
            for (const auto& line : lines)
                if (line.rfind("info string the GUI's clock loses ", 0) == 0) notes.push_back(line);
            std::istringstream words(lines.back());
            std::string word, best;
            words >> word >> best;
            moves += " " + best + " " + replies[i];
        }
        // The figure of the last note: what the clock is planned with.
        const std::string prefix = "info string the GUI's clock loses ";
        const int planned = notes.empty() ? 0 : std::stoi(notes.back().substr(prefix.size()));
        if (losses[0] == 3000) EXPECT_LE(planned, 20000 / 100) << notes.back();  // what half the clock can pay
        else EXPECT_GE(planned, 650);
    }
}

}  // namespace
}  // namespace korvane
