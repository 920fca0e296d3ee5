// The time manager of korvane-uci: budgets for clock states, and the promise that a clock
// planned by it lasts to the next control even when every move thinks to its hard limit.
#include <gtest/gtest.h>

#include <string>

#include "uci/time_manager.h"

namespace korvane {
namespace {

std::string describe(const ClockState& c) {
    return "left " + std::to_string(c.timeLeft) + " inc " + std::to_string(c.increment) + " movestogo " +
           std::to_string(c.movesToGo) + " overhead " + std::to_string(c.overhead) + " ply " +
           std::to_string(c.gamePly) + " material " + std::to_string(c.material);
}

TEST(TimeManager, MovesToComeFallWithTheGamesLengthAndMaterial) {
    struct Case {
        int gamePly, material;
        int64_t moves;
    };
    const Case cases[] = {
        {0, FullMaterial, 45},   // the start: the material's estimate is the lower
        {0, 0, 45},              // material not known: as at the start
        {10, FullMaterial, 45},  // after the usual openings
        {40, FullMaterial, 35},  // twenty moves played: the game's length decides
        {60, FullMaterial, 28},
        {40, FullMaterial / 2, 31},  // half the material gone
        {40, 1000, 21},              // rook and pawns against rook
        {200, FullMaterial, 18},     // long games never plan fewer than the floor
        {0, 100, 18},
        {-5, 2 * FullMaterial, 45},  // out of range is taken at the bounds
    };
    for (const Case& c : cases)
        EXPECT_EQ(movesToCome(c.gamePly, c.material), c.moves) << "ply " << c.gamePly << " material " << c.material;
    // Never rising as the game goes on or material comes off.
    for (int ply = 0; ply < 300; ply += 7)
        for (int material = 100; material <= FullMaterial; material += 300) {
            EXPECT_LE(movesToCome(ply + 7, material), movesToCome(ply, material));
            EXPECT_LE(movesToCome(ply, material), movesToCome(ply, material + 300));
        }
}

TEST(TimeManager, BudgetsByClockIncrementAndMovesToGo) {
    struct Case {
        ClockState clock;
        uint32_t soft, hard;
    };
    const Case cases[] = {
        // Sudden death at the start: about forty-five moves planned, a twentieth kept, the
        // overhead of sixty moves paid.
        {{60000, 0, 0, 0}, 886, 3165},
        {{60000, 0, 0, 20}, 868, 3100},
        {{10000, 0, 0, 20}, 116, 415},       // a short clock: the count drawn towards sixty
        {{10000, 0, 0, 100}, 72, 260},       // a slow link would eat most of it: sixty, a third kept
        {{60000, 1000, 0, 20}, 1556, 5560},  // the increment comes back after every move
        {{1000, 2000, 0, 20}, 440, 440},     // ... but a move never plans past what is left
        {{10000, 100, 0, 20}, 201, 720},     // an increment pays the link: the estimate alone
        // Later in the game fewer moves are planned, and each may think longer.
        {{30000, 0, 0, 20, 60, FullMaterial}, 616, 2200},
        {{30000, 0, 0, 20, 80, 2000}, 795, 2842},
        {{60000, 0, 40, 20}, 983, 3512},  // forty moves to the next control
        {{60000, 0, 10, 20}, 3976, 14200},
        {{20000, 0, 1, 20}, 9490, 9490},  // the last move before the control
        // A clock that cannot pay the link for every move to come still thinks: a share of
        // what is left, tens of milliseconds of a second.
        {{1000, 0, 0, 20}, 6, 22},
        {{1000, 10, 0, 20}, 6, 22},
        {{500, 0, 0, 20}, 2, 10},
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
        clock.gamePly += 2;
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

TEST(TimeManager, SuddenDeathLastsLongerThanPlanned) {
    // Sudden death, the game going on from the usual openings: sixty moves at the hard limit
    // with the link costing all of its overhead every time do not run the clock out, even on
    // a link that costs a tenth of a second a move (forty-five when sixty such moves would
    // take more than a third of the clock); on a usual link neither do ninety moves
    // halfway between the limits, and without increment forty moves at the hard limit leave
    // a fortieth of it (with one, the clock is meant to come down to what the increment pays).
    for (const int64_t time : {10000, 20000, 60000, 300000})
        for (const int64_t increment : {0, 100})
            for (const int64_t overhead : {0, 20, 50, 100}) {
                const ClockState clock{time, increment, 0, overhead, 10, FullMaterial};
                const int promised = 3 * 60 * overhead > time ? 45 : 60;
                EXPECT_GT(leastClockOverMoves(clock, promised), 0) << describe(clock);
                if (overhead >= 50) continue;  // ninety such moves of ten seconds are half of them
                EXPECT_GT(leastClockOverMoves(clock, 90, false), 0) << describe(clock);
                if (increment == 0) {
                    EXPECT_GT(leastClockOverMoves(clock, 40), time / 40) << describe(clock);
                }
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

// The soft limit while a search settles or does not: root results fed as the driver gives
// them (depth, best move, centipawns).
TEST(SearchSteadiness, TheSoftLimitGrowsWhileTheSearchIsUnsettled) {
    constexpr uint32_t Soft = 1000, Hard = 6000;
    const uint16_t a = 0x4d55, b = 0x3c44;
    {
        SearchSteadiness steady;  // the same move and score at every depth: the plan holds
        for (int depth = 1; depth <= 12; ++depth) steady.rootResult(depth, a, 20);
        EXPECT_EQ(steady.softLimit(Soft, Hard), Soft);
    }
    {
        SearchSteadiness shallow;  // changes of the shallow iterations do not count
        for (int depth = 1; depth <= 3; ++depth) shallow.rootResult(depth, depth % 2 ? a : b, 20);
        EXPECT_EQ(shallow.softLimit(Soft, Hard), Soft);
    }
    SearchSteadiness steady;
    for (int depth = 1; depth <= 8; ++depth) steady.rootResult(depth, a, 20);
    steady.rootResult(9, a, 20);
    steady.rootResult(9, b, 35);  // a new best move: half as much again
    EXPECT_EQ(steady.softLimit(Soft, Hard), 1500u);
    steady.rootResult(10, b, 35);  // an iteration on, the change counts half
    EXPECT_EQ(steady.softLimit(Soft, Hard), 1250u);
    steady.rootResult(11, b, -15);  // the first move fails low by half a pawn
    EXPECT_EQ(steady.softLimit(Soft, Hard), 1625u);
    steady.rootResult(11, a, 5);  // ... and a new best move makes up for some of it, but is a change
    EXPECT_EQ(steady.softLimit(Soft, Hard), 1875u);
    for (int depth = 12; depth <= 20; ++depth) steady.rootResult(depth, a, 5);
    EXPECT_EQ(steady.softLimit(Soft, Hard), Soft);  // settled again

    // Never past twice the plan, nor two fifths of the hard limit, nor below the plan.
    SearchSteadiness wild;
    for (int depth = 4; depth <= 12; ++depth) {
        wild.rootResult(depth, a, 0);
        wild.rootResult(depth, b, -300);
    }
    EXPECT_EQ(wild.softLimit(Soft, Hard), 2000u);
    EXPECT_EQ(wild.softLimit(Soft, 4000), 1600u);
    EXPECT_EQ(wild.softLimit(Soft, 1200), Soft);
}

}  // namespace
}  // namespace korvane
