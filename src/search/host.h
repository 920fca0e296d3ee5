// The search host: what the pure search and driver need from the program around them.
// korvane installs the game control and information panel; korvane-uci prints info lines.
#pragma once

#include <cstdint>

namespace korvane {

class SearchHost {
public:
    virtual ~SearchHost() = default;
    // The poll before move generation at a White-to-move node. The host runs a frame when at
    // least 25 ms have passed by its clock since the last one; it may abandon the search by
    // throwing, leaving the made moves for unwindSearch.
    virtual void poll() {}
    // The host's millisecond clock.
    virtual uint32_t elapsedMilliseconds() { return 0; }
};

// Never null: a host that does nothing stands in until the program installs its own.
SearchHost& searchHost();
void installSearchHost(SearchHost* host);

}  // namespace korvane
