#include "game/options.h"

#include <string>

#include "engine/game_state.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/host.h"
#include "search/search_state.h"
#include "ui/draw.h"
#include "ui/info_panel.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

// The time-control label replaces the value part of "Bedenkzeit: 10s / Zug" from x 880 on. In
// our font "Bedenkzeit: " ends a few pixels before 880, so the first pass paints blanks from
// the colon to there first; otherwise the "1" of "10s" stays beside the new label.
void drawTimeControlLabel(const char* label) {
    drawPassTwice([&](int) {
        applyStyle(fieldStyle(TimeControlField, BlackColour));
        const int gapStart = OptionX + textWidth("Bedenkzeit:");
        std::string blanks;
        while (gapStart + textWidth(blanks) < TimeControlField.x) blanks += ' ';
        if (!blanks.empty()) drawText(gapStart, TimeControlY, blanks);
        replaceText(TimeControlField, label);
    });
}

}  // namespace

void drawOptionText(const TextField& field, const char* text) { drawFieldTwice(field, text, BlackColour); }

bool setNullMove(bool on) {
    if (search.NullMoveFlags & NullMovesOnPath) return false;
    search.setNullMoveOff(!on);
    drawOptionText(NullMoveOptionField, on ? "Nullmove: Ein " : "Nullmove: Aus");
    return true;
}

void setInfo(bool on) {
    if (on) {
        game.InfoOff = InfoShown;
        redrawMoveList();
        // A halted game keeps its last score: the root score may still be the mate of a
        // search the game ended under (a repetition on the human's move), and showing it
        // would also put a mate distance into EngineIdle and wake the engine.
        if (game.EngineIdle != EngineHalted) showScore(search.NodeScore[0]);
        drawOptionText(InfoOptionField, "Info: Ein ");
    } else {
        game.InfoOff = InfoHidden;
        flipBuffers();
        displayTransparentSprite(SetUpBackSprite, SetUpStripX, SetUpStripY);
        flipBuffers();
        displayTransparentSprite(SetUpBackSprite, SetUpStripX, SetUpStripY);
        drawOptionText(InfoOptionField, "Info: Aus");
    }
}

void setSound(bool on) {
    game.SoundOff = on ? SoundOn : SoundMuted;
    drawOptionText(SoundOptionField, on ? "Sound: Ein " : "Sound: Aus");
}

void chooseAnalysis() {
    game.TimeMode = TimeAnalysis;
    drawTimeControlLabel("Analyse       ");
}

void allocateGameTime() {
    game.TimeMode = TimePerGame;
    game.MovesToGo = 70;
    game.EngineTimeLeft = game.GameTimeTotal;
    game.MoveTimeHard = game.GameTimeTotal / 70u;
    game.MoveTimeSoft = (game.MoveTimeHard >> 1) + (game.MoveTimeHard & 1);
}

void chooseGameTime(uint16_t totalSeconds) {
    game.GameTimeTotal = totalSeconds;
    allocateGameTime();
    drawTimeControlLabel(totalSeconds == 300 ? "5Min.Blitz    " : "60Min.Partie  ");
}

// One beep for the whole program: the screen host's, which the engine's move and the illegal
// drop already use.
void beepIfSoundOn() { searchHost().beepIfSoundOn(); }

}  // namespace korvane
