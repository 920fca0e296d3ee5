// Opens the real full-screen window, draws through every kind of operation, and checks
// what can be checked from inside: the flip, the pointer round trip through the window's
// scaling, the keyboard, a beep that does not block. Exit 77 when there is no display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keycodes.h"
#include "platform/platform.h"

using namespace korvane;

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!initSprite()) {
        std::fprintf(stderr, "no display: skipped\n");
        return 77;
    }
    check(initKeyboard() && initMouse(), "keyboard and mouse come up with the display");
    if (!openScreen(1024, 768, 16, "Korvane")) {
        std::fprintf(stderr, "FAILED: openScreen\n");
        return 1;
    }
    clearScreen(0xBFBFBF);
    startDrawing();
    setDrawingMode(DrawTransparent);
    setFrontColour(0);
    setDrawingFont(loadFont(1, "Arial", 9));
    drawText(40, 8, "Beenden mit ESC          Zum Men\xFC: Rechte Maustaste");
    setFrontColour(0x8C0000);
    drawLine(10, 725, 1010, 0);
    stopDrawing();
    Sprite block;
    block.width = block.height = 20;
    block.pixels.assign(400, toPixel(0x0000FF));
    displaySprite(block, 500, 400);
    flipBuffers();
    check(visibleBuffer()[400 * ScreenWidth + 505] == toPixel(0x0000FF), "the drawn buffer is shown");

    // The pointer goes where it is put, in screen coordinates whatever the scaling.
    setMousePosition(296, 384);
    bool placed = false;
    for (int i = 0; i < 100 && !placed; ++i) {
        examineMouse();
        placed = mouseX() == 296 && mouseY() == 384;
        delay(5);
    }
    check(placed, "setMousePosition then examineMouse reads the same point");
    setMousePosition(600, 200);
    for (int i = 0; i < 40; ++i) {
        examineMouse();
        delay(5);
    }
    check(mouseX() == 600 && mouseY() == 200, "a second placement");

    examineKeyboard();
    check(!keyDown(KeyEscape), "ESC is not down");

    const std::uint32_t before = elapsedMilliseconds();
    Beep(1500, 250);
    check(elapsedMilliseconds() - before < 200, "Beep returns at once");
    check(freeMemory() > 0, "free memory is known");
    const LocalTime t = localTime();
    check(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60, "local time");

    if (argc > 1) check(saveVisibleBuffer(argv[1]), "screenshot saved");
    for (int i = 0; i < 10; ++i) {
        flipBuffers();
        delay(2);
    }
    closeScreen();
    shutdownPlatform();
    std::printf("%s\n", failures ? "sdl smoke failed" : "sdl smoke ok");
    exitProcess(failures ? 1 : 0);
}
