// The UCI front end of the engine: one line in, its answer out. "go" searches on a thread of
// its own, so that "stop", "isready" and "quit" are answered while the engine thinks;
// "setoption" and "ucinewgame" wait for the search to end, every other command stops it first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core.h"
#include "engine/game_state.h"
#include "uci/options.h"
#include "uci/strength.h"
#include "uci/time_manager.h"

namespace korvane {

class UciSearchHost;

// The limits of one "go".
struct GoLimits {
    int64_t time[2] = {-1, -1};  // wtime, btime; -1 when not given
    int64_t increment[2] = {0, 0};
    int64_t movesToGo = 0;
    int64_t moveTime = -1;
    int depth = 0;                         // 0: no depth limit
    uint64_t nodes = 0;                    // 0: no node limit
    int mate = 0;                          // 0: no mate limit; else stop once a mate in this many moves is proven
    bool infinite = false;                 // the best move waits for "stop"
    bool ponder = false;                   // the best move waits for "stop" or "ponderhit"
    std::vector<std::string> searchMoves;  // empty: every legal move
    bool refused = false;                  // a word was ignored
};

// Reads the words of a "go" command after "go" (perft excepted). A word the engine cannot use
// is ignored (`refused` is set) and a value out of range is taken at its nearest bound; each
// such case adds a line to `notes`.
GoLimits parseGoLimits(const std::vector<std::string>& words, std::vector<std::string>& notes);

class UciEngine {
public:
    explicit UciEngine(std::ostream& out);
    ~UciEngine();

    // Handles one input line; returns false after "quit". A "setoption" or "ucinewgame" that
    // arrives while the engine thinks waits for the search to end ("stop" or its limits) and
    // is carried out before the next command.
    bool handle(const std::string& line);

    // Blocks until a running search has printed its best move.
    void waitForSearch();

    // The fixed-depth benchmark; returns the node total.
    uint64_t bench(int depth);

    int gamePly() const { return gamePly_; }

    // The clock the engine reads from now on (tests give one of their own); set it while no
    // search runs.
    void setClock(std::function<std::chrono::steady_clock::time_point()> clock) { clock_ = std::move(clock); }

    // The running search's planned soft limit and its hard limit, in milliseconds from its
    // "go"; zero while it has no clock.
    MoveTimes limitsFromGo() const;

    // Game moves played on the board for "position" commands since the engine started.
    uint64_t replayedMoves() const { return replayedMoves_; }

private:
    using Handler = std::function<void(std::istringstream& args)>;

    void uci(std::istringstream& args);
    void position(std::istringstream& args);
    void display(std::istringstream& args);
    void listMoves(std::istringstream& args);
    void go(std::istringstream& args);
    void perft(int depth);
    void newGame();
    // The options, each with its name, type, default, bounds and what it sets.
    std::vector<UciOption> optionTable();
    void evaluation();
    bool ensureTable();  // allocates the table of the Hash size when it is not the current one

    // Sets the engine up with a game: from the position it holds when the moves extend its
    // own, else from the start. On an error the engine keeps the game it had.
    std::string setUpGame(const std::string& start, const std::vector<std::string>& moves);
    // Back to the game of the last valid "position", as it stood before any search or listing.
    void restoreGame();
    void dispatch(const std::string& command, std::istringstream& args);
    void startSearch(const GoLimits& limits);
    void runSearch();
    void stopSearch();  // asks a running search to stop and waits for its best move
    void ponderHit();
    void forgetPreviousSearch();
    // Whether the saved line of the previous search fits the game now (see startSearch).
    void carryOverPreviousSearch();
    // The one writer of every output line: the search thread and the command loop share it.
    void say(const std::string& line);

    std::chrono::steady_clock::time_point now() const { return clock_(); }

    std::ostream& out_;
    std::function<std::chrono::steady_clock::time_point()> clock_ = [] { return std::chrono::steady_clock::now(); };
    std::mutex outMutex_;
    std::map<std::string, Handler> commands_;
    std::vector<UciOption> options_;
    std::vector<std::string> waiting_;  // commands held back until the search ends
    bool quit_ = false;
    int gamePly_ = 0;

    // The game as the GUI gave it: "startpos" or a FEN, and the moves from there.
    std::string start_ = "startpos";
    std::vector<std::string> moves_;
    // The root of the previous search and the move it played, to carry its line over.
    std::string lastStart_;
    std::vector<std::string> lastMoves_;
    std::string lastBest_;
    bool fresh_ = true;  // no search since the last new game
    // Why the last "position" was refused; "go" plays no move until a valid one arrives.
    std::string positionError_;
    // The game the engine holds, as set up: the board, the derived state and the record.
    std::unique_ptr<Core> heldCore_;
    std::unique_ptr<GameState> heldGame_;
    bool holding_ = false;
    uint64_t replayedMoves_ = 0;
    // When the current command arrived: a search's clock starts with its "go".
    std::chrono::steady_clock::time_point received_;

    std::thread searcher_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> searching_{false};
    std::atomic<bool> waitForStop_{false};  // infinite or pondering: the best move waits
    std::atomic<bool> pondering_{false};
    std::unique_ptr<UciSearchHost> host_;

    static constexpr int DefaultHashMiB = 64;
    static constexpr int MaxHashMiB = 4096;
    static constexpr int BenchHashMiB = 16;
    uint32_t tableHalfSize_ = uint32_t(DefaultHashMiB) << 19;
    static constexpr int MaxLines = 218;  // MultiPV: every legal move of a position
    int multiPv_ = 1;
    static constexpr int DefaultMoveOverhead = 20;
    int64_t moveOverhead_ = DefaultMoveOverhead;
    // What the GUI's clock lost on our last move beyond our own time from "go" to "bestmove"
    // (its drawing, the adapter, the pipes), watched from move to move; the clock is planned
    // with it when it is more than Move Overhead.
    int64_t linkCost_ = 0;
    int64_t lastCost_ = -1;   // what the link cost on the move before; -1 when not measured
    int64_t lastClock_ = -1;  // our clock at the last clocked "go"; -1 when nothing to compare
    int64_t lastIncrement_ = 0;
    int lastClockPly_ = 0;
    std::atomic<int64_t> lastThought_{0};  // ms from that "go" to its "bestmove"
    std::chrono::steady_clock::time_point goReceived_;
    // The overhead the clock is planned with for a "go" with these limits.
    int64_t plannedOverhead(const GoLimits& limits);
    GoLimits limits_;
    // The limits of the clock of the running "go", planned from the position before it
    // searched; false when it has no clock.
    MoveTimes goTimes_{};
    bool goClocked_ = false;
    StrengthSetting strength_;  // UCI_LimitStrength, UCI_Elo and Skill Level
};

// The table half size of a Hash option value in MiB: the whole table rounded down to a
// power of two, at least 1 MiB.
uint32_t tableHalfSizeForHash(uint64_t mib);

}  // namespace korvane
