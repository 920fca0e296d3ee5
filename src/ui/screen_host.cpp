/*
 * Puts the search's progress on screen by passing its calls on to the panel, notation and status
 * line functions. The texts shown and the current highlight live in the shared presentation
 * object, not here. Where a method and a function share a name, the korvane:: prefix is needed,
 * since a plain call would find the method itself.
 */
#include "ui/screen_host.h"

#include "engine/game_state.h"
#include "platform/platform.h"
#include "ui/draw.h"
#include "ui/info_panel.h"
#include "ui/notation.h"

namespace korvane {

uint32_t ScreenSearchHost::elapsedMilliseconds() { return korvane::elapsedMilliseconds(); }

void ScreenSearchHost::drawMoveList(const Move* rootMoves) { korvane::drawMoveList(rootMoves); }
void ScreenSearchHost::showWindow(Score alpha, Score beta) { korvane::showWindow(alpha, beta); }
void ScreenSearchHost::showMoveCounter(int place, int count) { korvane::showMoveCounter(place, count); }
void ScreenSearchHost::showNewBestCounter() { korvane::showNewBestCounter(); }
void ScreenSearchHost::showFailLow() { korvane::showFailLow(); }
void ScreenSearchHost::showFailHigh() { korvane::showFailHigh(); }

// With previous -1 and index 3 the stored highlight is dropped first, so root move 3 turns red and
// no old text is repainted. From 0 up, the value of previous makes no difference.
void ScreenSearchHost::highlightRootMove(int previous, int index) {
    // The panel repaints the old highlight itself unless the driver has let it go.
    if (previous < 0) korvane::forgetHighlight();
    korvane::highlightRootMove(index);
}

void ScreenSearchHost::forgetHighlight() { korvane::forgetHighlight(); }
void ScreenSearchHost::showScore(Score score) { drawScore(score); }
void ScreenSearchHost::showSearchLine(const Move* pv, bool bestMoveChanged) {
    korvane::showSearchLine(pv, bestMoveChanged);
}
void ScreenSearchHost::markCheck() { korvane::markCheck(); }
void ScreenSearchHost::showDrawMessage(const char* text, uint32_t colour) { showStatusMessage(text, colour); }

void ScreenSearchHost::beepIfSoundOn() {
    if (game.SoundOff == SoundOn) Beep(1500, 250);
}

}  // namespace korvane
