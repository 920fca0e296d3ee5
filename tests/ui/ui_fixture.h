// A fresh headless screen and fresh program state for each presentation test, and helpers
// to read what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/squares.h"
#include "../support/text_log.h"
#include "engine/core.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "search/search_state.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane::testing {

using headless::TextRecord;

inline std::string panelLine(int k) {
    return std::string(reinterpret_cast<const char*>(presentation.MovePanel[k]), PanelLineSize);
}

inline std::string bytesAt(const uint8_t* p, int n) { return std::string(reinterpret_cast<const char*>(p), size_t(n)); }

// The text without the blanks a blank fill appended.
inline std::string trimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        ASSERT_TRUE(openScreen(1024, 768, 16, "Korvane"));
        game = GameState{};
        presentation = Presentation{};
        search = SearchState{};
        generateRandomTable();
        setStartPosition();
        std::memcpy(game.HumanClockText, "00:00:00", 8);
        std::memcpy(game.EngineClockText, "00:00:00", 8);
        for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] = core.Board[s] & ~DarkSquareFlag;
        for (auto& line : presentation.MovePanel) std::memset(line, ' ', PanelLineSize);
        headless::clearTextLog();
    }
};

}  // namespace korvane::testing
