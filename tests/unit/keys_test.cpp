/*
 * Tests the table of random numbers, generated or read from a file, and the position key that XORs
 * its entries together. The state under test is the global core, so every test but the first
 * starts with setUpPosition, which resets it, generates the table and loads a position. The file
 * tests then call loadRandomTable on top of that; the key tests write to core.Board directly and
 * must call computePositionKey before reading the key again.
 */
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "test_support.h"

namespace korvane {
namespace {

TEST(RandomTable, BuiltInGenerator) {
    generateRandomTable();
    // The first entries are successive squares modulo RandomModulus: 81, then 81 * 81 = 6561.
    EXPECT_EQ(core.RandomTable[0], 81u);
    EXPECT_EQ(core.RandomTable[1], 6561u);
    EXPECT_EQ(core.RandomTable[2], (6561ull * 6561ull) % RandomModulus);
    std::set<uint32_t> distinct(std::begin(core.RandomTable), std::end(core.RandomTable));
    EXPECT_EQ(distinct.size(), size_t(RandomTableSize));
    for (uint32_t v : core.RandomTable) ASSERT_LT(v, RandomModulus);
}

class RandomFile : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time off each other's file.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("korvane-random-" + std::to_string(::getpid()));
    void write(const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(RandomFile, ShortFileFillsLeadingEntriesLittleEndian) {
    write({0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB});
    testing::setUpPosition();
    ASSERT_TRUE(loadRandomTable(path.c_str()));
    EXPECT_EQ(core.RandomTable[0], 0x04030201u);
    EXPECT_EQ(core.RandomTable[1], 0xBBAAu);  // a partial number keeps the bytes it has
    EXPECT_EQ(core.RandomTable[2], 0u);
    EXPECT_EQ(core.RandomTable[RandomTableSize - 1], 0u);
}

TEST_F(RandomFile, LongFileIsReadUpToTheTableAndKeyFollows) {
    std::vector<uint8_t> bytes(RandomFileBytes + 100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    write(bytes);
    testing::setUpPosition();
    ASSERT_TRUE(loadRandomTable(path.c_str()));
    const int last = RandomTableSize - 1;
    // The top byte is widened before its shift: promoted to int, a value of 128 or more would
    // reach the sign bit.
    const uint32_t expected = bytes[4 * last] | bytes[4 * last + 1] << 8 | bytes[4 * last + 2] << 16 | uint32_t(bytes[4 * last + 3]) << 24;
    EXPECT_EQ(core.RandomTable[last], expected);
    const KeyPair loaded = core.PositionKey;
    computePositionKey();
    EXPECT_EQ(core.PositionKey, loaded);
}

TEST_F(RandomFile, MissingFileFallsBackToTheGenerator) {
    testing::setUpPosition();
    // setUpPosition has already generated the table; zeroing it proves that the 81 below comes
    // from the fallback.
    std::fill(std::begin(core.RandomTable), std::end(core.RandomTable), 0u);
    EXPECT_FALSE(loadRandomTable(path.c_str()));
    EXPECT_EQ(core.RandomTable[0], 81u);
    EXPECT_NE(core.PositionKey.low, 0u);
}

TEST(PositionKey, SinglePieceUsesItsPair) {
    testing::setUpPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const KeyPair kings = core.PositionKey;
    core.Board[21] = WhiteFlag | Pawn;  // a lone white pawn on a8, as the key sees it
    computePositionKey();
    // XOR with the kings' key cancels both kings and leaves the pawn's own pair: 32 * 21 + 1 = 673
    // for low, eight further for high.
    EXPECT_EQ(core.PositionKey.low ^ kings.low, core.RandomTable[673]);
    EXPECT_EQ(core.PositionKey.high ^ kings.high, core.RandomTable[681]);
}

TEST(PositionKey, EveryPieceCountsTheA8RookToo) {
    testing::setUpPosition();
    const KeyPair full = core.PositionKey;
    KeyPair expected;
    // 21 is a8 and 98 is h1. The mask 0x97 leaves out the moved and dark-square flags, so an empty
    // dark square does not count as a piece.
    for (int s = 21; s <= 98; ++s)
        if (core.Board[s] & 0x97) {
            const int colour = (core.Board[s] & BlackFlag) ? 1 : 0, type = core.Board[s] & 7;
            expected.low ^= core.RandomTable[32 * s + 16 * colour + type];
            expected.high ^= core.RandomTable[32 * s + 16 * colour + 8 + type];
        }
    EXPECT_EQ(full, expected);
    core.Board[21] = 0;
    computePositionKey();
    EXPECT_NE(core.PositionKey.low, full.low);
    EXPECT_NE(core.PositionKey.high, full.high);
}

}  // namespace
}  // namespace korvane
