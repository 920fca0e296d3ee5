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
    int gamePly = 0;    // half-moves of the game before this move
    int material = 0;   // both sides' material without the kings (pawn = 100); 0: not known
};

// The material of the start position, both sides.
constexpr int FullMaterial = 2 * (8 * 100 + 2 * 325 + 2 * 326 + 2 * 500 + 975);

// Sudden death keeps the overhead of this many moves still to come: long games are common in
// fast play, and every one of their moves pays the link's overhead.
constexpr int64_t OverheadHorizon = 60;
// A movestogo beyond this is taken as sudden death.
constexpr int64_t MaxMovesToGo = 1000;

// The moves a sudden-death game still lasts for the mover, as far as its length and its material
// tell: a game of forty moves has fewer to come than one of ten, and one with the queens off
// fewer than one with every piece on. Never fewer than MinMovesToCome: a game may always go
// on, and each move then takes a share of what is left, so the clock never runs out by
// thinking alone.
constexpr int64_t MinMovesToCome = 18;
constexpr int64_t MovesToComeAtStart = 50;       // falls by three for every four moves played
constexpr int64_t MovesToComeFullMaterial = 45;  // falls evenly to MinMovesToCome with the material

inline int64_t movesToCome(int gamePly, int material) {
    const int64_t byLength = MovesToComeAtStart - int64_t(std::max(0, gamePly)) * 3 / 8;
    const int64_t byMaterial = material <= 0
                                   ? MovesToComeFullMaterial
                                   : MinMovesToCome + int64_t(std::min(material, FullMaterial)) *
                                                          (MovesToComeFullMaterial - MinMovesToCome) / FullMaterial;
    return std::max(MinMovesToCome, std::min(byLength, byMaterial));
}

// The part of the clock that is never planned: one twentieth, at least one more overhead (a
// move on which the link is twice as slow as usual still does not lose on time) and at least
// a tenth of a second (or half the clock when it is shorter), against a stall of the GUI.
constexpr int64_t ReserveDivisor = 20;
constexpr int64_t LeastReserve = 100;

inline bool suddenDeath(const ClockState& c) { return c.movesToGo <= 0 || c.movesToGo > MaxMovesToGo; }

// The moves the clock is spread over: those to the next control, or in sudden death the
// estimate of the moves still to come. The more of the clock the link's cost of the moves to
// come would eat (a slow GUI, a short game without increment), the dearer a game longer than
// estimated: the plan moves towards the horizon, and reaches it when that cost would take a
// third of the clock.
inline int64_t plannedMoves(const ClockState& c) {
    if (!suddenDeath(c)) return c.movesToGo;
    const int64_t estimate = movesToCome(c.gamePly, c.material);
    const int64_t left = std::max<int64_t>(1, c.timeLeft);
    const int64_t unpaid = std::max<int64_t>(0, std::max<int64_t>(0, c.overhead) - std::max<int64_t>(0, c.increment));
    const int64_t eaten = std::min(left, 3 * unpaid * OverheadHorizon);
    return estimate + (OverheadHorizon - estimate) * eaten / left;
}

// A search shorter than this rarely finishes its first iteration, and then plays a move
// unsearched; it is given when the bound allows it twice.
constexpr int64_t LeastThinking = 5;

// The moves whose overhead the clock keeps: those to the next control, or the horizon.
inline int64_t overheadMoves(const ClockState& c) { return suddenDeath(c) ? OverheadHorizon : c.movesToGo; }

