// The static evaluation: the frame (start value, lazy exit, phase, king terms, the mating table
// for king, bishop and knight), the pawn and piece terms, and colour symmetry. Expected values
// are worked out by hand from the tables; a twin position that differs in one feature isolates
// a single term where a full sum would be long.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "engine/attacks.h"
#include "engine/core.h"
#include "engine/fen.h"
#include "engine/game_state.h"
#include "search/draw.h"
#include "search/eval_tables.h"
#include "search/evaluate.h"
#include "search/search_state.h"

namespace korvane {
namespace {

struct Extras {
    uint8_t whiteCastled = 0;
    uint8_t blackCastled = 0;
    uint16_t gamePly = 40;
};

void load(const std::string& fen, Extras extras = {}) {
    ASSERT_EQ(loadFen(fen), "") << fen;
    core.WhiteCastled = extras.whiteCastled;
    core.BlackCastled = extras.blackCastled;
    game.GamePly = extras.gamePly;
}

// The side-to-move score with the given window, as a search node would compute it: node
// entry's draw tests set KbnFlag first.
Score evalWindow(Score alpha, Score beta, Score bonus = ScoreEqual) {
    search.RootMoveBonus = bonus;
    search.Alpha[core.Ply] = alpha;
    search.Beta[core.Ply] = beta;
    nodeEntry();
    return evaluate();
}

// Centipawns for the side to move, full window.
int sideToMove(const std::string& fen, Extras extras = {}) {
    load(fen, extras);
    return int16_t(evalWindow(ScoreMinusInfinity, ScorePlusInfinity) - ScoreEqual);
}

// Centipawns in White's view, full window.
int whiteView(const std::string& fen, Extras extras = {}) {
    load(fen, extras);
    return int16_t(evaluateWhiteView() - ScoreEqual);
}

std::string withSide(std::string fen, char side) {
    fen[fen.find(' ') + 1] = side;
    return fen;
}

// A FEN from piece placements such as "Ke4" (upper case White), no castling rights.
std::string fenOf(const std::vector<std::string>& pieces, char side) {
    char board[8][8];
    for (auto& rank : board)
        for (char& c : rank) c = '.';
    for (const auto& p : pieces) board[8 - (p[2] - '0')][p[1] - 'a'] = p[0];
    std::string fen;
    for (int r = 0; r < 8; ++r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            if (board[r][f] == '.') {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += board[r][f];
        }
        if (empty) fen += char('0' + empty);
        if (r < 7) fen += '/';
    }
    return fen + " " + side + " - - 0 1";
}

// Ranks mirrored, colours swapped, the other side to move.
std::string mirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);
    std::vector<std::string> ranks;
    std::stringstream ps(placement);
    for (std::string r; std::getline(ps, r, '/');) ranks.push_back(r);
    std::string out;
    for (int i = int(ranks.size()) - 1; i >= 0; --i) {
        for (char c : ranks[i])
            out += std::isupper(uint8_t(c)) ? char(std::tolower(uint8_t(c))) : char(std::toupper(uint8_t(c)));
        if (i) out += '/';
    }
    std::string rights;
    for (char c : std::string("KQkq")) {
        const char from = std::isupper(uint8_t(c)) ? char(std::tolower(uint8_t(c))) : char(std::toupper(uint8_t(c)));
        if (castling.find(from) != std::string::npos) rights += c;
    }
    if (rights.empty()) rights = "-";
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return out + " " + (side == "w" ? "b" : "w") + " " + rights + " " + ep + rest;
}

uint8_t mirrorCastled(uint8_t square) { return square ? mirrorSquare(square) : 0; }

// ---- Frame ---------------------------------------------------------------------------------

TEST(Evaluate, StartPositionGivesTheRootBonusForEitherSide) {
    for (Score bonus : {Score(0x8000), Score(0x8040), Score(0x7FC0)}) {
        for (char side : {'w', 'b'}) {
            load(withSide(StartFen, side));
            EXPECT_EQ(evalWindow(ScoreMinusInfinity, ScorePlusInfinity, bonus), bonus)
                << "side " << side << " bonus " << bonus;
        }
    }
}

TEST(Evaluate, PhaseFromPiecesBesidesKingAndPawns) {
    struct Case {
        const char* fen;
        uint8_t endgame;
    };
    const Case cases[] = {
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", 1},                 // one queen each
        {"4k3/8/8/8/8/8/8/NNBBK3 w - - 0 1", 0},                // four minors against nothing
        {"4k3/8/8/8/8/8/8/NNB1K3 w - - 0 1", 1},                // three minors
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/RNB1K3 w - - 0 1", 1},  // pawns do not count
        {"r3k2r/8/8/8/8/8/8/RQ2K2R b - - 0 1", 1},
        {StartFen, 0},
    };
    for (const Case& c : cases) {
        load(c.fen);
        search.EndgameFlag = 7;
        evaluateWhiteView();
        EXPECT_EQ(search.EndgameFlag, c.endgame) << c.fen;
    }
}

