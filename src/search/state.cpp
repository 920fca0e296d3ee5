// The single instances of the search's and the game's state, and the default search host.
#include "engine/game_state.h"
#include "search/host.h"
#include "search/search_state.h"
#include "search/ttable.h"

namespace korvane {

SearchState search;
GameState game;

namespace {
alignas(8) uint8_t placeholderBlock[16];  // one zeroed entry per half until a table is allocated
SearchHost idleHost;
SearchHost* currentHost = &idleHost;
}  // namespace

TranspositionTable table = {placeholderBlock, placeholderBlock + 16, 8, 0};

SearchHost& searchHost() { return *currentHost; }
void installSearchHost(SearchHost* host) { currentHost = host ? host : &idleHost; }

}  // namespace korvane
