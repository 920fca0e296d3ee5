/*
 * Defines the shared game state and resets its unterminated clock texts.
 */
#include "engine/game_state.h"

#include <cstring>

namespace korvane {

GameState game;

void GameState::resetClockTexts() {
    std::memcpy(HumanClockText, "00:00:00", 8);
    std::memcpy(EngineClockText, "00:00:00", 8);
}

}  // namespace korvane