TEST(Evaluate, LazyExitMarginFollowsTheMoversMaterial) {
    // White is a knight up: margin 382 for White's 4077, 352 for Black's 3752.
    const std::string fen = "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    struct Case {
        char side;
        int lazy;  // material for the side to move
        int margin;
    };
    for (const Case& c : {Case{'w', 325, 382}, Case{'b', -325, 352}}) {
        load(withSide(fen, c.side));
        const Score full = evalWindow(ScoreMinusInfinity, ScorePlusInfinity);
        const Score lazy = Score(ScoreEqual + c.lazy);
        ASSERT_NE(full, lazy) << "the fixture needs positional terms";
        const Score atMargin = Score(lazy + c.margin);
        EXPECT_EQ(evalWindow(atMargin, ScorePlusInfinity), full) << c.side;
        EXPECT_EQ(evalWindow(Score(atMargin + 1), ScorePlusInfinity), lazy) << c.side;
        const Score belowMargin = Score(lazy - c.margin);
        EXPECT_EQ(evalWindow(ScoreMinusInfinity, belowMargin), full) << c.side;
        EXPECT_EQ(evalWindow(ScoreMinusInfinity, Score(belowMargin - 1)), lazy) << c.side;
        search.EndgameFlag = 7;
        evalWindow(Score(atMargin + 1), ScorePlusInfinity);
        EXPECT_EQ(search.EndgameFlag, 0) << "written on the lazy exit too";
    }
}

TEST(Evaluate, NoLazyExitWithAtMostOneMinorPiece) {
    struct Case {
        const char* fen;
        bool lazy;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/PPPPP3/4K3 w - - 0 1", false},   // kings and pawns
        {"4k3/8/8/8/8/8/PPPPP3/4KN2 w - - 0 1", false},  // one knight
        {"4k3/8/8/8/8/8/PPPPP3/4KB2 w - - 0 1", false},  // one bishop
        {"4k3/8/8/8/8/8/PPPPP3/4KR2 w - - 0 1", true},   // a rook
    };
    for (const Case& c : cases) {
        load(c.fen);
        const Score full = evalWindow(ScoreMinusInfinity, ScorePlusInfinity);
        const Score narrow = evalWindow(0x7FF0, 0x8010);
        const int material = core.WhiteMaterial[0] - core.BlackMaterial[0];
        if (c.lazy) {
            EXPECT_EQ(narrow, Score(ScoreEqual + material)) << c.fen;
            EXPECT_EQ(search.EndgameFlag, 1) << c.fen;
        } else {
            EXPECT_EQ(narrow, full) << c.fen;
        }
    }
}

// ---- King, bishop and knight against king --------------------------------------------------

TEST(Evaluate, KbnDrivesTheBareKingToTheBishopsCorner) {
    struct Case {
        const char* fen;
        uint8_t flag;
        int score;  // side to move: 651 material and 8 x the corner table
    };
    const Case cases[] = {
        {"k7/8/8/8/8/2K5/8/1B1N4 w - - 0 1", 0x03, 651 + 8 * 255},  // light bishop, light corner
        {"8/1k6/8/8/8/2K5/8/1B1N4 w - - 0 1", 0x03, 651 + 8 * 204},
        {"8/8/8/3k4/8/2K5/8/1B1N4 b - - 0 1", 0x03, -651},         // centre: nothing
        {"7k/8/8/8/8/2K5/8/2BN4 w - - 0 1", 0x43, 651 + 8 * 255},  // dark bishop, dark corner
        {"k7/8/8/8/8/2K5/8/2BN4 w - - 0 1", 0x43, 651},            // dark bishop, light corner
        {"kbn5/8/8/8/8/8/8/K7 b - - 0 1", 0x41, 651 + 8 * 255},    // Black has the pieces
        {"k1bn4/8/8/8/8/8/8/7K w - - 0 1", 0x01, -651 - 8 * 255},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(int16_t(evalWindow(ScoreMinusInfinity, ScorePlusInfinity) - ScoreEqual), c.score) << c.fen;
        EXPECT_EQ(search.KbnFlag, c.flag) << c.fen;
    }
}

