// A game in N minutes set up by hand, as the tests of the engine's clock need it: the mode,
// the game's seconds, what is left of them, the moves they are spread over and the budget of
// the next move.
#pragma once

#include <cstdint>

#include "engine/game_state.h"

namespace korvane::testing {

struct GameClock {
    uint16_t total = 300;  // "5Min.Blitz"
    uint16_t engineLeft = 300;
    uint16_t movesToGo = 70;
    uint32_t hard = 4, soft = 2;
};

inline void setGameClock(const GameClock& c) {
    game.TimeMode = TimePerGame;
    game.GameTimeTotal = c.total;
    game.EngineTimeLeft = c.engineLeft;
    game.MovesToGo = c.movesToGo;
    game.MoveTimeHard = c.hard;
    game.MoveTimeSoft = c.soft;
}

}  // namespace korvane::testing
