// The transposition table: one block of 8-byte entries, half 0 for White to move, half 1
// for Black to move, indexed by the low key half and verified by the high one.
#pragma once

#include "engine/core.h"

namespace korvane {

struct TranspositionTable {
    uint8_t* TTBase;
    uint8_t* TTEnd;
    uint32_t TTHalfSize;
    uint32_t TTIndexMask;
};

// Until a real block is allocated the table points at a tiny zeroed block of its own, so the
// generators can always look at the current entry.
extern TranspositionTable table;

inline uint8_t* currentTableEntry() {
    return table.TTBase + 8 * (core.PositionKey.low & table.TTIndexMask) +
           (core.SideToMove ? table.TTHalfSize : 0);
}

// The destination square stored for the current position, or 0xFF when the entry does not
// match (no square has that number, so nothing is brought forward).
inline uint8_t tableMoveDestination() {
    const uint8_t* e = currentTableEntry();
    uint32_t check = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
    return check == core.PositionKey.high ? e[7] : 0xFF;
}

}  // namespace korvane
