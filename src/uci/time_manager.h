// Thinking time of one move under a UCI clock, as a soft limit (no new iteration is started
// once it has passed) and a hard limit (the search is cut off and the best move so far is
// played). Milliseconds throughout.
#pragma once

#include <algorithm>
#include <cstdint>

namespace korvane {

struct MoveTimes {
    uint32_t soft;
    uint32_t hard;
};

struct ClockState {
    int64_t timeLeft;    // the mover's clock (wtime or btime)
    int64_t increment;   // the mover's increment (winc or binc)
    int64_t movesToGo;   // 0 when the clock is sudden death
    int64_t overhead;    // what the link to the GUI costs per move
};

// Sudden death is planned as if this many moves were still to come; a limit given by the GUI
// is capped at it so one early time control does not starve the first moves.
constexpr int64_t PlannedMovesToGo = 30;

// The share of the remaining time one move may take at most.
constexpr double MaxShareOfTimeLeft = 0.35;

inline MoveTimes moveTimes(const ClockState& c) {
    const int64_t left = std::max<int64_t>(0, c.timeLeft - c.overhead);
    const int64_t moves = c.movesToGo > 0 ? std::min(c.movesToGo, PlannedMovesToGo) : PlannedMovesToGo;
    const int64_t increment = std::max<int64_t>(0, c.increment);
    // The even share of the time left, and most of the increment, which comes back.
    const int64_t target = left / moves + increment * 3 / 5;
    // With one move to the next control the move may use most of the clock.
    const double share = moves == 1 ? 0.8 : MaxShareOfTimeLeft;
    const int64_t cap = int64_t(double(left) * share);
    const int64_t hard = std::max<int64_t>(1, std::min(2 * target, cap));
    // As for the game in N minutes: an iteration started after half the budget would rarely
    // finish before the hard limit.
    const int64_t soft = std::max<int64_t>(1, (hard + 1) / 2);
    return {uint32_t(std::min<int64_t>(soft, UINT32_MAX)), uint32_t(std::min<int64_t>(hard, UINT32_MAX))};
}

}  // namespace korvane
