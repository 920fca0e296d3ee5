// The search host of korvane-uci: info lines, and the end of a search on "stop", at the hard
// time limit and at the node limit. Runs on the search thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/core.h"
#include "engine/game_state.h"
#include "search/host.h"
#include "search/search_state.h"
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

// Reports the search as info lines and ends it on "stop", at the hard time limit and at the
// node limit. Runs on the search thread.
class UciSearchHost final : public SearchHost {
public:
    UciSearchHost(std::atomic<bool>& stop, std::function<void(const std::string&)> say)
        : stop_(stop), say_(std::move(say)), epoch_(UciClock::now()), random_(std::random_device{}()),
          coreCopy_(std::make_unique<Core>()), searchCopy_(std::make_unique<SearchState>()) {}

    void begin(const GoLimits& limits) {
        depthLimit_ = limits.depth;
        nodeLimit_ = limits.nodes;
        timed_ = game.TimeMode >= 0xFE;
        reported_ = false;
    }

    void poll() override {
        if (stop_.load(std::memory_order_relaxed)) throw SearchAbandoned{};
        selDepth_ = std::max<int>(selDepth_, core.MaxPlyReached);
        if (nodeLimit_ && search.NodeCount >= nodeLimit_) throw SearchAbandoned{};
        // The clock is read at every 16th poll: often enough for a millisecond limit.
        if (!timed_ || (++polls_ & 15) != 0) return;
        if (game.EngineIdle != 0xFF && thinkTime() >= game.MoveTimeHard) throw SearchAbandoned{};
    }

    uint32_t elapsedMilliseconds() override { return millisecondsSince(epoch_); }
    uint8_t randomByte() override { return uint8_t(random_()); }
    void searchStarted() override {
        start_ = UciClock::now();
        selDepth_ = 0;
    }
    uint32_t thinkTime() override { return millisecondsSince(start_); }
    // Also the place where a search that rarely polls sees "stop" and its time run out.
    bool iterationLimitReached(int depth) override {
        selDepth_ = 0;
        if (stop_.load(std::memory_order_relaxed)) return true;
        if (timed_ && thinkTime() >= game.MoveTimeHard) return true;
        return depthLimit_ != 0 && depth > depthLimit_;
    }
    void rootResult() override { report(); }
    void iterationFinished() override { report(); }

    void report() {
        const uint32_t ms = thinkTime();
        const uint64_t nodes = search.NodeCount;
        selDepth_ = std::max<int>(selDepth_, core.MaxPlyReached);
        lastScore_ = search.Alpha[0];
        reported_ = true;
        say_("info depth " + std::to_string(search.Depth[0]) + " seldepth " + std::to_string(selDepth_) +
             " score " + uciScore(lastScore_) + " nodes " + std::to_string(nodes) + " nps " +
             std::to_string(nodes * 1000 / std::max<uint32_t>(ms, 1)) + " time " + std::to_string(ms) + " pv " +
             pvText(search.PvTable[0], *coreCopy_, *searchCopy_));
    }

    bool reported() const { return reported_; }
    Score lastScore() const { return lastScore_; }

private:
    std::atomic<bool>& stop_;
    std::function<void(const std::string&)> say_;
    UciClock::time_point epoch_;
    UciClock::time_point start_ = UciClock::now();
    std::mt19937 random_;
    std::unique_ptr<Core> coreCopy_;
    std::unique_ptr<SearchState> searchCopy_;
    int depthLimit_ = 0;
    uint64_t nodeLimit_ = 0;
    bool timed_ = false;
    uint32_t polls_ = 0;
    int selDepth_ = 0;
    bool reported_ = false;
    Score lastScore_ = ScoreEqual;
};


}  // namespace korvane
