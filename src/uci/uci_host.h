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
#include "engine/perft.h"
#include "search/driver.h"
#include "search/host.h"
#include "search/search.h"
#include "search/search_state.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

namespace korvane {

using UciClock = std::chrono::steady_clock;
// Where korvane-uci reads the time: the steady clock, or a test's own.
using UciNow = std::function<UciClock::time_point()>;

// "cp X" or "mate N" of a root score.
std::string uciScore(Score rootScore);

// A root line in UCI form: `first` (a ply-0 list word) from the root, then the moves of
// `rest` (ended by 0) as far as each is legal in its turn, then the table's moves until the
// line has `plies` moves. With `reply`, a line that ends
// after `first` goes on with the table's move for the position after it, and `*reply` is set
// to the second move of the line, or else to the first legal reply the generator offers
// (empty when there is none). Works on the copies and restores the engine.
std::string pvText(Move first, const Move* rest, Core& coreCopy, SearchState& searchCopy, std::string* reply = nullptr,
                   int plies = 0);

// How full the table is, in per mille, from a sample of entries of both halves.
int tableFullPerMille();

// The root search of MultiPV: every iteration searches the root once per line, each pass
// among the moves the passes before it left; line k's move then stands at list index k - 1.
ThinkResult searchSeveralLines();

// Reports the search as info lines and ends it on "stop", at the time limits, at the node
// limit and once the mate asked for is proven. Runs on the search thread; the clock can be
// started from the command loop ("ponderhit"), so its fields are atomic.
class UciSearchHost final : public SearchHost {
public:
    // Root moves are named once the search has run this long.
    static constexpr uint32_t CurrentMoveAfterMs = 1000;

    UciSearchHost(std::atomic<bool>& stop, std::function<void(const std::string&)> say, UciNow now)
        : stop_(stop),
          say_(std::move(say)),
          now_(std::move(now)),
          epoch_(now_()),
          random_(std::random_device{}()),
          coreCopy_(std::make_unique<Core>()),
          searchCopy_(std::make_unique<SearchState>()) {}

    // `start` is when the "go" arrived: the reported time counts from there; `times` null for
    // a search without a clock. `lines` is the MultiPV count.
    void begin(const GoLimits& limits, UciClock::time_point start, const MoveTimes* times,
               std::vector<Move> allowedRootMoves, int lines) {
        depthLimit_ = limits.depth;
        nodeLimit_ = limits.nodes;
        mateLimit_ = limits.mate;
        mateFound_ = false;
        allowed_ = std::move(allowedRootMoves);
        lines_ = lines;
        rootColour_ = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
        settled_ = Line{};
        latest_ = Line{};
        printed_.assign(size_t(lines) + 1, "");
        polls_ = 0;
        reportStart_ = start;
        firstIterationDone_ = false;
        hitPending_ = false;
        timed_ = false;
        steadiness_ = {};
        if (times) startClock(start, start, *times);
    }

    // From now on the search keeps to these limits: the soft one counted from `origin`, the
    // hard one from `clockStart`, when the GUI's clock started running. After pondering the
    // thinking began at the "go ponder", the clock at the "ponderhit": a ponder that already
    // lasted the planned time plays at once. The reported time still counts from the "go".
    void startClock(UciClock::time_point origin, UciClock::time_point clockStart, MoveTimes times) {
        origin_ = origin.time_since_epoch().count();
        clockStart_ = clockStart.time_since_epoch().count();
        soft_ = times.soft;
        hard_ = times.hard;
        hitPending_ = origin != clockStart;
        timed_ = true;
    }

    // The limits in milliseconds from the "go": the planned soft limit and the hard one; zero
    // while the search has no clock.
    MoveTimes limitsFromGo() const {
        if (!timed_.load()) return {0, 0};
        const auto fromGo = [this](UciClock::rep at) {
            return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(UciClock::duration(at) -
                                                                                  reportStart_.time_since_epoch())
                                .count());
        };
        return {fromGo(origin_.load()) + soft_.load(), fromGo(clockStart_.load()) + hard_.load()};
    }

