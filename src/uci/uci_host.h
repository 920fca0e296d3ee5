// The search host of korvane-uci: info lines, and the end of a search on "stop", at the hard
// time limit and at the node limit. Runs on the search thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/game_state.h"
#include "search/host.h"
#include "search/search.h"
#include "search/search_state.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

namespace korvane {

using UciClock = std::chrono::steady_clock;

inline uint32_t millisecondsSince(UciClock::time_point start) {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(UciClock::now() - start).count());
}

// "cp X" or "mate N" of a root score.
std::string uciScore(Score rootScore);

// The root line in UCI form: the first move from the ply-0 list, the rest of PvTable row 0
// matched against the legal moves of their plies. Works on the copies and restores the engine.
std::string pvText(const Move* pv, Core& coreCopy, SearchState& searchCopy);

// Reports the search as info lines and ends it on "stop", at the time limits, at the node
// limit and once the mate asked for is proven. Runs on the search thread; the clock can be
// started from the command loop ("ponderhit"), so its fields are atomic.
class UciSearchHost final : public SearchHost {
public:
    UciSearchHost(std::atomic<bool>& stop, std::function<void(const std::string&)> say)
        : stop_(stop),
          say_(std::move(say)),
          epoch_(UciClock::now()),
          random_(std::random_device{}()),
          coreCopy_(std::make_unique<Core>()),
          searchCopy_(std::make_unique<SearchState>()) {}

    // `start` is when the "go" arrived; `times` null for a search without a clock.
    void begin(const GoLimits& limits, UciClock::time_point start, const MoveTimes* times,
               std::vector<Move> allowedRootMoves) {
        depthLimit_ = limits.depth;
        nodeLimit_ = limits.nodes;
        mateLimit_ = limits.mate;
        mateFound_ = false;
        allowed_ = std::move(allowedRootMoves);
        reported_ = false;
        lastPv_.clear();
        polls_ = 0;
        timed_ = false;
        steadiness_ = {};
        if (times) startClock(start, *times);
    }

    // From now on the search keeps to these limits, counted from `start`.
    void startClock(UciClock::time_point start, MoveTimes times) {
        start_ = start.time_since_epoch().count();
        soft_ = times.soft;
        hard_ = times.hard;
        timed_ = true;
    }

    void poll() override {
        if (stop_.load(std::memory_order_relaxed)) throw SearchAbandoned{};
        if (nodeLimit_ && search.NodeCount >= nodeLimit_) throw SearchAbandoned{};
        // The clock is read at every 16th poll: often enough for a millisecond limit.
        if ((++polls_ & 15) != 0 || !timed_.load(std::memory_order_relaxed)) return;
        if (game.EngineIdle != 0xFF && thinkTime() >= hard_.load(std::memory_order_relaxed)) throw SearchAbandoned{};
    }

    uint32_t elapsedMilliseconds() override { return millisecondsSince(epoch_); }
    uint8_t randomByte() override { return uint8_t(random_()); }
    uint32_t thinkTime() override {
        return millisecondsSince(UciClock::time_point(UciClock::duration(start_.load(std::memory_order_relaxed))));
    }
    // Also the place where a search that rarely polls sees "stop" and its time run out.
    bool iterationLimitReached(int depth) override {
        search.SelDepth = 0;
        if (stop_.load(std::memory_order_relaxed) || mateFound_) return true;
        if (timed_.load(std::memory_order_relaxed) &&
            thinkTime() >=
                steadiness_.softLimit(soft_.load(std::memory_order_relaxed), hard_.load(std::memory_order_relaxed)))
            return true;
        return depthLimit_ != 0 && depth > depthLimit_;
    }
    bool rootMoveAllowed(Move m) override {
        return allowed_.empty() || std::find(allowed_.begin(), allowed_.end(), m) != allowed_.end();
    }
    void rootResult() override {
        report();
        steadiness_.rootResult(search.Depth[0], core.MoveListArea[0], int(search.Alpha[0]) - ScoreEqual);
    }
    void iterationFinished() override { report(); }

    void report() {
        const uint32_t ms = thinkTime();
        const uint64_t nodes = search.NodeCount;
        const int depth = search.Depth[0];
        lastScore_ = search.Alpha[0];
        reported_ = true;
        lastPv_ = pvText(search.PvTable[0], *coreCopy_, *searchCopy_);
        if (const int n = mateDistance(lastScore_); mateLimit_ > 0 && n > 0 && n <= mateLimit_) mateFound_ = true;
        say_("info depth " + std::to_string(depth) + " seldepth " +
             std::to_string(std::max<int>(depth, search.SelDepth)) + " score " + uciScore(lastScore_) + " nodes " +
             std::to_string(nodes) + " nps " + std::to_string(nodes * 1000 / std::max<uint32_t>(ms, 1)) + " time " +
             std::to_string(ms) + " pv " + lastPv_);
    }

    bool reported() const { return reported_; }
    Score lastScore() const { return lastScore_; }
    // The line of the last report, moves separated by blanks.
    const std::string& lastPv() const { return lastPv_; }

private:
    std::atomic<bool>& stop_;
    std::function<void(const std::string&)> say_;
    UciClock::time_point epoch_;
    std::atomic<UciClock::rep> start_{UciClock::now().time_since_epoch().count()};
    std::atomic<uint32_t> soft_{0}, hard_{0};
    std::atomic<bool> timed_{false};
    std::mt19937 random_;
    std::unique_ptr<Core> coreCopy_;
    std::unique_ptr<SearchState> searchCopy_;
    int depthLimit_ = 0;
    uint64_t nodeLimit_ = 0;
    int mateLimit_ = 0;
    bool mateFound_ = false;
    std::vector<Move> allowed_;
    uint32_t polls_ = 0;
    SearchSteadiness steadiness_;  // raises the soft limit while the search is unsettled
    bool reported_ = false;
    Score lastScore_ = ScoreEqual;
    std::string lastPv_;
};

}  // namespace korvane
