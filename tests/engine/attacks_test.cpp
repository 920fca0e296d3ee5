#include "engine/attacks.h"
#include "../support/test_support.h"

namespace korvane {
namespace {

// Hand-checked positions, one attacker kind each, in the order the test looks for them.
TEST(PointTests, ReportsTypeAndSquareOfTheFirstAttacker) {
    struct Case {
        const char* fen;
        Square square;
        bool byWhite;
        AttackResult expected;
    };
    const Case cases[] = {
        {StartFen, E2, true, 0x055E},                            // e2: queen d1 at s + 9, before K, B, N
        {StartFen, E1, false, 0},                                // e1
        {"4k3/8/8/8/2P5/8/8/3RK3 w - - 0 1", C5, true, 0x0000},  // c4 pawn hits b5 and d5, not c5
        {"4k3/8/8/8/2P5/8/8/3RK3 w - - 0 1", D5, true, 0x013F},  // d5: pawn c4 (63) before rook d1
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", D5, true, 0x045E},    // d5: rook d1 along the file
        {"4k3/8/8/8/8/2N5/8/4K3 w - - 0 1", D5, true, 0x0249},   // d5: knight c3 (73)
        {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", D4, true, 0x035B},    // d4: bishop a1 (91) along the diagonal
        {"8/8/8/5k2/3K4/8/8/8 w - - 0 1", E5, true, 0x0640},     // e5: the white king d4, by its square
        {"8/8/8/5k2/3K4/8/8/8 w - - 0 1", E5, false, 0x0638},    // e5: the black king f5
        {"8/8/8/5k2/3K4/8/8/8 w - - 0 1", D4, true, 0},          // never the king's own square
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", E1, false, 0x0154},  // black pawn d2 attacks e1 (s - 11)
        {"4k3/8/8/8/8/8/8/r2BK3 w - - 0 1", 95, false, 0},       // rook a1 blocked by the bishop d1
    };
    for (const Case& c : cases) {
        testing::setUpPosition(c.fen);
        const AttackResult r = c.byWhite ? isAttackedByWhite(c.square) : isAttackedByBlack(c.square);
        EXPECT_EQ(r, c.expected) << c.fen << " square " << int(c.square);
        EXPECT_EQ(core.AttackWord, r);
    }
}

TEST(AttackMap, StartPosition) {
    testing::setUpPosition();
    rebuildAttackMap();
    const uint8_t expected[8][8] = {
        {0x00, 0x40, 0x40, 0x80, 0x40, 0x80, 0x40, 0x00},  // rank 8
        {0x40, 0x20, 0x40, 0xE0, 0xE0, 0x80, 0x20, 0x40},  // rank 7
        {0x30, 0x10, 0x30, 0x10, 0x10, 0x30, 0x10, 0x30},  // rank 6
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0x03, 0x01, 0x03, 0x01, 0x01, 0x03, 0x01, 0x03},  // rank 3
        {0x04, 0x02, 0x04, 0x0E, 0x0E, 0x08, 0x02, 0x04},  // rank 2
        {0x00, 0x04, 0x04, 0x08, 0x04, 0x08, 0x04, 0x00},  // rank 1
    };
    for (int row = 0; row < 8; ++row)
        for (int file = 1; file <= 8; ++file)
            EXPECT_EQ(core.AttackMap[squareAt(file, 8 - row)], expected[row][file - 1])
                << "file " << file << " rank " << 8 - row;
}

TEST(AttackMap, RaysStopAtTheFirstPieceAndMarkIt) {
    testing::setUpPosition("4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1");
    rebuildAttackMap();
    EXPECT_EQ(core.AttackMap[D2] & WhiteMinorAttack, WhiteMinorAttack);  // d2, the blocking pawn, is marked
    EXPECT_EQ(core.AttackMap[E3] & WhiteMinorAttack, 0);                 // e3 behind it is not
    EXPECT_EQ(core.AttackMap[B2] & WhiteMinorAttack, WhiteMinorAttack);  // b2 on the open diagonal
}

}  // namespace
}  // namespace korvane
