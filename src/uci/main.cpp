#include <cstdlib>
#include <iostream>
#include <string>

#include "search/driver.h"
#include "uci/bench_positions.h"
#include "uci/uci.h"

namespace {

constexpr const char* Usage =
    "Usage: korvane-uci            speak UCI on standard input and output\n"
    "       korvane-uci bench [DEPTH]\n"
    "       korvane-uci --help | --version\n"
    "\n"
    "The Korvane chess engine for UCI chess programs. Besides the protocol it understands\n"
    "d, moves, eval, go perft N and bench [DEPTH].\n";

}  // namespace

// korvane-uci speaks UCI on stdin and stdout; "korvane-uci bench [depth]" runs the benchmark.
int main(int argc, char** argv) {
    if (argc >= 2) {
        const std::string arg = argv[1];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "korvane-uci " << KORVANE_VERSION << "\n";
            return 0;
        }
        if (arg != "bench" || argc > 3) {
            std::cerr << "korvane-uci: unknown option '" << (arg == "bench" ? argv[3] : arg) << "'\n" << Usage;
            return 2;
        }
    }
    std::ios::sync_with_stdio(false);
    // Reading a line must not flush std::cout behind the engine's output lock while the
    // search thread writes: that printed some lines twice.
    std::cin.tie(nullptr);
    korvane::UciEngine engine(std::cout);
    if (argc >= 2 && std::string(argv[1]) == "bench") {
        const int depth = argc >= 3 ? std::atoi(argv[2]) : korvane::BenchDefaultDepth;
        if (depth < 1 || depth >= korvane::MaxSearchDepth) {
            std::cerr << "bench needs a depth from 1 to " << korvane::MaxSearchDepth - 1 << "\n";
            return 2;
        }
        engine.bench(depth);
        return 0;
    }
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a line ended in CR LF
        if (!engine.handle(line)) return 0;
    }
    engine.handle("quit");
    return 0;
}
