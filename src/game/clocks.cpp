#include "game/clocks.h"

#include "engine/game_state.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

void addSecond(char* clock) {
    // Digit by digit from the right: seconds, tens of seconds, minutes, tens of minutes, hours.
    struct Digit {
        int index;
        char last;
    };
    // clang-format off
    constexpr Digit Digits[] = {
        // index in "HH:MM:SS", highest digit
        {7, '9'},
        {6, '5'},
        {4, '9'},
        {3, '5'},
        {1, '9'},
        {0, '9'},
    };
    // clang-format on
    for (const Digit& d : Digits) {
        if (clock[d.index] < d.last) {
            ++clock[d.index];
            return;
        }
        clock[d.index] = '0';
    }
}

void tickClocks() {
    const bool humanRuns = game.HumanTurn != EngineToPlay;
    char* clock = humanRuns ? game.HumanClockText : game.EngineClockText;
    addSecond(clock);
    const bool flipped = presentation.BoardFlipped != 0;
    const TextField& field = humanRuns == flipped ? TopClockField : BottomClockField;
    drawFieldTwice(field, textFromBytes(reinterpret_cast<const uint8_t*>(clock), 8), DarkBlueColour);
}

void countDownEngineTime() {
    // Nothing adds time back; an empty clock stays empty instead of wrapping to 65535, so the
    // budget of the next move is the smallest one.
    if (game.EngineTimeLeft > 0) --game.EngineTimeLeft;
}

bool checkTimeLimit() {
    return game.HumanTurn == EngineToPlay && game.EngineIdle != EngineHalted && isTimed(game.TimeMode) &&
           game.ThinkSeconds >= game.MoveTimeHard;
}

}  // namespace korvane
