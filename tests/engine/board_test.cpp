// The position model: start position, derived state, square names, move encoding, FEN.
#include "../support/test_support.h"
#include "engine/attacks.h"
#include "engine/perft.h"

namespace korvane {
namespace {

TEST(Board, StartPositionDerivedState) {
    testing::setUpPosition();
    EXPECT_EQ(0, std::memcmp(core.Board, StartBoard.data(), 120));
    EXPECT_EQ(core.WhitePieceCount[0], 16);
    EXPECT_EQ(core.BlackPieceCount[0], 16);
    EXPECT_EQ(core.WhitePawnCount[0], 8);
    EXPECT_EQ(core.BlackPawnCount[0], 8);
    EXPECT_EQ(core.WhiteMaterial[0], 4077);
    EXPECT_EQ(core.BlackMaterial[0], 4077);
    EXPECT_EQ(core.WhiteKingSquare, E1);
    EXPECT_EQ(core.BlackKingSquare, E8);
    EXPECT_EQ(core.WhiteKingFile, 5);
    EXPECT_EQ(core.BlackKingFile, 5);
    for (int file = 1; file <= 8; ++file) {
        EXPECT_EQ(core.WhitePawnsOnFile[file], 1);
        EXPECT_EQ(core.BlackPawnsOnFile[file], 1);
    }
    EXPECT_EQ(core.WhitePawnsOnFile[0] | core.WhitePawnsOnFile[9] | core.BlackPawnsOnFile[0] | core.BlackPawnsOnFile[9],
              0);
}

TEST(Board, StartPositionPawnMaps) {
    testing::setUpPosition();
    for (int s = 81; s <= 88; ++s) EXPECT_EQ(core.WhitePawnMap[s], 0x10) << s;
    for (int s = 31; s <= 38; ++s) EXPECT_EQ(core.BlackPawnMap[s], 0x80) << s;
    EXPECT_EQ(core.WhitePawnMap[A3], 1);
    EXPECT_EQ(core.WhitePawnMap[H3], 1);
    EXPECT_EQ(core.BlackPawnMap[A6], 1);
    EXPECT_EQ(core.BlackPawnMap[H6], 1);
    for (int s = 72; s <= 77; ++s) EXPECT_EQ(core.WhitePawnMap[s], 2) << s;
    for (int s = 42; s <= 47; ++s) EXPECT_EQ(core.BlackPawnMap[s], 2) << s;
    for (int s = 51; s <= 68; ++s) EXPECT_EQ(core.WhitePawnMap[s] | core.BlackPawnMap[s], 0) << s;
}

TEST(Board, SquareNamesAndColours) {
    struct Case {
        Square s;
        const char* name;
        bool dark;
    };
    for (const Case& c : {Case{21, "a8", false}, Case{28, "h8", true}, Case{91, "a1", true}, Case{98, "h1", false},
                          Case{95, "e1", true}, Case{25, "e8", false}}) {
        const std::string name{char(SquareNameTable[c.s][0] + 0x60), char(SquareNameTable[c.s][1] + 0x30)};
        EXPECT_EQ(name, c.name);
        EXPECT_EQ((EmptyBoard[c.s] & DarkSquareFlag) != 0, c.dark) << c.name;
    }
    EXPECT_EQ(SquareNameTable[20][0] | SquareNameTable[20][1] | SquareNameTable[99][0], 0);
    EXPECT_EQ(EmptyBoard[0], OffBoard);
    EXPECT_EQ(EmptyBoard[29], OffBoard);
}

// The start image byte by byte, rank 8 first (hexadecimal, files a to h), and the border.
TEST(Board, StartAndEmptyBoardBytes) {
    constexpr uint8_t Start[8][8] = {
        {0x84, 0xC2, 0x83, 0xC5, 0x86, 0xC3, 0x82, 0xC4}, {0xC1, 0x81, 0xC1, 0x81, 0xC1, 0x81, 0xC1, 0x81},
        {0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40}, {0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00},
        {0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40}, {0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00},
        {0x11, 0x51, 0x11, 0x51, 0x11, 0x51, 0x11, 0x51}, {0x54, 0x12, 0x53, 0x15, 0x56, 0x13, 0x52, 0x14},
    };
    for (int s = 0; s < 120; ++s) {
        const int row = s / 10 - 2, column = s % 10 - 1;
        if (!isPlayingSquare(s)) {
            EXPECT_EQ(StartBoard[s], 0x08) << s;
            EXPECT_EQ(EmptyBoard[s], 0x08) << s;
            continue;
        }
        EXPECT_EQ(StartBoard[s], Start[row][column]) << s;
        EXPECT_EQ(EmptyBoard[s], Start[row][column] & 0x40) << s;
    }
}

// Every named square against its mailbox index and its name.
TEST(Board, NamedSquares) {
    // clang-format off
    constexpr Square Named[8][8] = {
        {A8, B8, C8, D8, E8, F8, G8, H8}, {A7, B7, C7, D7, E7, F7, G7, H7},
        {A6, B6, C6, D6, E6, F6, G6, H6}, {A5, B5, C5, D5, E5, F5, G5, H5},
        {A4, B4, C4, D4, E4, F4, G4, H4}, {A3, B3, C3, D3, E3, F3, G3, H3},
        {A2, B2, C2, D2, E2, F2, G2, H2}, {A1, B1, C1, D1, E1, F1, G1, H1},
    };
    // clang-format on
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const Square s = Named[row][column];
            EXPECT_EQ(s, 21 + 10 * row + column);
            const std::string name{char(SquareNameTable[s][0] + 0x60), char(SquareNameTable[s][1] + 0x30)};
            EXPECT_EQ(name, (std::string{char('a' + column), char('8' - row)}));
        }
    EXPECT_EQ(PlayingSpan, 78);
}

TEST(Board, PromotionToBytesDecode) {
    struct Case {
        Square from;
        uint8_t toByte;
        Colour mover;
        Square destination;
        uint8_t type;
    };
    const Case cases[] = {
        {32, 142, Colour::White, 22, Queen},   // b7-b8 queen
        {32, 129, Colour::White, 21, Knight},  // b7xa8 knight
        {32, 131, Colour::White, 23, Knight},  // b7xc8 knight
        {87, 214, Colour::Black, 98, Rook},    // g2xh1 rook
        {87, 217, Colour::Black, 97, Queen},   // g2-g1 queen: to-byte - 120 is the destination
        {82, 199, Colour::Black, 91, Knight},  // b2xa1 knight (lowest black code)
        {85, 65, Colour::White, 65, 0},        // plain e2-e4
    };
    for (const Case& c : cases) {
        const DecodedTo d = decodeToByte(c.from, c.toByte, c.mover);
        EXPECT_EQ(d.destination, c.destination) << int(c.toByte);
        EXPECT_EQ(d.promotion, c.type) << int(c.toByte);
    }
}

TEST(Fen, RoundTripsAndConventionFlags) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 0 8",
                            "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 30"}) {
        testing::setUpPosition(fen);
        int ply = 0;
        ASSERT_EQ(loadFen(fen, &ply), "");
        EXPECT_EQ(toFen(ply), fen);
    }
    // Pieces off their start squares carry the moved flag; castling rights the FEN denies
    // turn into moved flags on king and rook.
    testing::setUpPosition("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    EXPECT_EQ(core.Board[E1], 0x56);
    EXPECT_EQ(core.Board[H1], 0x14);
    EXPECT_EQ(core.Board[A1], 0x54 | MovedFlag);
    EXPECT_EQ(core.Board[E8], 0x86);
    EXPECT_EQ(core.Board[A8], 0x84);
    EXPECT_EQ(core.Board[H8], 0xC4 | MovedFlag);
    testing::setUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 12");
    EXPECT_EQ(core.LastMoveFrom, D7);
    EXPECT_EQ(core.LastMoveTo, D5);
    EXPECT_EQ(core.Board[E5], DarkSquareFlag | MovedFlag | WhiteFlag | Pawn);
    EXPECT_EQ(core.Board[E1] & MovedFlag, MovedFlag);  // no right needs the king
}

