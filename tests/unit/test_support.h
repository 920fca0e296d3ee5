// Helpers common to the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/search_state.h"

namespace korvane::testing {

// A program's output taken apart into its lines.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A clean engine on the built-in random numbers, holding the given position.
inline void setUpPosition(const std::string& fen = StartFen) {
    core = Core{};
    search = SearchState{};
    generateRandomTable();
    const std::string error = loadFen(fen);
    ASSERT_EQ(error, "") << fen;
}

// Plays the move written in UCI form at the current ply through the picker, as the search
// does; returns false, with nothing made, when the list holds no such move.
inline bool playInSearch(const std::string& text) {
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    search.Depth[core.Ply] = 1;
    generateCapturesForSideToMove();
    while (pickMoveForSideToMove()) {
        const Move m = core.MoveListArea[core.ListBase - ListSize + core.PickCursor[core.Ply - 1] - 1];
        if (moveToUci(m, mover) == text) return true;
        unmakeLastMove();
    }
    return false;
}

inline std::string dataFile(const std::string& name) { return std::string(KORVANE_DATA_DIR) + "/" + name; }

}  // namespace korvane::testing
