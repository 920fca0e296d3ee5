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

// Entry byte 6: depth in bits 0-5, bound type in bits 6-7.
constexpr uint8_t TableDepthMask = 0x3F;
enum TableBound : uint8_t { BoundExact = 0, BoundUpper = 1, BoundLower = 2 };

// Half sizes chosen by free physical memory; the smallest also serves below its threshold.
constexpr uint32_t SmallestTableHalfSize = 0x02000000;
constexpr uint32_t LargestTableHalfSize = 0x20000000;

inline uint8_t* currentTableEntry() {
    return table.TTBase + 8 * (core.PositionKey.low & table.TTIndexMask) + (core.SideToMove ? table.TTHalfSize : 0);
}

inline uint32_t readEntryCheckKey(const uint8_t* e) {
    return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
}

// The destination square stored for the current position, or 0xFF when the entry does not
// match (no square has that number, so nothing is brought forward).
inline uint8_t tableMoveDestination() {
    const uint8_t* e = currentTableEntry();
    return readEntryCheckKey(e) == core.PositionKey.high ? e[7] : 0xFF;
}

// The half size for a free-memory figure. The figure is clamped to 32 bits first, as the
// operating system's 32-bit count is, so anything from 4 GiB up still gets the largest table.
uint32_t tableHalfSizeForFreeMemory(uint64_t freeBytes);

// Replaces the block by a zeroed one of 2 x bytesPerHalf bytes (a power of two, at least 8).
// Returns false, keeping the old block, when the size is unusable or the memory is not there.
bool allocateTable(uint32_t bytesPerHalf);

// The start-up sizing: the tier for the free memory, and when that block cannot be had, the
// next smaller tiers down to the smallest. Returns false when none could be allocated.
bool allocateTableForFreeMemory(uint64_t freeBytes);

// Gives the block back; the table points at its tiny built-in block again.
void releaseTable();

// Zeroes every entry of both halves.
void clearTable();

struct TableHit {
    Score score;
    uint8_t depth;
    uint8_t bound;  // 0 exact, 1 upper bound, 2 or 3 lower bound
};

// A hit when the entry's check key equals the high key half; nothing else is validated.
inline bool probeTable(TableHit& hit) {
    const uint8_t* e = currentTableEntry();
    if (readEntryCheckKey(e) != core.PositionKey.high) return false;
    hit.score = Score(e[4] | e[5] << 8);
    hit.depth = e[6] & TableDepthMask;
    hit.bound = e[6] >> 6;
    return true;
}

// Always replaces the current position's entry. The bound type follows from the score and
// the window (Alpha, Beta) of the current ply.
void storeTable(Score score, int depth, Square destination);

}  // namespace korvane