// A right whose king or rook is not on its start square cannot be used: it is dropped, so
// that the pieces carry the same flags as when the FEN had left it out.
TEST(Fen, ARightWithoutItsKingAndRookIsDropped) {
    struct Case {
        const char* given;
        const char* written;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQRNKB w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQRNKB w kq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2N w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2N w Qkq - 0 1"},
        {"r3k1r1/8/8/8/8/8/8/4K3 b KQkq - 0 1", "r3k1r1/8/8/8/8/8/8/4K3 b q - 0 1"},
    };
    for (const Case& c : cases) {
        testing::setUpPosition(c.given);
        const Core given = core;
        EXPECT_EQ(toFen(), c.written);
        testing::setUpPosition(c.written);
        EXPECT_EQ(std::memcmp(given.Board, core.Board, sizeof core.Board), 0) << c.given;
    }
    // The king on e1 without its rook on h1 counts as moved, as with no right at all.
    testing::setUpPosition("4k3/8/8/8/8/8/8/4K2N w K - 0 1");
    EXPECT_EQ(core.Board[E1], 0x56 | MovedFlag);
}

TEST(Fen, GamePlyFromMoveNumberAndSide) {
    int ply = -1, clock = -1;
    testing::setUpPosition();
    ASSERT_EQ(loadFen("4k3/8/8/8/8/8/8/4K3 b - - 7 12", &ply, &clock), "");
    EXPECT_EQ(ply, 23);
    EXPECT_EQ(clock, 7);
    ASSERT_EQ(loadFen("4k3/8/8/8/8/8/8/4K3 w - -", &ply), "");
    EXPECT_EQ(ply, 0);
    // The largest counters accepted.
    ASSERT_EQ(loadFen("4k3/8/8/8/8/8/8/4K3 b - - 9999 9999", &ply, &clock), "");
    EXPECT_EQ(ply, 19997);
    EXPECT_EQ(clock, 9999);
}

TEST(Fen, MalformedInputIsRejectedAndLeavesTheModelUnchanged) {
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",         // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",   // nine squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w - - 0 1",   // unknown piece
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x - - 0 1",   // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KX - 0 1",  // castling
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e4 0 1",  // en-passant rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e6 0 1",  // no pawn made that step
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - x 1",   // clock
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",   // no black king
        "Pnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w - - 0 1",   // pawn on the last rank
        "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",                         // side not to move in check
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1073741825",                  // move number beyond any game
        "4k3/8/8/8/8/8/8/4K3 w - - 0 10000",
        "4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999",  // beyond an int
        "4k3/8/8/8/8/8/8/4K3 w - - 10000 1",        // halfmove clock beyond any game
        "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
    };
    testing::setUpPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const Core before = core;
    for (const char* fen : bad) {
        EXPECT_NE(loadFen(fen), "") << fen;
        EXPECT_EQ(0, std::memcmp(&before, &core, sizeof core)) << fen;
    }
}

}  // namespace
}  // namespace korvane
