// The single instance of the search's state, and the ordering hints it gives the generators.
#include "search/search_state.h"

#include <cstring>

#include "engine/movegen.h"
#include "search/ttable.h"

namespace korvane {

SearchState search;

void SearchState::forgetLinesAndKillers() {
    std::memset(PvTable, 0, sizeof PvTable);
    std::memset(CaptureKillers, 0, sizeof CaptureKillers);
    std::memset(QuietKillers, 0, sizeof QuietKillers);
}

void SearchState::startAfresh() {
    const bool nullMoveOff = (NullMoveFlags & NullMoveOff) != 0;
    *this = SearchState{};
    setNullMoveOff(nullMoveOff);
}

namespace {

// Installed before main: whenever the search is linked, generation orders by its hints.
[[maybe_unused]] const bool hintsInstalled = [] {
    orderingHints = {search.Depth, search.CaptureKillers, search.QuietKillers, search.PvTable[0], tableMoveDestination};
    return true;
}();

}  // namespace

}  // namespace korvane
