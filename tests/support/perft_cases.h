// The well-known perft positions and their counts, read from data/perft.txt.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

struct PerftCase {
    std::string fen;
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// Lines read "FEN ;D1 count ;D2 count ..."; '#' starts a comment line.
inline std::vector<PerftCase> readPerftCases(const std::string& path) {
    std::vector<PerftCase> cases;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PerftCase c;
        std::getline(fields, c.fen, ';');
        while (!c.fen.empty() && c.fen.back() == ' ') c.fen.pop_back();
        for (std::string item; std::getline(fields, item, ';');) {
            std::istringstream d(item);
            std::string depth;
            uint64_t count = 0;
            d >> depth >> count;
            c.counts.push_back(count);
        }
        cases.push_back(c);
    }
    return cases;
}

}  // namespace korvane::testing
