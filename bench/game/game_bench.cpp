// korvane's responsiveness on the headless backend with its clock following real time:
//   frame-gaps [seconds [black]]  the gaps between working frame steps during an engine search in a
//                         middlegame (the pointer moving all the time), p50, p99 and worst;
//   start-up              start-up to the first screen with a 1 GiB table, and the first
//                         clearTable of that table.
// Run from anywhere; it works in the run folder given at build time, so the pictures load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fen.h"
#include "engine/game_state.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "game/loop.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "ui/presentation.h"
#include "ui/startup.h"

using namespace korvane;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

Clock::time_point epoch;

// The game's host with the headless clock set from real time before every poll.
class RealTimeHost : public GameSearchHost {
public:
    void poll() override {
        headless::setClock(uint32_t(msSince(epoch)));
        const Clock::time_point t = Clock::now();
        ++polls;
        if (game.GamePly == startPly) nodes = search.NodeCount;
        GameSearchHost::poll();
        inFrames += msSince(t);
    }
    double inFrames = 0;
    long polls = 0;
    uint64_t nodes = 0;
    uint16_t startPly = 0;
};

int frameGaps(int seconds, bool engineBlack) {
    headless::reset();
    headless::setFreeMemory(1'300'000'000ull);
    headless::setClockStep(0);
    epoch = Clock::now();
    std::vector<double> frames;
    int reading = 0;
    headless::setMouseFeeder([&](headless::MouseState& s) {
        frames.push_back(msSince(epoch));
        // The pointer circles over the board: every frame redraws it.
        ++reading;
        s = {270 + (reading * 7) % 200, 300 + (reading * 5) % 200, 0};
        return true;
    });
    const uint16_t startPly = engineBlack ? 1 : 0;
    headless::setKeyboardFeeder([startPly](std::vector<int>& keys) {
        if (game.GamePly == startPly) return false;
        keys = {KeyEscape};
        return true;
    });
    RealTimeHost host;
    host.startPly = engineBlack ? 1 : 0;
    try {
        startUp();
        // A middlegame with the engine to move, ten seconds or the given time.
        loadFen(engineBlack ? "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 9"
                            : "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 9");
        game.EngineColour = core.SideToMove;
        game.HumanTurn = EngineToPlay;
        game.GamePly = engineBlack ? 1 : 0;
        game.CustomStart = CustomPosition;
        game.MoveTimeHard = game.MoveTimeSoft = uint32_t(seconds);
        for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] = core.Board[s] & ~DarkSquareFlag;
        headless::setClock(uint32_t(msSince(epoch)));
        runKorvane(&host);
    } catch (const ProgramExit&) {
    }
    installSearchHost(nullptr);
    // Only the frames of the search (from the first to the last before the move was played).
    std::vector<double> gaps;
    for (size_t i = 1; i < frames.size(); ++i) gaps.push_back(frames[i] - frames[i - 1]);
    if (gaps.size() < 10) {
        std::printf("too few frames: %zu\n", frames.size());
        return 1;
    }
    gaps.pop_back();  // the frame after the move, past the board's redraw and the next search start
    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]; };
    std::printf("engine plays %s; search of %d s: %zu frames, %llu nodes, %ld polls, %.0f ms inside frame steps\n",
                engineBlack ? "Black" : "White", seconds, frames.size(), static_cast<unsigned long long>(host.nodes),
                host.polls, host.inFrames);
    std::printf("frame gap  p50 %.2f ms  p99 %.2f ms  worst %.2f ms\n", at(0.50), at(0.99), sorted.back());
    return 0;
}

int startUpTime() {
    headless::reset();
    headless::setFreeMemory(1'300'000'000ull);
    const Clock::time_point t0 = Clock::now();
    startUp();
    const double firstScreen = msSince(t0);
    const Clock::time_point t1 = Clock::now();
    clearTable();
    const double firstClear = msSince(t1);
    const Clock::time_point t2 = Clock::now();
    clearTable();
    const double secondClear = msSince(t2);
    std::printf("table %u MiB\n", unsigned(2 * uint64_t(table.TTHalfSize) >> 20));
    std::printf("start-up to the first screen %.1f ms\n", firstScreen);
    std::printf("first clearTable %.1f ms, second %.1f ms\n", firstClear, secondClear);
    releaseTable();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::current_path(KORVANE_RUN_DIR);
    const std::string mode = argc > 1 ? argv[1] : "frame-gaps";
    if (mode == "start-up") return startUpTime();
    if (mode == "frame-gaps")
        return frameGaps(argc > 2 ? std::atoi(argv[2]) : 10, argc > 3 && std::string(argv[3]) == "black");
    std::fprintf(stderr, "usage: korvane-game-bench frame-gaps [seconds [black]] | start-up\n");
    return 2;
}
