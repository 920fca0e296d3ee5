#include <cstdlib>
#include <iostream>
#include <string>

#include "search/driver.h"
#include "uci/bench_positions.h"
#include "uci/uci.h"

// korvane-uci speaks UCI on stdin and stdout; "korvane-uci bench [depth]" runs the benchmark.
int main(int argc, char** argv) {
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
    for (std::string line; std::getline(std::cin, line);)
        if (!engine.handle(line)) return 0;
    engine.handle("quit");
    return 0;
}