TEST(Evaluate, KbnFlagOnlyForBishopAndKnightAgainstBareKing) {
    for (const char* fen : {"kb6/8/8/8/8/8/8/KN6 w - - 0 1", "k7/8/8/8/8/8/8/KBB5 w - - 0 1",
                            "k7/p7/8/8/8/8/8/KBN5 w - - 0 1", StartFen}) {
        load(fen);
        evalWindow(ScoreMinusInfinity, ScorePlusInfinity);
        EXPECT_EQ(search.KbnFlag, 0xFF) << fen;
    }
}

// ---- Endgame king terms --------------------------------------------------------------------

TEST(Evaluate, OppositionCostsTheSideToMove) {
    // Each position against a twin whose white king stands on a square of the same table
    // value but not in opposition; the pawns a2/a7 block each other and do not depend on it.
    struct Case {
        const char* whiteKing;
        const char* blackKing;
        const char* twinKing;
        int bonus;  // with only kings and pawns
    };
    const Case cases[] = {
        {"Ke4", "ke6", "Kd4", 32}, {"Ke5", "kg5", "Kd5", 32}, {"Kc5", "kg5", "Kc6", 16},
        {"Kb4", "kh4", "Kb5", 8},  {"Ke2", "ke6", "Kd2", 16}, {"Ke2", "ke8", "Kd2", 8},
    };
    for (const Case& c : cases) {
        for (bool withKnights : {false, true}) {
            for (char side : {'w', 'b'}) {
                std::vector<std::string> p = {c.whiteKing, c.blackKing, "Pa2", "pa7"};
                std::vector<std::string> twin = {c.twinKing, c.blackKing, "Pa2", "pa7"};
                if (withKnights) {
                    for (auto* v : {&p, &twin}) {
                        v->push_back("Nh1");
                        v->push_back("nh8");
                    }
                }
                const int expected = withKnights ? c.bonus / 2 : c.bonus;
                EXPECT_EQ(sideToMove(fenOf(p, side)) - sideToMove(fenOf(twin, side)), -expected) << fenOf(p, side);
            }
        }
    }
}

TEST(Evaluate, OppositionFullSum) {
    // King tables e4 +30 and Black's e6 (White's e3) 26; the pawns cancel.
    EXPECT_EQ(sideToMove(fenOf({"Ke4", "ke6", "Pa2", "pa7"}, 'w')), 4 - 32);
    EXPECT_EQ(sideToMove(fenOf({"Ke4", "ke6", "Pa2", "pa7"}, 'b')), -(4 + 32));
}

// ---- Pawns ---------------------------------------------------------------------------------

