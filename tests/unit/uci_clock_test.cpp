// korvane-uci keeps to its own clock: the clock of a "go ponder" is the mover's, whatever the
// search has on the board when "ponderhit" arrives.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"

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

}  // namespace
}  // namespace korvane
