#include "game/frame.h"

#include <cstdio>
#include <cstring>

#include "engine/game_state.h"
#include "game/clocks.h"
#include "game/game_control.h"
#include "game/loop.h"
#include "game/move_entry.h"
#include "game/pgn_log.h"
#include "platform/platform.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/presentation.h"
#include "ui/startup.h"

namespace korvane {

GameControl control;

namespace {

void (*menuOpener)() = nullptr;

GameSearchHost theHost;
GameSearchHost* activeHost = &theHost;

void drawStatistics() {
    drawFieldsTwice({{&NodeCountField, decimal(search.NodeCount) + " Kn                "},
                     {&NodesPerSecondField, decimal(search.NodesThisSecond) + " Kn/s              "}},
                    BlackColour);
    drawFieldTwice(DepthField, decimal(uint16_t(search.Depth[0])) + " / " + decimal(core.MaxPlyReached) + "  ",
                   DarkBlueColour);
    core.MaxPlyReached = 0;
}

// The engine's expected reply on the human's turn, and for how many seconds it has stood.
void followExpectedReply() {
    const Move v = search.PvTable[0][1];
    if (v == 0) {
        game.forgetExpectedReply();
    } else if (game.PvStableMove == 0) {
        game.PvStableMove = v;
    } else if (v == game.PvStableMove) {
        ++game.PvStableSeconds;
    } else {
        game.forgetExpectedReply();
    }
}

}  // namespace

TimeOfDay timeOfDayText(const LocalTime& t) {
    TimeOfDay d{};
    std::snprintf(d.text, sizeof d.text, "%u:%02u:%02u", unsigned(t.hour) % 24, unsigned(t.minute) % 60,
                  unsigned(t.second) % 60);
    return d;
}

void perSecondStep() {
    const TimeOfDay now = timeOfDayText(localTime());
    std::memcpy(control.TimeOfDayText, now.text, sizeof now.text);
    // White while White is to move, black while Black is.
    const uint32_t colour = (game.GamePly & 1) ? BlackColour : 0xFFFFFF;
    drawFieldTwice(TimeOfDayField, now.text, colour);
    // Once the game has ended no one's time runs and there is no search to count: the clocks
    // stand until play starts again.
    if (control.GameOver) return;

    ++game.ThinkSeconds;
    if (game.HumanTurn != EngineToPlay) followExpectedReply();
    else countDownEngineTime();
    tickClocks();
    drawStatistics();
    search.startNewSecond();
    if (checkTimeLimit()) continueWith({moveNowStep});
}

void setMenuOpener(void (*opener)()) { menuOpener = opener; }

void openMenuFromFrame() {
    if (menuOpener) menuOpener();
}

bool frameStep() {
    const uint32_t now = elapsedMilliseconds();
    if (uint32_t(control.LastFrameTime + FrameInterval) > now) return false;
    control.LastFrameTime = now;

    const int second = localTime().second;
    if (second != control.LastSecond) {
        control.LastSecond = second;
        perSecondStep();
    }

    examineMouse();
    if (mouseButton(2) && !mouseButton(1)) {
        control.PointerX = mouseX();
        control.PointerY = mouseY();
        drawBoardTwice();
        openMenuFromFrame();
        return true;  // the frame ends with the menu; ESC waits for the next one
    }
    if (boardPointerStep()) continueWith({humanMoveStep});

    examineKeyboard();
    if (keyDown(KeyEscape)) quitKorvane();
    return true;
}

void quitKorvane() {
    pgnProgramEnding();
    closeScreen();
    releaseTable();
    endProgram(0);
}

void GameSearchHost::poll() {
    frameStep();
    // The end of every frame: with the engine halted (a colour or side-to-move change after
    // the game's end starts the driver so) the search does not go on.
    if (game.EngineIdle == EngineHalted) continueWith({haltSearch});
}

void GameSearchHost::searchStarted() { lineSaved_ = false; }

void GameSearchHost::showSearchLine(const Move* pv, bool bestMoveChanged) {
    lineSaved_ = true;
    ScreenSearchHost::showSearchLine(pv, bestMoveChanged);
}

GameSearchHost& gameSearchHost() { return *activeHost; }

void useGameSearchHost(GameSearchHost* host) { activeHost = host ? host : &theHost; }

}  // namespace korvane
