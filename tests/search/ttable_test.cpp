/*
 * Checks the transposition table from the choice of its size down to the bytes of one entry. The
 * block holds two equal halves, one per side to move, made of 8-byte entries. Storing and probing
 * take the position from the global `core` and the window from `search`, so a test sets the key
 * and side before each call that depends on them. The table is global too, so each test that
 * allocates it also releases it.
 */
#include "search/ttable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "search/search_state.h"

namespace korvane {
namespace {

// Most tiers are pinned by the last value below and the first on them: 174,999,999 bytes still
// give 0x02000000, 175,000,000 give 0x04000000. The pair around 89,128,960 gives the smallest size
// on both sides.
TEST(TableSizing, FreeMemoryTiers) {
    struct Case {
        uint64_t freeBytes;
        uint32_t halfSize;
    };
    const Case cases[] = {
        {0, 0x02000000},  // below every tier: the smallest table
        {89'128'959, 0x02000000},
        {89'128'960, 0x02000000},
        {174'999'999, 0x02000000},
        {175'000'000, 0x04000000},
        {349'999'999, 0x04000000},
        {350'000'000, 0x08000000},
        {599'999'999, 0x08000000},
        {600'000'000, 0x10000000},
        {1'199'999'999, 0x10000000},
        {1'200'000'000, 0x20000000},
        {0xFFFFFFFFull, 0x20000000},
        {0x100000064ull, 0x20000000},  // above 4 GiB clamps, it does not wrap to 100 bytes
        {64ull << 30, 0x20000000},
    };
    for (const Case& c : cases) EXPECT_EQ(tableHalfSizeForFreeMemory(c.freeBytes), c.halfSize) << c.freeBytes;
}

TEST(TableSizing, AllocationSetsBoundsAndRejectsBadSizes) {
    ASSERT_TRUE(allocateTable(1 << 12));
    EXPECT_EQ(table.TTHalfSize, 1u << 12);
    // 4096 bytes per half over 8 bytes per entry is 512 entries, so the mask is 511.
    EXPECT_EQ(table.TTIndexMask, (1u << 12) / 8 - 1);
    EXPECT_EQ(table.TTEnd - table.TTBase, 2 << 12);
    uint8_t* const block = table.TTBase;

    // 0 and 4 cannot hold one entry. 3000 is a multiple of 8 but no power of two: 3000 / 8 - 1 =
    // 374 has gaps in its bits and would leave entries unreachable as a mask.
    for (uint32_t bad : {0u, 4u, 12u, 3000u}) {
        EXPECT_FALSE(allocateTable(bad)) << bad;
        EXPECT_EQ(table.TTBase, block) << "a refused size keeps the old block";
        EXPECT_EQ(table.TTHalfSize, 1u << 12);
    }
    releaseTable();
    // These are the numbers of a half with a single entry: 8 / 8 - 1 = 0, so every key maps to
    // index 0.
    EXPECT_EQ(table.TTIndexMask, 0u);
    EXPECT_EQ(table.TTHalfSize, 8u);
}

TEST(TableSizing, LargeBlocksComeZeroFilledAndReplaceEachOther) {
    // 4 and 8 MiB: blocks the system maps itself, which are given back to it differently from
    // small ones.
    for (uint32_t half : {1u << 21, 1u << 22, 1u << 21}) {
        ASSERT_TRUE(allocateTable(half)) << half;
        const size_t size = size_t(table.TTEnd - table.TTBase);
        ASSERT_EQ(size, 2 * size_t(half));
        EXPECT_EQ(std::count(table.TTBase, table.TTEnd, uint8_t(0)), std::ptrdiff_t(size)) << half;
        // Dirties the whole block, so that the next round fails if it gets old memory back without
        // clearing.
        std::memset(table.TTBase, 0xA5, size);
    }
    releaseTable();
    EXPECT_EQ(table.TTHalfSize, 8u);
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(allocateTable(1 << 12));
        core.Ply = 3;
        search.Alpha[3] = 0x7F00;
        search.Beta[3] = 0x8100;
    }
    // `core` outlives the fixture, so ply and side are put back for the tests that follow.
    void TearDown() override {
        releaseTable();
        core.Ply = 0;
        core.SideToMove = WhiteToMove;
    }
    // `low` selects the entry within a half, `high` is the check value kept in the entry, and
    // `side` selects the half.
    static void setKey(uint32_t low, uint32_t high, uint8_t side) {
        core.PositionKey = {low, high};
        core.SideToMove = side;
    }
};

TEST_F(TableTest, EntryLayoutIsLittleEndianEightBytes) {
    setKey(0x12345677, 0xA1B2C3D4, WhiteToMove);
    storeTable(0x8123, 0x2A, 55);
    // 0x12345677 & 511 = 0x77, entry 119, which starts 952 bytes into White's half.
    const uint8_t* e = table.TTBase + 8 * (0x12345677 & table.TTIndexMask);
    const uint8_t expected[8] = {0xD4, 0xC3, 0xB2, 0xA1, 0x23, 0x81, 0x2A | BoundLower << 6, 55};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e[i], expected[i]) << "byte " << i;
    EXPECT_EQ(currentTableEntry(), e);
    EXPECT_EQ(tableMoveDestination(), 55);

    TableHit hit{};
    ASSERT_TRUE(probeTable(hit));
    EXPECT_EQ(hit.score, 0x8123);
    EXPECT_EQ(hit.depth, 0x2A);
    EXPECT_EQ(hit.bound, BoundLower);
}

TEST_F(TableTest, BoundTypeFollowsTheWindow) {
    struct Case {
        Score score;
        uint8_t bound;
    };
    // Alpha 0x7F00, Beta 0x8100; unsigned comparisons.
    const Case cases[] = {{0x0ACE, BoundUpper}, {0x7F00, BoundUpper}, {0x7F01, BoundExact},
                          {0x80FF, BoundExact}, {0x8100, BoundLower}, {0xF530, BoundLower}};
    // One key serves all cases, so each store overwrites the entry before it. A score equal to
    // Alpha is still an upper bound and one equal to Beta already a lower bound.
    setKey(7, 99, BlackToMove);
    for (const Case& c : cases) {
        storeTable(c.score, 5, 44);
        TableHit hit{};
        ASSERT_TRUE(probeTable(hit));
        EXPECT_EQ(hit.bound, c.bound) << std::hex << c.score;
        EXPECT_EQ(hit.score, c.score);
    }
}

TEST_F(TableTest, SidesUseSeparateHalves) {
    setKey(0x55, 0xBEEF, WhiteToMove);
    storeTable(0x9000, 7, 33);
    uint8_t* white = currentTableEntry();
    setKey(0x55, 0xBEEF, BlackToMove);
    EXPECT_EQ(currentTableEntry(), white + table.TTHalfSize);
    TableHit hit{};
    EXPECT_FALSE(probeTable(hit)) << "the Black half is still empty";
    storeTable(0x7000, 3, 66);

    setKey(0x55, 0xBEEF, WhiteToMove);
    ASSERT_TRUE(probeTable(hit));
    EXPECT_EQ(hit.score, 0x9000);
    EXPECT_EQ(hit.depth, 7);
    EXPECT_EQ(tableMoveDestination(), 33);
    setKey(0x55, 0xBEEF, BlackToMove);
    ASSERT_TRUE(probeTable(hit));
    EXPECT_EQ(hit.score, 0x7000);
    EXPECT_EQ(hit.depth, 3);
    EXPECT_EQ(tableMoveDestination(), 66);
}

TEST_F(TableTest, StoreAlwaysReplacesEvenADeeperEntryOfAnotherPosition) {
    const uint32_t entries = table.TTIndexMask + 1;
    setKey(5, 0x1111, WhiteToMove);
    storeTable(0x9000, 40, 21);
    // With 512 entries, 5 + 512 = 517 and 517 & 511 = 5.
    setKey(5 + entries, 0x2222, WhiteToMove);  // same index, another check key
    storeTable(0x8500, 1, 98);

    TableHit hit{};
    ASSERT_TRUE(probeTable(hit));
    EXPECT_EQ(hit.depth, 1);
    EXPECT_EQ(hit.score, 0x8500);
    setKey(5, 0x1111, WhiteToMove);
    EXPECT_FALSE(probeTable(hit));
    // The entry now holds destination 98 under check key 0x2222; for a position that does not
    // match, the answer is 0xFF.
    EXPECT_EQ(tableMoveDestination(), 0xFF);
}

TEST_F(TableTest, ClearTableEmptiesBothHalves) {
    for (uint8_t side : {WhiteToMove, BlackToMove}) {
        setKey(0x321, 0xCAFE, side);
        storeTable(0x8001, 9, 77);
    }
    clearTable();
    for (uint8_t side : {WhiteToMove, BlackToMove}) {
        setKey(0x321, 0xCAFE, side);
        TableHit hit{};
        EXPECT_FALSE(probeTable(hit));
    }
    // The probes above see one entry per half; this covers all 8192 bytes, and the ASSERT stops at
    // the first one left over.
    for (const uint8_t* b = table.TTBase; b != table.TTEnd; ++b) ASSERT_EQ(*b, 0);
}

}  // namespace
}  // namespace korvane
