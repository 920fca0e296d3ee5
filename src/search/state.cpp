// The single instance of the search's state, the ordering hints it gives the generators,
// and the default search host.
#include "engine/movegen.h"
#include "search/host.h"
#include "search/search_state.h"
#include "search/ttable.h"

namespace korvane {

SearchState search;

namespace {

SearchHost idleHost;
SearchHost* currentHost = &idleHost;

// Installed before main: whenever the search is linked, generation orders by its hints.
[[maybe_unused]] const bool hintsInstalled = [] {
    orderingHints = {search.Depth, search.CaptureKillers, search.QuietKillers, search.PvTable[0],
                     tableMoveDestination};
    return true;
}();

}  // namespace

SearchHost& searchHost() { return *currentHost; }
void installSearchHost(SearchHost* host) { currentHost = host ? host : &idleHost; }

}  // namespace korvane