TEST(Evaluate, PassedPawnRuleOfTheSquare) {
    // White king e1 (table -20); the lone pawn is isolated (-32).
    struct Case {
        const char* fen;
        int score;  // side to move
    };
    const Case cases[] = {
        // e6, king e8: stoppable; 100 + 25 + 48 - 32.
        {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", 141},
        {"4k3/8/4P3/8/8/8/8/4K3 b - - 0 1", -141},
        // king a8, four files away: unstoppable either side to move (+512 + 96).
        {"k7/8/4P3/8/8/8/8/4K3 w - - 0 1", 779},
        {"k7/8/4P3/8/8/8/8/4K3 b - - 0 1", -779},
        // king b8, three files away: only when White is to move.
        {"1k6/8/4P3/8/8/8/8/4K3 w - - 0 1", 769},
        {"1k6/8/4P3/8/8/8/8/4K3 b - - 0 1", -161},
        // king d5 behind the pawn: unstoppable; with Black to move the pawn counts from e5.
        {"8/8/4P3/3k4/8/8/8/4K3 w - - 0 1", 699},
        {"8/8/4P3/3k4/8/8/8/4K3 b - - 0 1", -91},
        // a2 counts from a3 (double step): king g8 six files away catches it only on move.
        {"6k1/8/8/8/8/8/P7/4K3 w - - 0 1", 654},
        {"6k1/8/8/8/8/8/P7/4K3 b - - 0 1", -110},
    };
    for (const Case& c : cases) EXPECT_EQ(sideToMove(c.fen), c.score) << c.fen;
}

TEST(Evaluate, RuleOfTheSquareForAPawnOnItsFirstRank) {
    // A set-up black pawn on f8 with White to move: q = f8 - 10 is a border square, which the
    // square tables give rank 0, so Black's q is beyond every white king's rank: unstoppable
    // (+528 against Black to move, where q = f8 and the king on b2 catches it).
    struct Case {
        bool whiteToMove;
        int score;
    };
    for (const Case& c : {Case{true, -594}, Case{false, -66}}) {
        testing::setUpPlacement("5p2/8/8/8/8/8/1K6/6k1", c.whiteToMove);
        game.GamePly = 40;
        EXPECT_EQ(int16_t(evaluateWhiteView() - ScoreEqual), c.score) << (c.whiteToMove ? "White" : "Black");
    }
}

TEST(Evaluate, LostPawnInTheMiddlegame) {
    // White's view with White to move minus with Black to move: d4 hangs to e5 only when Black
    // is to move, and then loses 100 and its own terms (19 table + 32 passed).
    struct Case {
        const char* fen;
        int difference;
    };
    const Case cases[] = {
        {"rnb1k2r/8/5p2/4p3/3P4/8/8/RNB1K2R w - - 0 1", 151},
        {"rnb1k2r/8/5p2/4p3/3P4/2P5/8/RNB1K2R w - - 0 1", 0},  // defended by a pawn
        {"rnb1k2r/8/5p2/4p3/3P4/8/8/RNBRK3 w - - 0 1", 0},     // defended by a rook
        {"4k3/8/5p2/4p3/3P4/8/8/R3K3 w - - 0 1", 0},           // endgame: no such rule
    };
    for (const Case& c : cases)
        EXPECT_EQ(whiteView(withSide(c.fen, 'w')) - whiteView(withSide(c.fen, 'b')), c.difference) << c.fen;
}

TEST(Evaluate, LostPawnSeesTheKingsWhereTheyStand) {
    // Set-up positions: the king squares say e8 (a missing king stands there) and c5 (the
    // later of two), but only a king on the board attacks d7. Black to move, middlegame.
    struct Case {
        const char* placement;
        int score;
    };
    const Case cases[] = {
        {"8/3P4/8/8/8/8/8/4K3", 216},          // no black king: d7 keeps its terms
        {"4k3/3P4/8/2k5/8/8/8/NNNNK3", 1281},  // the king on e8 wins d7
    };
    for (const Case& c : cases) {
        testing::setUpPlacement(c.placement, false);
        game.GamePly = 40;
        EXPECT_EQ(int16_t(evaluateWhiteView() - ScoreEqual), c.score) << c.placement;
    }
}

TEST(Evaluate, HangingMeansWhatThePointAttackTestsSay) {
    // Every square of positions full of x-rays, pins and crowded lines, for either owner.
    for (const char* fen :
         {StartFen, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
          "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
          "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
          "4k3/8/3K4/8/8/8/8/8 w - - 0 1", "1q2r1k1/5ppp/8/1Q6/4B3/8/5PPP/4R1K1 b - - 0 1",
          // knights and queens on the edges and in the corners
          "N3k2n/1q4Q1/8/7N/n7/8/1Q4q1/n3K2N w - - 0 1"}) {
        load(fen);
        for (int s = A8; s <= H1; ++s) {
            if (!isPlayingSquare(s)) continue;
            const bool white = isAttackedByWhite(Square(s)) != 0, black = isAttackedByBlack(Square(s)) != 0;
            EXPECT_EQ(isHanging(Square(s), Colour::White), black && !white) << fen << " square " << s;
            EXPECT_EQ(isHanging(Square(s), Colour::Black), white && !black) << fen << " square " << s;
        }
    }
}

TEST(Evaluate, MiddlegamePawnStructure) {
    // Four knights in the corners each and castled kings: balanced at 0. Each case adds pawns.
    const Extras castled{G1, G8, 40};
    ASSERT_EQ(sideToMove("nnn3kn/8/8/8/8/8/8/NNN3KN w - - 0 1", castled), 0);
    ASSERT_EQ(sideToMove("nnn3kn/8/8/8/8/8/8/NNN3KN b - - 0 1", castled), 0);
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        // passed e5: 100 + 22 + 8 x 5, isolated -32
        {"nnn3kn/8/8/4P3/8/8/8/NNN3KN w - - 0 1", 130},
        // passed e6 with a free square in front: 100 + 25 + 64 + 48 - 32
        {"nnn3kn/8/4P3/8/8/8/8/NNN3KN w - - 0 1", 205},
        // backward d4 (19 - 10 - 5) against backward e6 (0 - 10 - 5); both isolated
        {"nnn3kn/8/4p3/8/3P4/8/8/NNN3KN w - - 0 1", 19},
        // backward b4 off the centre (0 - 10) against c6 (6 - 10 - 5)
        {"nnn3kn/8/2p5/8/1P6/8/8/NNN3KN w - - 0 1", -1},
        // e5 defended by d4: 22 + 10 + 40 + 20; d4 passed 19 + 32
        {"nnn3kn/8/8/4P3/3P4/8/8/NNN3KN w - - 0 1", 343},
        // doubled e4/e3: 51 and 0 - 5 + 24; isolated and doubled -52
        {"nnn3kn/8/8/8/4P3/4P3/8/NNN3KN w - - 0 1", 218},
        // d4 as many attackers as defenders of d5: 19 + 5, neither backward nor tested for
        // passing; c4 passed and covering c5: 13 + 5 + 32 + 16; e6 backward, isolated
        {"nnn3kn/8/4p3/8/2PP4/8/8/NNN3KN w - - 0 1", 237},
        // e5 and f5 cover each other's front square: 22 + 5 + 40 + 20 and 16 + 5 + 40 + 20;
        // f5 stands on a file beside the king (+32)
        {"nnn3kn/8/8/4PP2/8/8/8/NNN3KN w - - 0 1", 200 + 87 + 81 + 32},
        // passed e6 blocked by the knight from c8 (-8 to White): no 64
        {"nn4kn/4n3/4P3/8/8/8/8/NNN3KN w - - 0 1", -8 + 100 + 25 + 48 - 32},
        // pawns beside the castled king: the king's file (-37) and its neighbours (-32) fill,
        // the shield counts 12 on the three squares in front and 6 two squares ahead
        {"nnn3kn/8/8/8/8/8/6P1/NNN3KN w - - 0 1", 100 + 13 + 16 - 32 + 37 + 12},
        {"nnn3kn/8/8/8/8/8/7P/NNN3KN w - - 0 1", 100 + 13 + 16 - 32 + 32 + 12},
        {"nnn3kn/8/8/8/8/6P1/8/NNN3KN w - - 0 1", 100 + 6 + 24 - 32 + 37 + 6},
        {"nnn3kn/8/8/8/8/8/5P2/NNN3KN w - - 0 1", 100 + 9 + 16 - 32 + 32 + 12},
    };
    for (const Case& c : cases) EXPECT_EQ(sideToMove(c.fen, castled), c.score) << c.fen;
}

