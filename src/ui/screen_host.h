// The engine-move driver's displays on screen: the search host of korvane draws each
// notification with the presentation's functions. The game control derives its own host from
// this one and adds the poll (the frame step) and the time limits.
#pragma once

#include "search/host.h"

namespace korvane {

class ScreenSearchHost : public SearchHost {
public:
    uint32_t elapsedMilliseconds() override;
    void drawMoveList(const Move* rootMoves) override;
    void showWindow(Score alpha, Score beta) override;
    void showMoveCounter(int place, int count) override;
    void showNewBestCounter() override;
    void showFailLow() override;
    void showFailHigh() override;
    void highlightRootMove(int previous, int index) override;
    void forgetHighlight() override;
    void showScore(Score score) override;
    void showSearchLine(const Move* pv, bool bestMoveChanged) override;
    void markCheck() override;
    void showDrawMessage(const char* text, uint32_t colour) override;
    void beepIfSoundOn() override;
};

}  // namespace korvane
