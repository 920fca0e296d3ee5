// How long korvane-uci thinks, on a clock of the test's own that moves only when told: a
// ponder that goes on after "ponderhit" counts the time pondered, a search always finishes
// its first iteration, and a small clock still gets some thought.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "uci/replay.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// The engine's output as whole lines, written by its search thread and read by the test.
class Lines : public std::streambuf {
public:
    // The lines since the last call, up to and including the first that starts with
    // `prefix`; empty when none arrives within `timeoutMs` of real time.
    std::vector<std::string> readUntil(const std::string& prefix, int timeoutMs = 60000) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::vector<std::string> taken;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (read_ < lines_.size()) {
                taken.push_back(lines_[read_++]);
                if (taken.back().rfind(prefix, 0) == 0) return taken;
            }
            if (arrived_.wait_until(lock, deadline) == std::cv_status::timeout && read_ == lines_.size()) return {};
        }
    }

    // Whether a line that starts with `prefix` is among those not read yet.
    bool pending(const std::string& prefix) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = read_; i < lines_.size(); ++i)
            if (lines_[i].rfind(prefix, 0) == 0) return true;
        return false;
    }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (c != '\n') {
            partial_ += char(c);
            return c;
        }
        lines_.push_back(partial_);
        partial_.clear();
        arrived_.notify_all();
        return c;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string partial_;
    std::vector<std::string> lines_;
    size_t read_ = 0;
};

// The engine in this process, on a clock that stands still until the test moves it.
struct Engine {
    Lines lines;
    std::ostream out{&lines};
    UciEngine uci{out};
    const Clock::time_point base = Clock::now();
    std::atomic<int64_t> nowMs{0};
    // Once armed, every reading after the next one is an hour later.
    std::atomic<bool> armed{false};
    std::atomic<int> readingsSinceArmed{0};

    Engine() {
        uci.setClock([this] {
            if (armed.load() && readingsSinceArmed.fetch_add(1) > 0) return base + std::chrono::hours(1);
            return base + std::chrono::milliseconds(nowMs.load());
        });
    }
    ~Engine() { uci.handle("quit"); }
    void send(const std::string& line) { uci.handle(line); }
};

std::string wordAfter(const std::string& line, const std::string& word) {
    std::istringstream words(line);
    for (std::string w; words >> w;)
        if (w == word && words >> w) return w;
    return "";
}

TEST(UciThinkTime, PonderingCountsAsThinkingOnTheExpectedMove) {
    // The position and clocks of a game with Ponder on; the time pondered before the hit
    // as in a GUI that waits for the opponent's move.
    const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
    const std::string clocks = "wtime 60000 btime 60000";
    Engine engine;
    engine.send("setoption name Ponder value true");
    engine.send(position);
    engine.send("go " + clocks);
    const MoveTimes plain = engine.uci.limitsFromGo();
    engine.send("stop");
    ASSERT_FALSE(engine.lines.readUntil("bestmove").empty());
    ASSERT_GT(plain.soft, 200u);
    ASSERT_GT(plain.hard, plain.soft);

    struct Case {
        int64_t ponderMs;
        bool atOnce;  // the hit comes after the planned time: the move follows at once
    };
    // Two fifths of the hard limit is past the soft limit however unsettled the search.
    const Case cases[] = {{0, false},
                          {200, false},
                          {int64_t(plain.soft) - 1, false},
                          {int64_t(plain.hard) * 2 / 5, true},
                          {3000, true},
                          {int64_t(plain.hard) + 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ponder " + std::to_string(c.ponderMs) + " ms");
        engine.nowMs = 0;
        engine.send(position);
        engine.send("go ponder " + clocks);
        // The first iterations before the hit, as a ponder of any length has them.
        ASSERT_FALSE(engine.lines.readUntil("info depth 3").empty());
        engine.nowMs = c.ponderMs;
        engine.send("ponderhit");
        // The limits run from the "go ponder"; only the hard limit is as far from the hit as
        // from a plain "go": never more thinking after the hit than without pondering.
        const MoveTimes limits = engine.uci.limitsFromGo();
        EXPECT_EQ(limits.soft, plain.soft);
        EXPECT_EQ(int64_t(limits.hard), c.ponderMs + plain.hard);
        if (c.atOnce) {
            // The clock stands still: only the time pondered ends the search.
            const auto answer = engine.lines.readUntil("bestmove");
            ASSERT_FALSE(answer.empty());
            EXPECT_EQ(wordAfter(answer[answer.size() - 2], "time"), std::to_string(c.ponderMs));
        } else {
            // Still thinking a few iterations later; then the hard limit after the hit ends it.
            const auto deeper = engine.lines.readUntil("info depth 6");
            ASSERT_FALSE(deeper.empty());
            for (const std::string& line : deeper) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
            EXPECT_FALSE(engine.lines.pending("bestmove"));
            engine.nowMs = c.ponderMs + plain.hard;
            ASSERT_FALSE(engine.lines.readUntil("bestmove").empty());
        }
    }
}

TEST(UciThinkTime, TheFirstIterationIsAlwaysFinished) {
    // The clock jumps an hour past every limit at its first reading after the "go": the
    // engine still searches depth 1, which sees that the knight taking on e5 is lost.
    const std::string position = "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    struct Case {
        const char* go;
        const char* option;
    };
    const Case cases[] = {
        {"go wtime 100 btime 100", ""},
        {"go wtime 1 btime 1", ""},
        {"go movetime 1", ""},
        {"go nodes 1", ""},
        {"go wtime 100 btime 100", "setoption name MultiPV value 3"},
        {"go wtime 100 btime 100", "setoption name UCI_LimitStrength value true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.go) + " " + c.option);
        Engine engine;
        if (*c.option) engine.send(c.option);
        engine.send(position);
        engine.armed = true;
        engine.send(c.go);
        const auto answer = engine.lines.readUntil("bestmove");
        std::string last;  // the last line with a score and a pv
        for (const std::string& line : answer)
            if (line.find(" pv ") != std::string::npos) last = line;
        EXPECT_NE(wordAfter(last, "depth"), "0") << last;
        EXPECT_NE(wordAfter(last, "score"), "") << last;
        const std::string best = wordAfter(answer.back(), "bestmove");
        EXPECT_NE(best, "f3e5");
        engine.send(position);
        EXPECT_NE(findLegalMove(best), 0) << best;
    }
}

TEST(UciThinkTime, ASearchThatWaitsForTheGuiEndsWithTheFiguresOfItsEnd) {
    // The search reaches its depth long before the GUI's "ponderhit" or "stop": the line
    // before the best move gives the time at that command, not that of the last iteration.
    struct Case {
        const char* go;
        const char* end;
    };
    const Case cases[] = {{"go ponder depth 3 wtime 60000 btime 60000", "ponderhit"}, {"go infinite depth 3", "stop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        Engine engine;
        engine.send("setoption name Ponder value true");
        engine.send("position startpos moves e2e4");
        engine.send(c.go);
        ASSERT_FALSE(engine.lines.readUntil("info depth 3").empty());
        engine.nowMs = 6000;
        engine.send(c.end);
        const auto answer = engine.lines.readUntil("bestmove");
        ASSERT_GE(answer.size(), 2u);
        EXPECT_EQ(wordAfter(answer[answer.size() - 2], "time"), "6000") << answer[answer.size() - 2];
    }
}

}  // namespace
}  // namespace korvane
