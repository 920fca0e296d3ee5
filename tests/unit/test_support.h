// Shared helpers of the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core.h"
#include "engine/fen.h"
#include "engine/keys.h"
#include "search/search_state.h"

namespace korvane::testing {

// A clean engine on the built-in random numbers, holding the given position.
inline void setUpPosition(const std::string& fen = StartFen) {
    core = Core{};
    search = SearchState{};
    generateRandomTable();
    const std::string error = loadFen(fen);
    ASSERT_EQ(error, "") << fen;
}

inline std::string dataFile(const std::string& name) { return std::string(KORVANE_DATA_DIR) + "/" + name; }

}  // namespace korvane::testing
