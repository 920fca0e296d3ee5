// The search's shortcuts against the values they stand for: after every move of random games
// each incremental structure equals the one computed from the position. (A build with
// KORVANE_CHECK_INCREMENTAL makes the same comparisons at every node of a search.)
#include <random>
#include <string>
#include <vector>

#include "../support/perft_cases.h"
#include "../support/test_support.h"
#include "engine/attacks.h"
#include "engine/game_state.h"
#include "search/draw.h"
#include "search/evaluate.h"

namespace korvane {
namespace {

// The evaluation as a search node asks for it, with the given window.
Score evaluateAt(Score alpha, Score beta, bool fromScratch) {
    search.RootMoveBonus = ScoreEqual;
    search.Alpha[core.Ply] = alpha;
    search.Beta[core.Ply] = beta;
    search.KbnFlag = kbnFlagForPosition();
    return fromScratch ? evaluateFromScratch() : evaluate();
}

// The cached evaluation against the one computed from scratch: for the position itself
// (asked twice, so the second answer comes from the cache), and right after it for twins
// that differ only in what the key does not cover, each of which must miss the entry the
// position left: the other side to move, castled or not, the moved flags beside the kings,
// early in the game or not.
::testing::AssertionResult cacheAgreesWithScratch() {
    auto agrees = [](const char* what) -> ::testing::AssertionResult {
        const Score expected = evaluateAt(ScoreMinusInfinity, ScorePlusInfinity, true);
        for (int ask = 0; ask < 2; ++ask) {
            const Score cached = evaluateAt(ScoreMinusInfinity, ScorePlusInfinity, false);
            if (cached != expected)
                return ::testing::AssertionFailure() << what << ": cached " << cached << ", from scratch " << expected;
        }
        return ::testing::AssertionSuccess();
    };
    auto twin = [&](const char* what, auto change) -> ::testing::AssertionResult {
        if (auto r = agrees("the position"); !r) return r;
        change();
        const ::testing::AssertionResult r = agrees(what);
        change();
        return r;
    };
    auto flag = [](Square s) { return [s] { core.Board[s] ^= MovedFlag; }; };
    uint8_t& whiteCastled = core.WhiteCastled;
    uint8_t& blackCastled = core.BlackCastled;
    const Square wk = core.WhiteKingSquare, bk = core.BlackKingSquare;
    const ::testing::AssertionResult results[] = {
        twin("side to move", [] { core.SideToMove ^= BlackToMove; }),
        twin("White castled", [&] { whiteCastled = whiteCastled ? 0 : G1; }),
        twin("Black castled", [&] { blackCastled = blackCastled ? 0 : G8; }),
        twin("early game", [] { game.GamePly = game.GamePly <= 12 ? 40 : 4; }),
        twin("white king moved", flag(wk)),
        twin("black king moved", flag(bk)),
        twin("piece beside the white king moved", flag(Square(wk + 3))),
        twin("piece beside the black king moved", flag(Square(bk - 4))),
    };
    for (const auto& r : results)
        if (!r) return r;
    return ::testing::AssertionSuccess();
}

// Random legal games from each start (`setUp` sets one up); `check` runs after every move.
template <class SetUp, class Check>
void randomGamesFrom(const std::vector<std::string>& starts, SetUp setUp, int gamesPerPosition, int plies,
                     Check check) {
    std::mt19937 random(15);
    for (const std::string& start : starts) {
        for (int g = 0; g < gamesPerPosition; ++g) {
            setUp(start, g);
            for (int ply = 0; ply < plies; ++ply) {
                ASSERT_TRUE(check()) << start << " after " << ply << " moves";
                search.Depth[core.Ply] = 1;
                const Square lastFrom = core.LastMoveFrom, lastTo = core.LastMoveTo;
                generateCapturesForSideToMove();
                std::vector<int> legal;
                for (int index = 0; pickMoveForSideToMove(); ++index) {
                    if (!moverLeftKingInCheck()) legal.push_back(index);
                    unmakeLastMove();
                }
                if (legal.empty()) break;
                const int chosen = legal[random() % legal.size()];
                core.LastMoveFrom = lastFrom, core.LastMoveTo = lastTo;
                generateCapturesForSideToMove();
                for (int index = 0; index <= chosen; ++index) {
                    ASSERT_TRUE(pickMoveForSideToMove());
                    if (index < chosen) unmakeLastMove();
                }
                // Deeper than the search goes: start the line again from the game position.
                if (core.Ply == MaxPly - 2) {
                    while (core.Ply > 0) unmakeLastMove();
                    break;
                }
            }
        }
    }
}

// From the perft positions.
template <class Check>
void randomGames(int gamesPerPosition, int plies, Check check) {
    std::vector<std::string> fens;
    for (const auto& [fen, counts] : testing::readPerftCases(testing::dataFile("perft.txt"))) fens.push_back(fen);
    randomGamesFrom(
        fens, [](const std::string& fen, int) { testing::setUpPosition(fen); }, gamesPerPosition, plies, check);
}

TEST(Incremental, CachedEvaluationGivesTheScoreFromScratch) { randomGames(6, 28, cacheAgreesWithScratch); }

TEST(Incremental, CachedEvaluationGivesTheScoreFromScratchInSetUpPositions) {
    // What the editor and test-position files allow: pawns on their last or first rank, no
    // king, two kings, nine queens. Either side moves first, and the moves reach positions
    // where those pawns are taken or a king is, as well.
    const std::vector<std::string> placements = {
        "rPbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RppQKBNR",
        "1PP1k2p/p4ppp/8/3N4/8/8/PPP2PPP/2p1K1P1",
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR",
        "8/4p3/8/3p4/3P4/8/4P3/8",
        "k1K5/ppp5/8/8/8/8/5PPP/5K1k",
        "4k3/pp6/8/8/8/QQQ5/QQQ5/QQQ1K3",
        "qqq1k3/qqq5/qqq5/8/8/8/6PP/4K3",
    };
    randomGamesFrom(
        placements, [](const std::string& placement, int g) { testing::setUpPlacement(placement, g % 2 == 0); }, 6, 28,
        cacheAgreesWithScratch);
}

// The point tests that skip lines by the piece sets report the same first attacker as those
// that walk the Board, on every square.
::testing::AssertionResult pointTestsAgree() {
    for (int s = 21; s <= 98; ++s) {
        if (!isPlayingSquare(s)) continue;
        const Square q = Square(s);
        if (isAttackedByWhiteInSearch(q) != isAttackedByWhite(q) ||
            isAttackedByBlackInSearch(q) != isAttackedByBlack(q))
            return ::testing::AssertionFailure() << "square " << s;
    }
    return ::testing::AssertionSuccess();
}

TEST(Incremental, PointTestsWithThePieceSetsFindTheSameAttacker) { randomGames(6, 28, pointTestsAgree); }

TEST(Incremental, EvaluationCachesNeedNoRandomNumbers) {
    // An all-zero random table (a random file of no bytes) gives every position the same
    // PositionKey; the caches' key has numbers of its own.
    testing::setUpPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const uint8_t none[1] = {};
    fillRandomTable(none, 0);
    computePositionKey();
    const Score first = evaluateAt(ScoreMinusInfinity, ScorePlusInfinity, false);
    ASSERT_EQ(loadFen("4k3/8/8/8/8/3P4/8/4K3 w - - 0 1"), "");
    EXPECT_EQ(evaluateAt(ScoreMinusInfinity, ScorePlusInfinity, false),
              evaluateAt(ScoreMinusInfinity, ScorePlusInfinity, true));
    EXPECT_NE(evaluateAt(ScoreMinusInfinity, ScorePlusInfinity, false), first);
}

}  // namespace
}  // namespace korvane
