// The real korvane on the headless backend: start-up and the game's steps, driven by a
// script of mouse phases on the virtual clock, ended by ESC once the test has seen enough.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../support/squares.h"
#include "../support/text_log.h"
#include "engine/core.h"
#include "engine/fen.h"
#include "engine/game_move.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "game/loop.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "ui/board_view.h"
#include "ui/layout.h"
#include "ui/presentation.h"
#include "ui/startup.h"

namespace korvane::testing {

using headless::MouseState;
using headless::TextRecord;

// The pointer position (top-left corner of the pointer picture) over a square's middle, in
// White's view: file 1..8, rank 1..8.
inline MouseState over(int file, int rank, int buttons = 0) {
    return {BoardGridX + 2 + BoardColumnWidth * (file - 1), BoardGridY + 1 + BoardRowHeight * (8 - rank), buttons};
}
inline MouseState over(const char* square, int buttons = 0) {
    return over(square[0] - 'a' + 1, square[1] - '0', buttons);
}

// A drag of the left button from one square to another, and the release.
inline std::vector<MouseState> drag(const char* from, const char* to, int steps = 4) {
    const MouseState a = over(from, headless::LeftButton), b = over(to, headless::LeftButton);
    std::vector<MouseState> path;
    for (int i = 0; i <= steps; ++i)
        path.push_back({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps, headless::LeftButton});
    path.push_back({b.x, b.y, 0});
    return path;
}

inline std::string panelLine(int k) {
    return std::string(reinterpret_cast<const char*>(presentation.MovePanel[k]), PanelLineSize);
}

inline std::string blanks(int n) { return std::string(size_t(n), ' '); }

inline bool keyMatchesScratch() {
    const KeyPair kept = core.PositionKey;
    computePositionKey();
    const bool same = kept == core.PositionKey;
    core.PositionKey = kept;
    return same;
}

// The newest logged text at (x, y), or an empty string.
inline std::string lastText(int x, int y) {
    const TextRecord* r = headless::lastTextAt(x, y);
    return r ? r->text : std::string();
}

inline std::string lastText(const TextField& field) { return lastText(field.x, field.y); }

// The newest text in the field without its trailing blanks (the status line at a game's end is
// filled to the screen edge).
inline std::string lastTextTrimmed(const TextField& field) {
    std::string t = lastText(field);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// The game's own host, with the test's eyes at the start of every search and at every poll.
class WatchingHost : public GameSearchHost {
public:
    std::function<void()> onSearchStart, onPoll;
    void searchStarted() override {
        if (onSearchStart) onSearchStart();
        GameSearchHost::searchStarted();
    }
    void poll() override {
        if (onPoll) onPoll();
        GameSearchHost::poll();
    }
};

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        old_ = std::filesystem::current_path();
        dir_ =
            std::filesystem::temp_directory_path() / ("korvane-game-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        headless::setFreeMemory(24'000'000);
        headless::setClockStep(1);
        headless::setTimeOfDay(10, 0, 0);
        core = Core{};
        search = SearchState{};
        game = GameState{};
        driver = DriverState{};
        presentation = Presentation{};
        control = GameControl{};
        setMenuOpener(nullptr);
        menuAction_ = {};
        host_.onSearchStart = {};
        host_.onPoll = {};
    }
    void TearDown() override {
        installSearchHost(nullptr);
        useGameSearchHost(nullptr);
        setMenuOpener(nullptr);
        releaseTable();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    // A phase of the script: once `ready` holds at a mouse reading, `action` runs and the
    // mouse readings follow.
    void then(std::function<bool()> ready, std::vector<MouseState> states, std::function<void()> action = {}) {
        phases_.push_back({std::move(ready), [states] { return states; }, std::move(action)});
    }
    // The readings made when the phase begins (a move read off the game as it stands then).
    void thenMake(std::function<bool()> ready, std::function<std::vector<MouseState>()> make) {
        phases_.push_back({std::move(ready), std::move(make), {}});
    }
    void then(std::vector<MouseState> states) {
        then([] { return true; }, std::move(states));
    }
    // Once every phase has run (or at once, without `afterScript`) and `done` holds, ESC is
    // pressed.
    void endWhen(std::function<bool()> done, bool afterScript = true) {
        done_ = std::move(done);
        afterScript_ = afterScript;
    }
    // Runs at every mouse reading (a frame or the promotion chooser).
    void watch(std::function<void()> w) { watch_ = std::move(w); }

    // The right button as the menu would see it: `action` runs inside the frame step, as the
    // menu's items will (it may continue with a step).
    void onRightButton(std::function<void()> action) {
        menuAction_ = std::move(action);
        current_ = this;
        setMenuOpener([] {
            if (current_ && current_->menuAction_) current_->menuAction_();
        });
    }
    static MouseState rightClick(int x = 300, int y = 300) { return {x, y, headless::RightButton}; }

    // Start-up, then the game; the exit code of the program.
    int run(std::function<void()> afterStartUp = {}, uint64_t frameGuard = 40000) {
        headless::setMouseFeeder([this](MouseState& s) { return feed(s); });
        headless::setKeyboardFeeder([this](std::vector<int>& keys) {
            if ((afterScript_ && (next_ < phases_.size() || pending_.size())) || !done_ || !done_()) return false;
            keys = {KeyEscape};
            return true;
        });
        headless::pressEscapeAfter(frameGuard);
        try {
            startUp();
            if (afterStartUp) afterStartUp();
            runKorvane(&host_);
        } catch (const ProgramExit& e) {
            return e.code;
        }
        return -1;
    }

    WatchingHost host_;

    bool scriptFinished() const { return next_ == phases_.size() && pending_.empty(); }
    bool guardHit() const { return headless::keyboardReadings() >= 40000; }

private:
    struct Phase {
        std::function<bool()> ready;
        std::function<std::vector<MouseState>()> states;
        std::function<void()> action;
    };
    bool feed(MouseState& s) {
        if (watch_) watch_();
        while (pending_.empty() && next_ < phases_.size() && phases_[next_].ready()) {
            Phase& p = phases_[next_++];
            if (p.action) p.action();
            const std::vector<MouseState> states = p.states();
            pending_.insert(pending_.end(), states.begin(), states.end());
        }
        if (pending_.empty()) return false;
        s = pending_.front();
        pending_.pop_front();
        return true;
    }

    std::vector<Phase> phases_;
    size_t next_ = 0;
    std::deque<MouseState> pending_;
    std::function<bool()> done_;
    bool afterScript_ = true;
    std::function<void()> watch_;
    std::function<void()> menuAction_;
    inline static GameRun* current_ = nullptr;
    std::filesystem::path old_, dir_;
};

// A game from a set-up position, as the set-up editor leaves it (run after start-up).
inline void setUpBoard(const char* fen) {
    ASSERT_EQ(loadFen(fen), "") << fen;
    game.GamePly = core.SideToMove == BlackToMove ? 1 : 0;
    game.HumanTurn = uint8_t(game.EngineColour ^ core.SideToMove);
    game.CustomStart = CustomPosition;
    for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] = core.Board[s] & ~DarkSquareFlag;
}

// The human's drag of a root-list move of the position as it stands.
inline std::vector<MouseState> dragMove(Square from, Square to) {
    const auto name = [](Square s) { return std::string{char('a' + fileOf(s) - 1), char('0' + rankOf(s))}; };
    return drag(name(from).c_str(), name(to).c_str());
}

// A half-move entered into the game directly (a shortcut to a position deep in a game): the
// key, the game board, the counters and the record line, and the turn passed.
inline void playIntoGame(Square from, Square to) {
    updateKeyForGameMove(from, to, core.Board[from]);
    playGameMove(from, to, 0);
    game.EnPassantDone = NoEnPassant;
    game.GamePly = uint16_t(game.GamePly + 1);
    recordHalfMove(from, to, presentation.MovePanel[0]);
    core.SideToMove ^= BlackToMove;
    game.HumanTurn = toggledFlag(game.HumanTurn);
}

// From inside a search on the human's turn in the start position: the search taken back, then
// 1. Sg1-f3 Sg8-f6 2. Sf3-g1 Sf6-g8 3. Sg1-f3 Sg8-f6 4. Sf3-g1 Sf6-g8 entered into the game and
// the board shown; the human's 5. Sg1-f3 would repeat the position a third time.
inline void enterKnightShuffleUpToMove5() {
    unwindSearch();
    for (int i = 0; i < 2; ++i) {
        playIntoGame(G1, F3);
        playIntoGame(G8, F6);
        playIntoGame(F3, G1);
        playIntoGame(F6, G8);
    }
    recomputePositionState();
    refreshBoard();
}

inline bool humanToMove() { return game.HumanTurn != EngineToPlay; }
inline bool engineIdle() { return game.EngineIdle == EngineHalted; }

}  // namespace korvane::testing
