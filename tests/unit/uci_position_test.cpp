// The UCI front end's position handling, move listing and perft, in-process.
#include <sstream>

#include "test_support.h"
#include "uci/uci.h"

namespace korvane {
namespace {

// out must stay declared before engine, which is constructed with a reference to it. send()
// empties out first, so it returns the answer to that one line. The board itself lives in the
// global core, not in the session.
struct Session {
    std::ostringstream out;
    UciEngine engine{out};
    std::string send(const std::string& line) {
        out.str("");
        engine.handle(line);
        return out.str();
    }
    std::string fen() {
        const std::string d = send("d");
        const auto at = d.find("Fen: ");
        return d.substr(at + 5, d.find('\n', at) - at - 5);
    }
};

TEST(UciPosition, MovesAreReplayedOnTheGameBoard) {
    Session s;
    s.send("position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3 f8e7 d1d2 e8g8 e1c1");
    // The clock reads 4 because f8e7, d1d2, e8g8 and e1c1 follow the last pawn move, f2f3.
    EXPECT_EQ(s.fen(), "rn1q1rk1/1p2bppp/p2pbn2/4p3/4P3/1NN1BP2/PPPQ2PP/2KR1B1R b - - 4 10");
    EXPECT_EQ(s.engine.gamePly(), 19);
    // Castled rooks carry the moved flag on the game board; dark-square flags stay.
    EXPECT_EQ(core.Board[94], 0x34);  // d1 is light: white rook, moved
    // 0xE4 is rook type 4 plus moved 0x20, dark square 0x40 and black 0x80; the white rook's 0x34
    // has 0x10 for its colour and no dark flag.
    EXPECT_EQ(core.Board[26], 0xE4);  // f8 is dark: black rook, moved
    // Both values are the king's square after castling: g8 is 27 and c1 is 93.
    EXPECT_EQ(core.BlackCastled, 27);
    EXPECT_EQ(core.WhiteCastled, 93);
}

TEST(UciPosition, EnPassantAndPromotionMoves) {
    Session s;
    s.send("position fen 4k3/1P6/8/4pP2/8/8/8/4K3 w - e6 0 1 moves f5e6 e8f8 b7b8q");
    // Taking en passant empties e5 as well, and the promotion resets the halfmove clock to 0.
    EXPECT_EQ(s.fen(), "1Q3k2/8/4P3/8/8/8/8/4K3 b - - 0 2");
}

TEST(UciPosition, BadInputKeepsThePreviousPosition) {
    Session s;
    // A move is played first so that a fallback to the starting position would be noticed.
    s.send("position startpos moves e2e4");
    const std::string before = s.fen();
    for (const char* bad : {"position startpos moves e7e5 e2e4", "position startpos moves e2e5",
                            "position startpos moves e7e8x", "position fen 8/8/8 w - - 0 1", "position",
                            "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves a1a1"}) {
        const std::string answer = s.send(bad);
        EXPECT_EQ(answer.rfind("info string ", 0), 0u) << bad << ": " << answer;
        EXPECT_EQ(s.fen(), before) << bad;
    }
}

TEST(UciPosition, MovesListsTheGeneratorOrder) {
    Session s;
    s.send("position startpos");
    EXPECT_EQ(s.send("moves"),
              "moves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4\n");
    s.send("position fen r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const std::string moves = s.send("moves");
    // Five characters of "moves" and twelve entries of six, space included. Only this prefix is
    // compared, as the king's moves are listed too.
    EXPECT_EQ(moves.substr(0, 5 + 12 * 6), "moves b7b8q b7b8r b7b8b b7b8n b7c8q b7c8r b7c8b b7c8n b7a8q b7a8r b7a8b b7a8n");
}

TEST(UciPosition, PerftDividesByRootMove) {
    Session s;
    s.send("position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
    const std::string out = s.send("go perft 3");
    EXPECT_NE(out.find("b4b1: "), std::string::npos);
    EXPECT_NE(out.find("\nNodes searched: 2812\n"), std::string::npos);
    EXPECT_EQ(s.send("go perft 0").rfind("info string", 0), 0u);
}

}  // namespace
}  // namespace korvane
