// korvane: the full-screen chess program. Runs in the folder that holds its pictures and
// "zufzahl.txt".
#include "engine/game_state.h"
#include "platform/platform.h"
#include "search/ttable.h"
#include "ui/startup.h"

using namespace korvane;

namespace {

// Until the game control takes over after start-up, the start screen stays until ESC (or the
// window is closed, which the platform reports as ESC).
[[noreturn]] void waitForEscape() {
    for (;;) {
        examineMouse();
        examineKeyboard();
        if (keyDown(KeyEscape)) {
            closeScreen();
            releaseTable();
            endProgram(0);
        }
        delay(25);
    }
}

}  // namespace

int main() {
    try {
        startUp();
        waitForEscape();
    } catch (const ProgramExit& e) {
        return e.code;
    }
}