TEST(Evaluate, PassedPawnsOnTheEdgeFiles) {
    // A pawn on the h-file is passed whatever stands on the a-file, and the other way round:
    // the files do not wrap. Corner knights and castled kings as above (0 without pawns).
    const Extras castled{G1, G8, 40};
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        // h4 passed 100 + 32, isolated -32; the h-file beside White's king fills (+32)
        {"nnn3kn/8/8/8/7P/8/8/NNN3KN w - - 0 1", 132},
        // black a7, a6, a5 passed as well: 100 + 6 + 16, 6 + 24, 0 + 32, isolated
        {"nnn3kn/p7/8/8/7P/8/8/NNN3KN w - - 0 1", 132 - 90},
        {"nnn3kn/8/p7/8/7P/8/8/NNN3KN w - - 0 1", 132 - 98},
        {"nnn3kn/8/8/p7/7P/8/8/NNN3KN w - - 0 1", 132 - 100},
        // a4 passed (100); black h7, h6, h5 passed, filling the file beside Black's king (-32),
        // h7 in the king's shield (-12)
        {"nnn3kn/7p/8/8/P7/8/8/NNN3KN w - - 0 1", 100 - 97 - 32 - 12},
        {"nnn3kn/8/7p/8/P7/8/8/NNN3KN w - - 0 1", 100 - 101 - 32},
        {"nnn3kn/8/8/7p/P7/8/8/NNN3KN w - - 0 1", 100 - 100 - 32},
    };
    for (const Case& c : cases) EXPECT_EQ(sideToMove(c.fen, castled), c.score) << c.fen;
}

TEST(Evaluate, PawnForkingTwoPieces) {
    // The black rook on f5 or f6 scores the same; only on f5 is it forked with the knight.
    EXPECT_EQ(whiteView("6k1/8/8/3n1r2/4P3/8/8/6K1 w - - 0 1") - whiteView("6k1/8/5r2/3n4/4P3/8/8/6K1 w - - 0 1"), 80);
}

