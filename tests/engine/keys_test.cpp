/*
 * Checks the table of random numbers and the position key that is built from it. The table comes
 * from a built-in generator or from a file, and a file that cannot be used leads back to the
 * generator. The key has two halves, each the exclusive-or of table entries chosen by the pieces
 * and their squares. Table, board and key live in the global core, so a test that edits the board
 * directly must call computePositionKey before it reads the key.
 */
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "../support/test_support.h"

namespace korvane {
namespace {

// The sequence starts at 81 and goes on by squaring: 81 * 81 = 6561, then 6561 * 6561 reduced by
// RandomModulus.
TEST(RandomTable, BuiltInGenerator) {
    generateRandomTable();
    EXPECT_EQ(core.RandomTable[0], 81u);
    EXPECT_EQ(core.RandomTable[1], 6561u);
    EXPECT_EQ(core.RandomTable[2], (6561ull * 6561ull) % RandomModulus);
    std::set<uint32_t> distinct(std::begin(core.RandomTable), std::end(core.RandomTable));
    // A set drops duplicates, so equal sizes prove that no number occurs twice. Two equal entries
    // would cancel each other in an exclusive-or.
    EXPECT_EQ(distinct.size(), size_t(RandomTableSize));
    for (uint32_t v : core.RandomTable) ASSERT_LT(v, RandomModulus);
}

class RandomFile : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from sharing a file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvane-random-" + std::to_string(::getpid()));
    void write(const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.string().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Removing a path that does not exist is no error, so tests that write no file can use the
    // fixture as well.
    void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(RandomFile, ShortFileFillsLeadingEntriesLittleEndian) {
    write({0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB});
    testing::setUpPosition();
    ASSERT_TRUE(loadRandomTable(path.string().c_str()));
    // The first byte is the lowest: 01 02 03 04 becomes 0x04030201. Entries the file does not
    // reach are zero, not generator numbers.
    EXPECT_EQ(core.RandomTable[0], 0x04030201u);
    EXPECT_EQ(core.RandomTable[1], 0xBBAAu);  // a partial number keeps the bytes it has
    EXPECT_EQ(core.RandomTable[2], 0u);
    EXPECT_EQ(core.RandomTable[RandomTableSize - 1], 0u);
}

TEST_F(RandomFile, LongFileIsReadUpToTheTableAndKeyFollows) {
    // 100 bytes more than the table takes, to show that the surplus is ignored.
    std::vector<uint8_t> bytes(RandomFileBytes + 100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    write(bytes);
    testing::setUpPosition();
    ASSERT_TRUE(loadRandomTable(path.string().c_str()));
    const int last = RandomTableSize - 1;
    // The top byte is widened to uint32_t before the shift, since a value of 128 or more shifted
    // by 24 would reach the sign bit of an int.
    const uint32_t expected =
        bytes[4 * last] | bytes[4 * last + 1] << 8 | bytes[4 * last + 2] << 16 | uint32_t(bytes[4 * last + 3]) << 24;
    EXPECT_EQ(core.RandomTable[last], expected);
    // Loading must already have refreshed the key for the new table, so computing it again changes
    // nothing.
    const KeyPair loaded = core.PositionKey;
    computePositionKey();
    EXPECT_EQ(core.PositionKey, loaded);
}

TEST_F(RandomFile, MissingFileFallsBackToTheGenerator) {
    testing::setUpPosition();
    // Clears the table first, so that the 81 found below can only come from the fallback of this
    // call.
    std::fill(std::begin(core.RandomTable), std::end(core.RandomTable), 0u);
    EXPECT_FALSE(loadRandomTable(path.string().c_str()));
    EXPECT_EQ(core.RandomTable[0], 81u);
    EXPECT_NE(core.PositionKey.low, 0u);
}

TEST_F(RandomFile, AnythingButARegularFileFallsBackToTheGenerator) {
    // A separate path, because TearDown removes just the plain file. The test clears this folder
    // itself, before and after.
    const std::filesystem::path base = path.string() + "-odd";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "folder");
    std::vector<const char*> names = {"folder"};
#if !defined(_WIN32)
    // This device delivers zero bytes without end, so reading it would fill the table with zeros
    // instead of failing.
    std::filesystem::create_symlink("/dev/zero", base / "zero");
    ASSERT_EQ(::mkfifo((base / "fifo").c_str(), 0600), 0);  // no writer: an open would wait
    names.insert(names.end(), {"zero", "fifo"});
#endif
    for (const char* name : names) {
        testing::setUpPosition();
        std::fill(std::begin(core.RandomTable), std::end(core.RandomTable), 0u);
        EXPECT_FALSE(loadRandomTable((base / name).string().c_str())) << name;
        EXPECT_EQ(core.RandomTable[0], 81u) << name;
    }
    std::filesystem::remove_all(base);
}

TEST(PositionKey, SinglePieceUsesItsPair) {
    testing::setUpPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const KeyPair kings = core.PositionKey;
    // Written straight to the board because loadFen refuses a pawn on the last rank.
    core.Board[A8] = WhiteFlag | Pawn;  // a lone white pawn on a8, as the key sees it
    computePositionKey();
    // The kings' entries cancel in the exclusive-or and leave the pawn's own pair: entry 673 for
    // the low half and entry 681 for the high half.
    EXPECT_EQ(core.PositionKey.low ^ kings.low, core.RandomTable[673]);
    EXPECT_EQ(core.PositionKey.high ^ kings.high, core.RandomTable[681]);
}

TEST(PositionKey, PlacementAloneDecides) {
    // Side to move, castling rights, en-passant square and clocks are not part of the key.
    testing::setUpPosition("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    const KeyPair key = core.PositionKey;
    testing::setUpPosition("r3k2r/8/8/3pP3/8/8/8/R3K2R b - - 17 40");
    // Without castling rights the kings and rooks carry the moved flag, so the board bytes differ
    // here and the key must ignore that flag.
    EXPECT_EQ(core.PositionKey, key);
    // The same pieces on other squares: a different key.
    testing::setUpPosition("r3k2r/8/8/4P3/3p4/8/8/R3K2R b KQkq - 0 1");
    // One pawn has moved, from d5 to d4.
    EXPECT_NE(core.PositionKey.high, key.high);
}

TEST(PositionKey, EveryPieceOfTheStartPositionCounts) {
    testing::setUpPosition();
    const KeyPair full = core.PositionKey;
    // Each piece changes both halves, the corner squares 21 and 98 included, and the key of
    // the whole board is the exclusive-or of the keys of its two armies.
    int pieces = 0;
    for (int s = A8; s <= H1; ++s) {
        const PieceCode piece = core.Board[s];
        // Skips empty squares and also the border cells that lie between the ranks in the mailbox.
        if (!(piece & (WhiteFlag | BlackFlag))) continue;
        ++pieces;
        core.Board[s] = piece & DarkSquareFlag;
        computePositionKey();
        EXPECT_NE(core.PositionKey.low, full.low) << "square " << s;
        EXPECT_NE(core.PositionKey.high, full.high) << "square " << s;
        // Put back before the next turn, so that just one piece is missing at a time.
        core.Board[s] = piece;
    }
    EXPECT_EQ(pieces, 32);
    // Key of the start position with the other army wiped off the board.
    auto armyKey = [](uint8_t colour) {
        testing::setUpPosition();
        for (int s = A8; s <= H1; ++s)
            if ((core.Board[s] & (WhiteFlag | BlackFlag)) && !(core.Board[s] & colour)) core.Board[s] &= DarkSquareFlag;
        computePositionKey();
        return core.PositionKey;
    };
    const KeyPair white = armyKey(WhiteFlag), black = armyKey(BlackFlag);
    EXPECT_EQ(full.low, white.low ^ black.low);
    EXPECT_EQ(full.high, white.high ^ black.high);
    EXPECT_NE(white, black);
}

}  // namespace
}  // namespace korvane