inline MoveTimes moveTimes(const ClockState& c) {
    const int64_t left = std::max<int64_t>(0, c.timeLeft);
    const int64_t overhead = std::max<int64_t>(0, c.overhead);
    const int64_t increment = std::max<int64_t>(0, c.increment);
    const int64_t moves = plannedMoves(c);
    const int64_t paidMoves = overheadMoves(c);
    const int64_t reserve = std::max({left / ReserveDivisor, overhead, std::min(left / 2, LeastReserve)});

    // What this move may think at most: the clock less the reserve, the link's cost of this
    // move, and that of every later move as far as its increment does not pay for it. The
    // increment of a move arrives only after it, so it raises the even share, not the bound.
    const int64_t available = std::max<int64_t>(0, left - reserve - overhead);
    const int64_t unpaid = std::max<int64_t>(0, overhead - increment);
    const int64_t laterOverhead = unpaid * (paidMoves - 1);
    int64_t bound = available - laterOverhead;
    if (suddenDeath(c)) {
        // Sudden death keeps at most a third of what it has for the link's later moves: a clock
        // too short to pay the link for every move to come (a second or two without
        // increment) would otherwise leave no time to think, and a game that long is lost on
        // such a link whatever the engine does. Each move still takes only a share of what is
        // left, so thinking alone never runs the clock out.
        bound = std::max(bound, available * 2 / 3);
    } else if (bound <= 0) {
        // Too little for the overhead of every move to the control: pay it for this move
        // only, and spread what is above it thinly, so the clock lasts as long as it can.
        bound = available / paidMoves;
    }
    const int64_t target = (bound + std::max<int64_t>(0, increment - overhead) * (moves - 1)) / moves;
    // One move may think up to two and a half even shares, but with moves still to come
    // never more than half the bound, nor before the control (what is kept comes back then).
    const int64_t cap = bound / 2;
    const int64_t hard = std::max({int64_t(1), std::min(target * 5 / 2, cap), std::min(LeastThinking, cap)});
    // An iteration started late would rarely finish before the hard limit.
    const int64_t soft = std::max<int64_t>(1, std::min(target * 7 / 10, hard));
    return {uint32_t(std::min<int64_t>(soft, UINT32_MAX)), uint32_t(std::min<int64_t>(hard, UINT32_MAX))};
}

// How unsettled a timed search is, read from its root results. While the best move changes
// from iteration to iteration, or the score falls below that of the last iteration, the soft
// limit is raised, so that the search can find out what the trouble is; the hard limit stays.
class SearchSteadiness {
public:
    // A root score settled in the iteration at `depth`: its best move and its score in
    // centipawns, from the mover's side.
    void rootResult(int depth, uint16_t best, int score) {
        if (depth != depth_) {
            // A change counts half as much with every iteration that has passed since.
            changes_ /= 2;
            previousScore_ = lastScore_;
            depth_ = depth;
        }
        // The shallow iterations change their mind cheaply and often.
        if (depth >= SteadyFromDepth) {
            if (best_ != 0 && best != best_) changes_ += Unit;
            if (previousScore_ != NoScore) fall_ = std::clamp(previousScore_ - score, 0, MaxFall);
        }
        best_ = best;
        lastScore_ = score;
    }

    // The soft limit now for the planned `soft`: up to twice as much when the search is
    // unsettled, but never more than two fifths of `hard`: an iteration takes about as long
    // as all before it, and one started later would rarely finish.
    uint32_t softLimit(uint32_t soft, uint32_t hard) const {
        const int64_t factor = Unit + changes_ / 2 + fall_ * Unit / MaxFall;  // in sixteenths
        const int64_t raised = int64_t(soft) * std::min<int64_t>(factor, 2 * Unit) / Unit;
        return uint32_t(std::max<int64_t>(soft, std::min<int64_t>(raised, int64_t(hard) * 2 / 5)));
    }

private:
    static constexpr int Unit = 16;
    static constexpr int SteadyFromDepth = 4;
    static constexpr int MaxFall = 100;  // a pawn lost: twice the soft limit
    static constexpr int NoScore = -1000000;
    int depth_ = 0;
    uint16_t best_ = 0;
    int changes_ = 0;  // in sixteenths of a change
    int fall_ = 0;
    int lastScore_ = NoScore, previousScore_ = NoScore;
};

}  // namespace korvane