TEST(Evaluate, PawnFiles) {
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        // a2, a3, a4 all passed (22 + 30 + 32); isolated -32, doubled -20, a-file -16
        {"4k3/8/8/8/P7/P7/P7/4K3 w - - 0 1", 316},
        // with b2 the a-pawns are no longer isolated; b2 covers a3, a2 covers b3
        {"4k3/8/8/8/P7/P7/PP6/4K3 w - - 0 1", 490},
        // blocked a-pawns: each loses its rank for the enemy piece in front (2 and 6)
        {"4k3/8/8/8/8/p7/P7/4K3 w - - 0 1", 4 + 6},
        // b2 and a4 each weak for the other's attack (6 - 10 against 0 - 10)
        {"4k3/8/8/8/p7/8/1P6/4K3 w - - 0 1", -4 + 10},
        // passed a2 blocked by a knight (-8 to White): 6 + 32 - 8
        {"4k3/8/8/8/8/n7/P7/4K3 w - - 0 1", -225 + 30 - 32 + 8},
        // with a piece on the board a passed pawn counts double; e6 with e7 free: 25 + 128 + 96
        {"4k3/8/4P3/8/8/8/8/4K2N w - - 0 1", 425 - 8 + 249 - 32},
        // e7 taken by the black king: no 128, and -24 for the blocked square; opposition -4
        {"8/4k3/4P3/8/8/8/8/4K2N w - - 0 1", 425 - 20 - 8 + 97 - 32 - 4},
    };
    for (const Case& c : cases) EXPECT_EQ(sideToMove(c.fen), c.score) << c.fen;
}

// ---- Pieces --------------------------------------------------------------------------------

TEST(Evaluate, RookFiles) {
    // Kings cancel; a file without pawns is never an isolated-pawn file.
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        {"1k6/8/8/8/3R4/8/8/1K6 w - - 0 1", 500 + 3 + 10 + 8},             // open file
        {"1k6/8/8/8/1R6/8/8/1K6 b - - 0 1", -(500 + 1 + 10 + 8 + 8 + 8)},  // the king's file
        {"1k6/8/8/3R4/3R4/8/8/1K6 w - - 0 1", 1000 + 6 + 10 + 10 + 8},     // doubled rooks
        // against a passed d6: half-open +10, +10 for the marked pawn; d6 is 48, isolated
        {"1k6/8/3p4/8/3R4/8/8/1K6 w - - 0 1", 400 + 3 + 20 - 48 + 32},
        // behind its own passed d5 (22 + 80): +10, and the pawn is isolated
        {"1k6/8/8/3P4/8/8/3R4/1K6 w - - 0 1", 600 + 3 + 10 + 102 - 32},
        // beside its own backward b2 (6 - 10), held by a4 (0 - 10): +10; kings e1/e8
        {"4k3/8/8/8/p7/8/1P6/1R2K3 w - - 0 1", 500 + 9 + 10 - 4 + 10},
    };
    for (const Case& c : cases) EXPECT_EQ(sideToMove(c.fen), c.score) << c.fen;
}

TEST(Evaluate, KnightOutpost) {
    // Knight e5 on d4's support (6 + 16); d4 passed (19 + 64), isolated; kings cancel.
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        // light bishop h7 (+16 to White) cannot contest the dark outpost: +16 more
        {"6k1/7b/8/4N3/3P4/8/8/6K1 w - - 0 1", 99 + 22 + 83 + 16 - 32 + 16},
        // dark bishop h2, same table value: no extra
        {"6k1/8/8/4N3/3P4/8/7b/6K1 w - - 0 1", 99 + 22 + 83 + 16 - 32},
        // a black knight (a8, +8) contests every outpost
        {"n5k1/7b/8/4N3/3P4/8/8/6K1 w - - 0 1", -226 + 22 + 83 + 16 - 32 + 8},
        // two defenders: +8 more; f4 passed 13 + 64 and isolated too
        {"6k1/7b/8/4N3/3P1P2/8/8/6K1 w - - 0 1", 199 + 30 + 83 + 77 + 16 - 64 + 16},
        // a black pawn on f7 could drive it away: no outpost; f7 passed (9 + 32), isolated
        {"6k1/5p1b/8/4N3/3P4/8/8/6K1 w - - 0 1", -1 + 6 + 83 + 16 - 32 - 41 + 32},
        // attacked by d6: no outpost; d4 and d6 block each other
        {"6k1/7b/3p4/4N3/3P4/8/8/6K1 w - - 0 1", -1 + 6 + 19 + 16},
    };
    for (const Case& c : cases) EXPECT_EQ(sideToMove(c.fen), c.score) << c.fen;
}

// ---- Middlegame king terms -----------------------------------------------------------------

