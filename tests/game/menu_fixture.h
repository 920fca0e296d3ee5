// Fresh program state on a fresh headless screen for the menu, option, editor, test-position
// and text-input tests, scripted input helpers, and readers of what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/bmp.h"
#include "../support/text_log.h"
#include "engine/core.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "game/game_control.h"
#include "game/loop.h"
#include "game/menu.h"
#include "game/move_entry.h"
#include "game/setup_editor.h"
#include "game/test_positions.h"
#include "game/text_input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "ui/presentation.h"
#include "ui/screen_host.h"

namespace korvane::testing {

using headless::MouseState;
using headless::TextRecord;

// Thrown by the input feeders when a modal loop asks for more input than the test gave it:
// the loop is still open.
struct StillOpen {};

inline int spritesDrawn(int number, int x, int y) {
    int n = 0;
    for (const headless::SpriteRecord& r : headless::spriteLog())
        if (r.number == number && r.x == x && r.y == y) ++n;
    return n;
}

// The buffers a sprite went into at (x, y): bit 0 buffer 0, bit 1 buffer 1.
inline int spriteBuffers(int number, int x, int y) {
    int bits = 0;
    for (const headless::SpriteRecord& r : headless::spriteLog())
        if (r.number == number && r.x == x && r.y == y) bits |= 1 << r.buffer;
    return bits;
}

// The keys (with Shift or AltGr as the table needs) that type `text` on the German layout,
// each pressed for one reading and released for the next.
inline void queueTyping(const std::string& text) {
    for (unsigned char c : text) {
        bool found = false;
        for (int i = 0; i < textInput.KeyMapCount && !found; ++i) {
            const KeyMapping& k = textInput.KeyMap[i];
            if (k.plain == c) headless::queueKeys({int(k.keyCode)}), found = true;
            else if (k.shifted == c) headless::queueKeys({KeyLeftShift, int(k.keyCode)}), found = true;
            else if (k.altGr == c) headless::queueKeys({KeyRightAlt, int(k.keyCode)}), found = true;
        }
        EXPECT_TRUE(found) << "no key types " << int(c);
        headless::queueKeys({});
    }
}

// Every picture slot 1..22 holds a small solid picture, so that what is drawn is logged.
inline void loadSolidPictures() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("korvane-menu-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        for (int n = 1; n <= 22; ++n) {
            writeSolidBmp(d / (std::to_string(n) + ".bmp"), 4, 4, uint32_t(10 * n) << 16 | 100 << 8 | 200);
        }
        return d;
    }();
    for (int n = 1; n <= 22; ++n) {
        ASSERT_TRUE(loadSprite(n, (dir / (std::to_string(n) + ".bmp")).string()));
        setSpriteTransparentColour(n, 0);
    }
}

class GameUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        ASSERT_TRUE(openScreen(1024, 768, 16, "Korvane"));
        loadSolidPictures();
        game = GameState{};
        presentation = Presentation{};
        search = SearchState{};
        driver = DriverState{};
        menu = MenuState{};
        editor = EditorState{};
        textInput = TextInputState{};
        testPositions = TestPositionState{};
        control = GameControl{};
        static ScreenSearchHost screenHost;
        installSearchHost(&screenHost);
        fillKeyMap();
        generateRandomTable();
        setStartPosition();
        game.HumanTurn = game.EngineColour;
        control.CursorX = 296;
        control.CursorY = 384;
        control.CursorSprite = CursorSpriteNumber;
        std::memcpy(game.HumanClockText, "00:00:00", 8);
        std::memcpy(game.EngineClockText, "00:00:00", 8);
        for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] = core.Board[s] & ~DarkSquareFlag;
        for (auto& line : presentation.MovePanel) std::memset(line, ' ', PanelLineSize);
        headless::setMouseFeeder([](MouseState&) -> bool { throw StillOpen{}; });
        headless::setKeyboardFeeder([](std::vector<int>&) -> bool { throw StillOpen{}; });
        headless::clearTextLog();
        headless::clearSpriteLog();
    }

    // Runs the menu on the queued readings: its result, or -1 when it was still open once
    // they were used up.
    static int runMenuOn(const std::vector<MouseState>& readings) {
        for (const MouseState& m : readings) headless::queueMouse(m);
        try {
            return runMenu();
        } catch (const StillOpen&) {
            return -1;
        }
    }
};

}  // namespace korvane::testing