    void poll() override {
        if (stop_.load(std::memory_order_relaxed)) throw SearchAbandoned{};
        // The first iteration is always finished: it costs well under a millisecond, and a
        // move without it may be any move at all.
        if (!firstIterationDone_) return;
        if (nodeLimit_ && search.NodeCount >= nodeLimit_) throw SearchAbandoned{};
        // The clock is read at every 16th poll: often enough for a millisecond limit.
        if ((++polls_ & 15) != 0 || !timed_.load(std::memory_order_relaxed)) return;
        if (game.EngineIdle == EngineHalted) return;
        if (millisecondsSince(clockStart_.load(std::memory_order_relaxed)) >= hard_.load(std::memory_order_relaxed))
            throw SearchAbandoned{};
        if (hitPending_.exchange(false) && thinkTime() >= currentSoftLimit()) throw SearchAbandoned{};
    }

    uint32_t elapsedMilliseconds() override { return millisecondsSince(epoch_.time_since_epoch().count()); }
    uint8_t randomByte() override { return uint8_t(random_()); }
    // Counted from the start of the thinking; nothing before the first iteration is done.
    uint32_t thinkTime() override {
        return firstIterationDone_ ? millisecondsSince(origin_.load(std::memory_order_relaxed)) : 0;
    }
    // Since the "go".
    uint32_t reportTime() const { return millisecondsSince(reportStart_.time_since_epoch().count()); }
    // Also the place where a search that rarely polls sees "stop" and its time run out.
    bool iterationLimitReached(int depth) override {
        search.resetSelDepth();
        if (depth > 1) firstIterationDone_ = true;
        if (stop_.load(std::memory_order_relaxed) || mateFound_) return true;
        if (depth > 1 && timed_.load(std::memory_order_relaxed) && thinkTime() >= currentSoftLimit()) return true;
        return depthLimit_ != 0 && depth > depthLimit_;
    }
    bool rootMoveAllowed(Move m) override {
        return allowed_.empty() || std::find(allowed_.begin(), allowed_.end(), m) != allowed_.end();
    }
    void rootResult() override {
        reportLine(1, search.Alpha[0], core.MoveListArea[0], search.PvTable[0]);
        steadiness_.rootResult(search.Depth[0], core.MoveListArea[0], int(search.Alpha[0]) - ScoreEqual);
    }
    void iterationFinished() override { reportLine(1, search.Alpha[0], core.MoveListArea[0], search.PvTable[0]); }
    // Every root line the driver saves, also a new best move before its re-search settles it.
    void showSearchLine(const Move* pv, bool) override { latest_.take(search.Depth[0], search.Alpha[0], pv[0], pv); }
    void showMoveCounter(int place, int) override {
        if (reportTime() < CurrentMoveAfterMs) return;
        say_("info depth " + std::to_string(search.Depth[0]) + " currmove " +
             moveToUci(core.MoveListArea[place - 1], rootColour_) + " currmovenumber " + std::to_string(place));
    }

    // Line `k` (1-based) of the iteration at Depth[0]: `first` a ply-0 list word, `pv` its line
    // as PvTable row 0 holds it (pv[0] is not read). Printed when it shows something new.
    void reportLine(int k, Score score, Move first, const Move* pv) {
        const int depth = search.Depth[0];
        if (k == 1) {
            settled_.take(depth, score, pvWord(first), pv);
            latest_ = settled_;
            if (const int n = mateDistance(score); mateLimit_ > 0 && n > 0 && n <= mateLimit_) mateFound_ = true;
        }
        const std::string text = pvText(first, pv + 1, *coreCopy_, *searchCopy_, nullptr, depth);
        const std::string shown = std::to_string(depth) + " " + uciScore(score) + " " + text;
        if (printed_[size_t(k)] == shown) return;
        printed_[size_t(k)] = shown;
        say_(infoLine(depth, search.SelDepth, k, " score " + uciScore(score), text));
    }

