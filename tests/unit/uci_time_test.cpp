// The time manager of korvane-uci: budgets for clock states, and the promise that a clock
// planned by it lasts to the next control even when every move thinks to its hard limit.
#include <gtest/gtest.h>

#include <string>

#include "uci/time_manager.h"

namespace korvane {
namespace {

std::string describe(const ClockState& c) {
    return "left " + std::to_string(c.timeLeft) + " inc " + std::to_string(c.increment) + " movestogo " +
           std::to_string(c.movesToGo) + " overhead " + std::to_string(c.overhead);
}

TEST(TimeManager, BudgetsByClockIncrementAndMovesToGo) {
    struct Case {
        ClockState clock;
        uint32_t soft, hard;
    };
    const Case cases[] = {
        // Sudden death: sixty moves planned, a twentieth kept, the overhead of every move paid.
        {{60000, 0, 0, 0}, 665, 2375},
        {{60000, 0, 0, 20}, 651, 2325},
        {{10000, 0, 0, 20}, 96, 345},
        {{60000, 1000, 0, 20}, 1339, 4782},  // the increment comes back after every move
        {{1000, 2000, 0, 20}, 440, 440},     // ... but a move never plans past what is left
        {{60000, 0, 40, 20}, 983, 3512},     // forty moves to the next control
        {{60000, 0, 10, 20}, 3976, 14200},
        {{20000, 0, 1, 20}, 9490, 9490},  // the last move before the control
        {{500, 0, 0, 20}, 1, 1},          // the overhead of the planned moves eats the clock
        {{10, 0, 0, 50}, 1, 1},
        {{0, 0, 0, 20}, 1, 1},
        {{-50, 0, 0, 20}, 1, 1},
    };
    for (const Case& c : cases) {
        const MoveTimes t = moveTimes(c.clock);
        EXPECT_EQ(t.soft, c.soft) << describe(c.clock);
        EXPECT_EQ(t.hard, c.hard) << describe(c.clock);
    }
}

// Plays `moves` moves from `clock`, each thinking to its hard limit (or halfway between the
// soft and the hard limit) and paying the overhead; returns the least clock seen, the clock
// after the last move included.
int64_t leastClockOverMoves(ClockState clock, int moves, bool toHardLimit = true) {
    int64_t least = clock.timeLeft;
    for (int i = 0; i < moves; ++i) {
        const MoveTimes t = moveTimes(clock);
        EXPECT_LE(t.soft, t.hard) << describe(clock);
        EXPECT_GE(t.soft, 1u);
        const int64_t used = toHardLimit ? t.hard : (int64_t(t.soft) + t.hard) / 2;
        clock.timeLeft += clock.increment - used - clock.overhead;
        least = std::min(least, clock.timeLeft);
        if (clock.movesToGo > 0) --clock.movesToGo;
    }
    return least;
}

TEST(TimeManager, TheClockLastsToTheNextControl) {
    // With movestogo the plan must reach the control with clock to spare whatever happens.
    for (const int64_t time : {1000, 5000, 20000, 60000, 300000})
        for (const int64_t movesToGo : {1, 2, 5, 10, 40, 60})
            for (const int64_t increment : {0, 10, 100, 1000})
                for (const int64_t overhead : {0, 20, 100}) {
                    const ClockState clock{time, increment, movesToGo, overhead};
                    if (time < movesToGo * (overhead + 1)) continue;  // no plan can do it
                    EXPECT_GE(leastClockOverMoves(clock, int(movesToGo)), 0) << describe(clock);
                }
}

TEST(TimeManager, SuddenDeathKeepsAReserve) {
    // Sudden death without increment: forty moves at the hard limit leave more than a
    // twentieth of the clock; moves that think halfway between the limits, with the link
    // costing all of its overhead every time, last ninety moves.
    for (const int64_t time : {10000, 20000, 60000, 300000})
        for (const int64_t overhead : {0, 20, 50}) {
            const ClockState clock{time, 0, 0, overhead};
            EXPECT_GT(leastClockOverMoves(clock, 40), time / 20) << describe(clock);
            EXPECT_GT(leastClockOverMoves(clock, 90, false), 0) << describe(clock);
        }
}

TEST(TimeManager, NoMovePlansPastTheClock) {
    for (const int64_t time :
         {int64_t(1), int64_t(30), int64_t(100), int64_t(1000), int64_t(10000), int64_t(100000), int64_t(1) << 40})
        for (const int64_t movesToGo : {0, 1, 3, 40, 5000})
            for (const int64_t increment : {0, 1000, 100000})
                for (const int64_t overhead : {0, 20, 1000}) {
                    const ClockState clock{time, increment, movesToGo, overhead};
                    const MoveTimes t = moveTimes(clock);
                    EXPECT_GE(t.hard, 1u);
                    if (time > overhead) {
                        EXPECT_LE(int64_t(t.hard) + overhead, time) << describe(clock);
                    }
                }
}

}  // namespace
}  // namespace korvane