TEST(Evaluate, DiagonalPressureOnTheKing) {
    // The black piece on a7 looks at g1 through f2; on b8 it does not. Same tables, same
    // distance to the king.
    const Extras castled{G1, G8, 40};
    const int bishop = whiteView("r4rk1/b4ppp/8/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled) -
                       whiteView("rb3rk1/5ppp/8/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled);
    EXPECT_EQ(bishop, -32);
    // Queen: -48, and Black's table a7 -10 against b8 -8.
    const int queen = whiteView("r4rk1/q4ppp/8/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled) -
                      whiteView("rq3rk1/5ppp/8/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled);
    EXPECT_EQ(queen, -48 + 2);
    // Every piece on the ray counts, also behind another: the bishop behind the queen.
    const int both = whiteView("r4rk1/b4ppp/1q6/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled) -
                     whiteView("rb3rk1/5ppp/1q6/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled);
    EXPECT_EQ(both, -32);
    // ... and the queen behind the bishop (b6 and b4 have the same table value).
    const int behind = whiteView("r4rk1/q4ppp/1b6/8/8/8/5PPP/RNB2RK1 w - - 0 1", castled) -
                       whiteView("r4rk1/q4ppp/8/8/1b6/8/5PPP/RNB2RK1 w - - 0 1", castled);
    EXPECT_EQ(behind, -32);
}

TEST(Evaluate, QueenTerms) {
    struct Case {
        const char* fen;
        const char* twin;
        int difference;  // White's view, position minus twin
    };
    const Case cases[] = {
        // two files nearer the black king: 2 per square of distance
        {"7k/8/8/8/8/8/8/4KQ2 w - - 0 1", "7k/8/8/8/8/8/8/2Q1K3 w - - 0 1", 6},
        // a black bishop on either forward diagonal, a4 or h5 against a6 and h3: 16 once
        {"4k3/8/8/8/b7/8/8/3QK3 w - - 0 1", "4k3/8/b7/8/8/8/8/3QK3 w - - 0 1", -16},
        {"4k3/8/8/7b/b7/8/8/3QK3 w - - 0 1", "4k3/8/b7/8/8/7b/8/3QK3 w - - 0 1", -16},
    };
    for (const Case& c : cases) EXPECT_EQ(whiteView(c.fen) - whiteView(c.twin), c.difference) << c.fen;

    // Out early: a queen off its square costs 16 up to half-move 12.
    const Extras early{0, 0, 12}, later{0, 0, 13};
    EXPECT_EQ(
        whiteView("3qk3/8/8/8/8/8/2Q5/4K3 w - - 0 1", early) - whiteView("3qk3/8/8/8/8/8/2Q5/4K3 w - - 0 1", later),
        -16);
    EXPECT_EQ(
        whiteView("4k3/4q3/8/8/8/8/8/3QK3 w - - 0 1", early) - whiteView("4k3/4q3/8/8/8/8/8/3QK3 w - - 0 1", later),
        16);
}

TEST(Evaluate, MinorPiecesBlockingCentrePawns) {
    struct Case {
        const char* fen;
        const char* twin;  // the piece on a square of the same table value
        int difference;
    };
    const Case cases[] = {
        // in front of the own d2 pawn
        {"4k3/8/8/8/8/3N4/3P4/4K3 w - - 0 1", "4k3/8/8/8/8/2N5/3P4/4K3 w - - 0 1", -12},
        {"4k3/8/8/8/8/3B4/3P4/4K3 w - - 0 1", "4k3/8/8/8/8/2B5/3P4/4K3 w - - 0 1", -12},
        // in front of the enemy's d7 pawn, which also loses its 8 for the blocked square
        {"4k3/3p4/3N4/8/8/8/8/4K3 b - - 0 1", "4k3/3p4/2N5/8/8/8/8/4K3 b - - 0 1", 12 + 8},
        {"4k3/3p4/3B4/8/8/8/8/4K3 w - - 0 1", "4k3/3p4/2B5/8/8/8/8/4K3 w - - 0 1", 12 + 8},
    };
    for (const Case& c : cases) EXPECT_EQ(whiteView(c.fen) - whiteView(c.twin), c.difference) << c.fen;
}

TEST(Evaluate, BishopPair) {
    // f1 (light, -8) makes a pair with c1; g1 (dark, -16) does not.
    EXPECT_EQ(whiteView("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1") - whiteView("4k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1"), 24 + 8);
}

TEST(Evaluate, CastlingStateAndPawnShield) {
    // Kings on e1/e8 behind d-, e- and f-pawns (shield 36). A moved king or king-side rook
    // costs 32, a moved queen-side rook 16, and White then loses the shield too.
    const std::string fen = "rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1";
    const int base = whiteView(fen);
    struct Case {
        Square moved;
        int difference;
    };
    const Case cases[] = {
        {E1, -32 - 36},
        {H1, -32 - 36},
        {A1, -16 - 36},
        // Black's shield counts even after the penalty.
        {E8, 32},
        {H8, 32},
        {A8, 16},
    };
    for (const Case& c : cases) {
        load(fen);
        core.Board[c.moved] |= MovedFlag;
        EXPECT_EQ(int16_t(evaluateWhiteView() - ScoreEqual) - base, c.difference) << int(c.moved);
    }
}

TEST(Evaluate, CastledKingKeepsItsShield) {
    const std::string fen = "rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - - 0 1";
    auto score = [&](uint8_t whiteCastled, uint8_t blackCastled) {
        load(fen, {whiteCastled, blackCastled, 40});
        core.Board[G1] |= MovedFlag;
        core.Board[G8] |= MovedFlag;
        return int16_t(evaluateWhiteView() - ScoreEqual);
    };
    EXPECT_EQ(score(G1, G8), 0);
    EXPECT_EQ(score(G1, G8) - score(0, G8), 32 + 36);  // White's penalty and shield
    EXPECT_EQ(score(G1, G8) - score(G1, 0), -32);      // Black's penalty only
}

// ---- Symmetry ------------------------------------------------------------------------------

TEST(Evaluate, ColourMirroredTwinScoresTheSame) {
    struct Case {
        const char* fen;
        Extras extras;
    };
    const Case cases[] = {
        {StartFen, {}},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", {0, 0, 1}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {}},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {G1, G8, 18}},
        {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 9", {0, G8, 16}},
        {"2r3k1/pp3ppp/4p3/3pN3/3P4/8/PP3PPP/2R3K1 w - - 0 1", {G1, G8, 40}},
        {"8/8/4k3/8/2P5/8/5K2/8 w - - 0 1", {}},
        {"8/5p2/8/2k5/8/8/1P3K2/8 b - - 0 1", {}},
        {"8/8/8/4k3/8/8/8/KBN5 w - - 0 1", {}},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", {}},
        {"6k1/5ppp/8/8/3N4/8/5PPP/6K1 b - - 0 1", {}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {}},
        {"4k3/pp3p1p/2p3p1/3P4/1P3P2/P5P1/7P/4K3 w - - 0 1", {}},
        {"rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq d6 0 3", {0, 0, 4}},
        {"r1b1k2r/ppppqppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQkq - 0 6", {0, 0, 10}},
        {"r2q1rk1/pp2bppp/2n1pn2/3pN3/3P4/2PB4/PP1N1PPP/R2Q1RK1 b - - 0 10", {G1, G8, 19}},
        {"8/1p3k2/p7/P2R4/1P6/5r2/5K2/8 w - - 0 1", {}},
        {"r4rk1/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/R4RK1 b - - 0 15", {G1, G8, 28}},
        {"4k3/3p4/2p5/1p1P4/1P6/8/8/4K3 b - - 0 1", {}},
        {"6k1/5ppp/8/3p4/4n3/8/PP4PP/6K1 w - - 0 1", {}},     // black knight outpost
        {"rnb1k2r/8/5p2/4p3/3P4/8/8/RNB1K2R b - - 0 1", {}},  // d4 hangs
        {"r1bqk2r/pp1p1ppp/2n1p3/2b5/2BNP3/8/PPP2PPP/RNBQK2R w KQkq - 0 6", {0, 0, 11}},
    };
    for (const Case& c : cases) {
        const std::string twin = mirrorFen(c.fen);
        const Extras twinExtras{mirrorCastled(c.extras.blackCastled), mirrorCastled(c.extras.whiteCastled),
                                c.extras.gamePly};
        for (auto window : {std::pair<Score, Score>{ScoreMinusInfinity, ScorePlusInfinity},
                            std::pair<Score, Score>{0x7FB0, 0x8050}}) {
            load(c.fen, c.extras);
            const Score original = evalWindow(window.first, window.second);
            const uint8_t phase = search.EndgameFlag;
            load(twin, twinExtras);
            EXPECT_EQ(evalWindow(window.first, window.second), original) << c.fen << "  /  " << twin;
            EXPECT_EQ(search.EndgameFlag, phase) << c.fen;
        }
    }
}

// Black's rooks never get the bonus against a marked white pawn (White's marks are gone
// by Black's file pass), so this twin pair differs by exactly that 10.
TEST(Evaluate, RookAgainstMarkedPawnCountsOnlyForWhite) {
    const std::string fen = "1k6/8/3p4/8/3R4/8/8/1K6 w - - 0 1";
    EXPECT_EQ(sideToMove(fen) - sideToMove(mirrorFen(fen)), 10);
}

}  // namespace
}  // namespace korvane
