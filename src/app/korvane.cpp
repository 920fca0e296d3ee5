// korvane: the full-screen chess program. Runs in the folder that holds its pictures and
// "zufzahl.txt".
#include "game/loop.h"
#include "game/menu.h"
#include "platform/platform.h"
#include "ui/startup.h"

using namespace korvane;

int main() {
    try {
        startUp();
        installMenu();
        runKorvane();
    } catch (const ProgramExit& e) {
        return e.code;
    }
}