    // The info line before the best move `played` (a ply-0 list word), with the expected
    // reply into `ponder`: the line of the search when it starts with that move, the score
    // as a bound when the search was cut off while the root window was open, and depth 0
    // when nothing was searched. When its depth, score and line were the last shown, only
    // the figures at the end.
    std::string finalLine(Move played, ThinkEnd end, bool abandoned, std::string& ponder) {
        int depth = 0, selDepth = search.SelDepth;
        std::string score;
        if (end == ThinkEnd::RepetitionDraw || end == ThinkEnd::MaterialDraw) {
            depth = end == ThinkEnd::RepetitionDraw ? search.Depth[0] : 0;
            score = uciScore(ScoreEqual);
        } else if (abandoned && lines_ == 1 && driver.RootState == RootFailHighResearch) {
            depth = search.Depth[0];
            score = uciScore(search.Alpha[0]) + " lowerbound";
        } else if (abandoned && lines_ == 1 && driver.RootState == RootFailLowResearch) {
            depth = search.Depth[0];
            score = uciScore(search.Beta[0]) + " upperbound";
        } else if (settled_.valid) {
            depth = settled_.depth;
            score = uciScore(settled_.score);
            selDepth = std::max(selDepth, settled_.selDepth);
        }
        const Move none[1] = {0};
        const bool ours = latest_.valid && latest_.moves[0] == pvWord(played);
        const std::string text =
            pvText(played, ours ? latest_.moves + 1 : none, *coreCopy_, *searchCopy_, &ponder, depth);
        const std::string shown = std::to_string(depth) + " " + score + " " + text;
        if (printed_[1] == shown) return "info" + figures();
        printed_[1] = shown;
        return infoLine(depth, selDepth, 1, score.empty() ? "" : " score " + score, text);
    }

    bool reported() const { return settled_.valid; }
    Score lastScore() const { return settled_.score; }
    int lines() const { return lines_; }

private:
    // A root line as PvTable row 0 holds it, with its depth and score.
    struct Line {
        bool valid = false;
        int depth = 0;
        int selDepth = 0;
        Score score = ScoreEqual;
        Move moves[MaxPly + 1] = {};  // the first as a PV word, then the line, ended by 0
        void take(int d, Score s, Move head, const Move* pv) {
            valid = true;
            depth = d;
            selDepth = search.SelDepth;
            score = s;
            moves[0] = head;
            int i = 1;
            for (; i < MaxPly && pv[i] != 0; ++i) moves[i] = pv[i];
            moves[i] = 0;
        }
    };

    // The PV word (from, decoded destination) of a ply-0 list word.
    Move pvWord(Move m) const {
        return makeMoveWord(moveFrom(m), decodeToByte(moveFrom(m), moveToByte(m), rootColour_).destination);
    }

    // " nodes N nps N hashfull N time N" as they are now.
    std::string figures() const {
        const uint32_t ms = reportTime();
        const uint64_t nodes = search.NodeCount;
        return " nodes " + std::to_string(nodes) + " nps " + std::to_string(nodes * 1000 / std::max<uint32_t>(ms, 1)) +
               " hashfull " + std::to_string(tableFullPerMille()) + " time " + std::to_string(ms);
    }

    std::string infoLine(int depth, int selDepth, int k, const std::string& score, const std::string& pv) const {
        std::string line =
            "info depth " + std::to_string(depth) + " seldepth " + std::to_string(std::max(depth, selDepth));
        if (lines_ > 1) line += " multipv " + std::to_string(k);
        return line + score + figures() + " pv " + pv;
    }

    uint32_t currentSoftLimit() const {
        return steadiness_.softLimit(soft_.load(std::memory_order_relaxed), hard_.load(std::memory_order_relaxed));
    }
    uint32_t millisecondsSince(UciClock::rep start) const {
        const auto passed = now_().time_since_epoch() - UciClock::duration(start);
        return uint32_t(
            std::clamp<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(passed).count(), 0, UINT32_MAX));
    }

    std::atomic<bool>& stop_;
    std::function<void(const std::string&)> say_;
    UciNow now_;
    UciClock::time_point epoch_;
    UciClock::time_point reportStart_;
    std::atomic<UciClock::rep> origin_{0}, clockStart_{0};
    std::atomic<uint32_t> soft_{0}, hard_{0};
    std::atomic<bool> timed_{false};
    std::atomic<bool> hitPending_{false};  // the clock started late: the soft limit may have passed
    bool firstIterationDone_ = false;
    std::mt19937 random_;
    std::unique_ptr<Core> coreCopy_;
    std::unique_ptr<SearchState> searchCopy_;
    int depthLimit_ = 0;
    uint64_t nodeLimit_ = 0;
    int mateLimit_ = 0;
    bool mateFound_ = false;
    std::vector<Move> allowed_;
    int lines_ = 1;
    Colour rootColour_ = Colour::White;
    uint32_t polls_ = 0;
    Line settled_;                      // the last settled line 1: its depth and score are exact
    Line latest_;                       // the last root line saved, settled or not
    std::vector<std::string> printed_;  // per line: depth, score and moves last printed
    SearchSteadiness steadiness_;       // raises the soft limit while the search is unsettled
};

}  // namespace korvane
