// Thinking time of one move under a UCI clock, as a soft limit (no new iteration is started
// once it has passed) and a hard limit (the search is cut off and the best move so far is
// played). Milliseconds throughout.
//
// The plan keeps a reserve of the clock, pays the GUI link's overhead for every move still to
// come, and never lets one move use what the moves after it need: when every planned move
// thinks up to its hard limit and the link costs the overhead each time, the clock still does
// not run out before the next time control.
#pragma once

#include <algorithm>
#include <cstdint>

namespace korvane {

struct MoveTimes {
    uint32_t soft;
    uint32_t hard;
};

struct ClockState {
    int64_t timeLeft;   // the mover's clock (wtime or btime)
    int64_t increment;  // the mover's increment (winc or binc)
    int64_t movesToGo;  // 0 when the clock is sudden death
    int64_t overhead;   // what the link to the GUI costs per move
};

// Sudden death is planned as if this many moves were still to come; the clock then shrinks by
// a share of what is left on every move and never reaches zero by thinking alone. Long games
// are common in fast play, and every one of their moves pays the link's overhead.
constexpr int64_t PlannedMovesToGo = 60;
// A movestogo beyond this is taken as sudden death.
constexpr int64_t MaxMovesToGo = 1000;

// The part of the clock that is never planned: one twentieth, at least one more overhead (a
// move on which the link is twice as slow as usual still does not lose on time) and at least
// a tenth of a second (or half the clock when it is shorter), against a stall of the GUI.
constexpr int64_t ReserveDivisor = 20;
constexpr int64_t LeastReserve = 100;

// The moves the clock has to last: those to the next control, or the sudden-death horizon.
inline int64_t plannedMoves(const ClockState& c) {
    return c.movesToGo > 0 && c.movesToGo <= MaxMovesToGo ? c.movesToGo : PlannedMovesToGo;
}

inline MoveTimes moveTimes(const ClockState& c) {
    const int64_t left = std::max<int64_t>(0, c.timeLeft);
    const int64_t overhead = std::max<int64_t>(0, c.overhead);
    const int64_t increment = std::max<int64_t>(0, c.increment);
    const int64_t moves = plannedMoves(c);
    const int64_t reserve = std::max({left / ReserveDivisor, overhead, std::min(left / 2, LeastReserve)});

    // What this move may think at most: the clock less the reserve, the link's cost of this
    // move, and that of every later move as far as its increment does not pay for it. The
    // increment of a move arrives only after it, so it raises the even share, not the bound.
    const int64_t unpaid = std::max<int64_t>(0, overhead - increment);
    int64_t bound = left - reserve - overhead - unpaid * (moves - 1);
    if (bound <= 0) {
        // Too little for the overhead of every planned move: pay it for this move only, and
        // spread what is above it thinly, so the clock lasts as long as it can.
        bound = std::max<int64_t>(0, left - reserve - overhead) / moves;
    }
    const int64_t target = (bound + std::max<int64_t>(0, increment - overhead) * (moves - 1)) / moves;
    // One move may think up to two and a half even shares, but with moves still to come
    // never more than half the bound, nor before the control (what is kept comes back then).
    const int64_t cap = bound / 2;
    const int64_t hard = std::max<int64_t>(1, std::min(target * 5 / 2, cap));
    // An iteration started late would rarely finish before the hard limit.
    const int64_t soft = std::max<int64_t>(1, std::min(target * 7 / 10, hard));
    return {uint32_t(std::min<int64_t>(soft, UINT32_MAX)), uint32_t(std::min<int64_t>(hard, UINT32_MAX))};
}

}  // namespace korvane
