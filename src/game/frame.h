// The frame step: clocks, statistics and time limit once per second, the pointer and the
// human's moves, the right button and ESC. Run by the idle loop and, through the game's
// search host, inside the search at every White-to-move node.
#pragma once

#include "platform/platform.h"
#include "ui/screen_host.h"

namespace korvane {

// Returns true when it did work (at most every 25 ms), false after one clock reading. May
// continue with another step (continueWith) or end the program.
bool frameStep();

// The once-per-second part of the frame step.
void perSecondStep();

// The right button went down (with the left up), the board is redrawn in both buffers. The
// menu takes this over: it returns here (MenuReturn) or continues with a step. Until then the
// right button opens nothing.
void openMenuFromFrame();

// The end of the program after ESC or the menu's exit: the screen closed, the table released.
[[noreturn]] void quitKorvane();
// What openMenuFromFrame runs; nullptr runs nothing.
void setMenuOpener(void (*opener)());

// Time of day as the per-second step shows it: "9:05:07".
struct TimeOfDay {
    char text[12];
};
TimeOfDay timeOfDayText(const LocalTime& t);

// korvane's search host: the screen displays, plus the frame step as the search's poll.
class GameSearchHost : public ScreenSearchHost {
public:
    void poll() override;
    void searchStarted() override;
    void showSearchLine(const Move* pv, bool bestMoveChanged) override;
    // Whether the search saved a root line: a move played without one leaves the saved line a
    // ply behind.
    bool lineSaved() const { return lineSaved_; }

private:
    bool lineSaved_ = false;
};

// The host the game runs with; a test may put a derived one in its place (nullptr: the
// program's own).
GameSearchHost& gameSearchHost();
void useGameSearchHost(GameSearchHost* host);

}  // namespace korvane
