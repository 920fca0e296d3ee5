#include "engine/game_state.h"

namespace korvane {

GameState game;

}  // namespace korvane
