// korvane-uci's search commands, in-process: go depth, eval and the Hash option. The search
// runs on a thread of its own; send() waits for its best move.
#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "../support/mating_game.h"
#include "../support/test_support.h"
#include "search/ttable.h"
#include "uci/replay.h"
#include "uci/uci.h"

namespace korvane {
namespace {

// Members are built in the order declared, so out exists before engine takes a reference to it.
// The destructor's body runs before engine is destroyed, and because send() waits, no search is
// still running when the table is released. That table is a global shared by the sessions, so one
// Session at a time should be alive.
struct Session {
    std::ostringstream out;
    UciEngine engine{out};
    Session() { engine.handle("setoption name Hash value 1"); }
    ~Session() { releaseTable(); }
    // Empties the stream first, so the returned text belongs to this command alone. The search
    // thread writes to out, so it may be read only after waitForSearch() has returned.
    std::string send(const std::string& line) {
        out.str("");
        engine.handle(line);
        engine.waitForSearch();
        return out.str();
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(UciSearch, GoDepthReportsEveryIterationAndTheBestMove) {
    struct Case {
        const char* position;
        int depth;
        const char* score;  // as the last iteration reports it
        const char* bestmove;
    };
    // The space that ends a score such as "score mate 1 " keeps it from matching "score mate 12".
    // A bare "bestmove " accepts whichever move is played.
    const Case cases[] = {
        {"fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "score mate 1 ", "bestmove a1a8"},
        {"fen k7/8/1K6/4p3/8/8/8/7R b - - 0 1", 3, "score mate -1 ", "bestmove "},  // Rh8# follows
        // A mate ends the search with the iteration in which it appeared.
        {"fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 4, "score mate ", "bestmove g3g6"},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1", 1, "score cp ", "bestmove a7a8q"},
        {"startpos moves e2e4 e7e5", 2, "score cp ", "bestmove "},
    };
    for (const Case& c : cases) {
        Session s;
        s.send(std::string("position ") + c.position);
        const std::string answer = s.send("go depth " + std::to_string(c.depth));
        // Every iteration is reported; a mate is played once its iteration is complete, so a
        // mate ends the search before the depth asked for.
        const auto lastInfo = answer.rfind("info depth ");
        // Must stop the test here: npos + 11 wraps round to 10, and stoi would then parse
        // unrelated text.
        ASSERT_NE(lastInfo, std::string::npos) << answer;
        // "info depth " is 11 characters long, and stoi stops at the first non-digit, so "info
        // depth 3 seldepth 5" gives 3.
        const int lastDepth = std::stoi(answer.substr(lastInfo + 11));
        EXPECT_TRUE(lastDepth == c.depth || contains(c.score, "mate")) << c.position << "\n" << answer;
        for (int d = 1; d <= lastDepth; ++d)
            EXPECT_TRUE(contains(answer, "info depth " + std::to_string(d) + " seldepth ")) << c.position << "\n"
                                                                                            << answer;
        // Runs from the last report to the end of the output, so a score seen only in an earlier
        // iteration does not count.
        const std::string last = answer.substr(lastInfo);
        EXPECT_TRUE(contains(last, c.score)) << c.position << "\n" << answer;
        EXPECT_TRUE(contains(last, " nodes ") && contains(last, " pv ")) << answer;
        EXPECT_TRUE(contains(answer, c.bestmove)) << c.position << "\n" << answer;
        EXPECT_EQ(answer.find("info depth " + std::to_string(c.depth + 1)), std::string::npos);
    }
}

// The table holds a longer mate after the first root move: the search goes on through the
// iteration and plays the mate in one it finds there.
TEST(UciSearch, AMateFoundByTheFirstRootMoveIsNotPlayedBeforeItsIterationEnds) {
    Session s;
    std::string moves;
    for (const char* m : testing::MatingGameMoves) moves += std::string(" ") + m;
    s.send("position startpos moves" + moves + " h1g1");
    // Placed between position and go: the game has been replayed to its final position, and no
    // search is running that could use the table at the same time.
    testing::rememberTheLongerMate();
    const std::string answer = s.send("go depth 3");
    EXPECT_TRUE(contains(answer, "score mate 1 ")) << answer;
    EXPECT_TRUE(contains(answer, "bestmove h5g5")) << answer;
}

// Both positions leave Black without a legal move, so both answer 0000, and the score alone tells
// them apart: mate 0 when the king is in check, cp 0 when it is not.
TEST(UciSearch, MatedOrStalematedAtTheRoot) {
    Session s;
    s.send("position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    std::string answer = s.send("go depth 3");
    EXPECT_TRUE(contains(answer, "score mate 0")) << answer;
    EXPECT_TRUE(contains(answer, "bestmove 0000")) << answer;
    s.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    answer = s.send("go depth 3");
    EXPECT_TRUE(contains(answer, "score cp 0")) << answer;
    EXPECT_TRUE(contains(answer, "bestmove 0000")) << answer;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa". An empty part would give the text's length plus one.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The move of the answer's bestmove line, and the ponder move when there is one.
std::pair<std::string, std::string> bestAndPonder(const std::string& answer) {
    // The answer must contain a bestmove line, since substr() throws std::out_of_range when
    // rfind() returns npos. "bestmove e2e4 ponder e7e5" gives e2e4 and e7e5; after "bestmove 0000"
    // the last two reads fail and leave their strings empty.
    std::istringstream words(answer.substr(answer.rfind("bestmove ")));
    std::string word, best, ponderWord, ponder;
    words >> word >> best >> ponderWord >> ponder;
    return {best, ponderWord == "ponder" ? ponder : ""};
}

TEST(UciSearch, EveryGoGetsOneLegalBestMove) {
    struct Case {
        const char* go;
        bool note;  // an info string says what was ignored or changed
    };
    const Case cases[] = {
        {"go wtime -50 btime 1000", true},
        {"go depth 0", true},
        {"go depth", true},
        {"go movetime -1", true},
        {"go wtime 1000.5", true},
        {"go depth 3 foo", true},
        {"go depth x", true},
        {"go nodes 0", true},
        {"go mate", true},
        {"go foo bar", true},
        {"go wtime 1000.5 btime 50", true},
        {"go movestogo 5", false},
        {"go depth 2", false},
        {"go wtime 100 btime 100 movestogo 0", false},
        {"go btime 10 wtime 10 winc -5", true},
    };
    // One session serves both positions and their commands, so a malformed go must also leave the
    // engine fit to answer the next one.
    Session s;
    // Black is to move in the first position and White in the second, so each clock value is tried
    // both as the mover's own and as the opponent's.
    for (const char* position : {"position startpos moves e2e4", "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}) {
        s.send(position);
        for (const Case& c : cases) {
            if (std::string(c.go) == "go movestogo 5") continue;  // no limit at all: searches long
            const std::string answer = s.send(c.go);
            EXPECT_EQ(count(answer, "bestmove "), 1) << position << " / " << c.go << "\n" << answer;
            // Compared for equality, so a go marked false must also print no info string.
            EXPECT_EQ(contains(answer, "info string "), c.note) << c.go << "\n" << answer;
            const std::string best = bestAndPonder(answer).first;
            // findLegalMove() is given only the move's text and looks it up in the current
            // position, the one set by the last position command. Zero means that no legal move
            // matches.
            EXPECT_NE(findLegalMove(best), 0) << c.go << ": " << best;
        }
    }
}

TEST(UciSearch, RefusedPositionPlaysNoMoveUntilAValidOne) {
    Session s;
    s.send("position startpos moves e2e4");
    // The list covers an illegal placement, an illegal move in the replay and a move number of
    // 2^30 + 1.
    for (const char* bad :
         {"position fen 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",  // the side not to move in check
          "position startpos moves e2e4 e2e4", "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1073741825"}) {
        EXPECT_TRUE(contains(s.send(bad), "info string ")) << bad;
        // Asked twice, because the refusal has to outlast the first go. Falling back to the
        // earlier position after e2e4 would show up as a move other than 0000.
        for (int i = 0; i < 2; ++i) {
            const std::string answer = s.send("go depth 3");
            EXPECT_TRUE(contains(answer, "info string position refused: ")) << bad << "\n" << answer;
            EXPECT_EQ(bestAndPonder(answer).first, "0000") << bad << "\n" << answer;
            EXPECT_EQ(count(answer, "bestmove "), 1) << answer;
        }
    }
    s.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(bestAndPonder(s.send("go depth 3")).first, "a1a8");
}

TEST(UciSearch, SearchMovesRestrictTheRootList) {
    struct Case {
        const char* position;
        const char* go;
        std::vector<std::string> allowed;
    };
    // In the last case depth follows the moves, so the list has to end at the next keyword.
    const Case cases[] = {
        {"startpos", "go depth 4 searchmoves a2a3 h2h4", {"a2a3", "h2h4"}},
        // The mate a1a8 is left out.
        {"fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 3 searchmoves g1f1 a1a2", {"g1f1", "a1a2"}},
        {"startpos moves e2e4", "go depth 5 searchmoves b8c6", {"b8c6"}},       // one move: played at once
        {"startpos", "go nodes 3000 searchmoves e2e5 g1f3 depth 9", {"g1f3"}},  // an illegal one is ignored
    };
    for (const Case& c : cases) {
        Session s;
        s.send(std::string("position ") + c.position);
        const std::string answer = s.send(c.go);
        const std::string best = bestAndPonder(answer).first;
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), best), c.allowed.end()) << c.go << "\n" << answer;
        // Checks the first move of each reported line, not just the final one. The move starts at
        // at + 4 and ends at the next space or newline: for " pv g1f3 d7d5" with at = 0, the end
        // is 8 and the length 8 - 0 - 4 = 4. Without a delimiter the length is huge, and substr()
        // cuts it at the end of the text.
        for (size_t at = answer.find(" pv "); at != std::string::npos; at = answer.find(" pv ", at + 1)) {
            const std::string first = answer.substr(at + 4, answer.find_first_of(" \n", at + 4) - at - 4);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), first), c.allowed.end()) << c.go << "\n" << answer;
        }
    }
    // Nothing legal among them: every move is searched.
    Session s;
    s.send("position startpos");
    const std::string answer = s.send("go depth 2 searchmoves e2e5");
    EXPECT_TRUE(contains(answer, "info string go searchmoves: ignored e2e5")) << answer;
    EXPECT_NE(findLegalMove(bestAndPonder(answer).first), 0) << answer;
}

TEST(UciSearch, GoMateEndsOnceTheMateIsProven) {
    struct Case {
        const char* fen;
        int mate;
        const char* best;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8"},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, ""},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 5, ""},
    };
    for (const Case& c : cases) {
        Session s;
        s.send(std::string("position fen ") + c.fen);
        // The search has to stop by itself once it has the mate, otherwise send() would not
        // return.
        const std::string answer = s.send("go mate " + std::to_string(c.mate));  // no other limit
        const auto last = answer.rfind("score mate ");
        ASSERT_NE(last, std::string::npos) << answer;
        const int n = std::stoi(answer.substr(last + 11));
        // A shorter mate than the one asked for is accepted; zero or a negative number, which
        // means being mated, is not.
        EXPECT_TRUE(n >= 1 && n <= c.mate) << c.fen << "\n" << answer;
        // An empty best leaves the first move open, so for the two longer mates only the distance
        // is checked.
        if (*c.best) {
            EXPECT_EQ(bestAndPonder(answer).first, c.best) << answer;
        }
    }
}

TEST(UciSearch, SelDepthIsNeverBelowTheDepth) {
    for (const char* position : {"position startpos", "position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 0 1",
                                 "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"}) {
        Session s;
        s.send(position);
        std::istringstream lines(s.send("go depth 6"));
        int infos = 0;
        for (std::string line; std::getline(lines, line);) {
            // rfind() with position 0 can match only at the start of the line, which makes this a
            // prefix test.
            if (line.rfind("info depth ", 0) != 0) continue;
            std::istringstream words(line);
            std::string info, depthWord, selWord;
            int depth = 0, sel = 0;
            // Relies on the word order "info depth 6 seldepth 9". The ASSERT below stops the test
            // if another word stands in the fourth place, before sel is compared.
            words >> info >> depthWord >> depth >> selWord >> sel;
            ASSERT_EQ(selWord, "seldepth") << line;
            EXPECT_GE(sel, depth) << position << ": " << line;
            ++infos;
        }
        // Iterations 1 to 6 need at least one report each. Without this bound, output with no info
        // lines would pass the loop unchecked.
        EXPECT_GE(infos, 6) << position;
    }
}

TEST(UciSearch, BestMoveNamesTheExpectedReply) {
    // The reply is named when the line has a second move (a table cut can shorten the line).
    Session s;
    int named = 0;
    for (const char* moves : {"e2e4", "e2e4 e7e5", "d2d4 d7d5 c2c4", "e2e4 c7c5 g1f3 d7d6"}) {
        s.send(std::string("position startpos moves ") + moves);
        const std::string answer = s.send("go depth 3");
        const auto [best, ponder] = bestAndPonder(answer);
        if (ponder.empty()) continue;
        ++named;
        // The ponder move has to be the second move of a reported line that begins with the best
        // move.
        EXPECT_TRUE(contains(answer, " pv " + best + " " + ponder)) << answer;
        // Plays the best move first, so that the ponder move is looked up as the opponent's reply
        // and not in the position that was searched.
        s.send(std::string("position startpos moves ") + moves + " " + best);
        EXPECT_NE(findLegalMove(ponder), 0) << moves << ": " << best << " " << ponder;
    }
    // Lines without a reply are skipped above, so at least two of the four positions must name one
    // or the test would prove little.
    EXPECT_GE(named, 2);
    // A mate in one has no reply to wait for.
    s.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(bestAndPonder(s.send("go depth 3")), std::make_pair(std::string("a1a8"), std::string()));
}

TEST(UciSearch, SearchStateIsFreshForEveryNewGame) {
    // The same search twice from a new game gives the same nodes: nothing of the first is kept.
    Session s;
    std::string answers[2];
    for (std::string& answer : answers) {
        s.send("ucinewgame");
        s.send("position startpos moves d2d4 d7d5");
        answer = s.send("go depth 5");
        answer = answer.substr(answer.rfind("info depth 5"));
        // Cuts the report before nps, because the speed depends on the clock and would differ
        // between two identical searches.
        answer = answer.substr(0, answer.find(" nps "));
    }
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(UciSearch, EvalPrintsWhitesViewAndThePhase) {
    Session s;
    // Sent before any position command, so it also shows that a new engine already has a balanced
    // position to evaluate.
    EXPECT_EQ(s.send("eval"), "eval cp 0 phase middlegame\n");
    s.send("position fen 4k3/8/8/8/8/8/8/3QK3 b - - 0 1");  // a queen up, Black to move
    const std::string answer = s.send("eval");
    EXPECT_TRUE(contains(answer, "phase endgame")) << answer;
    // "eval cp " is 8 characters long, so the number starts at index 8. It must be positive
    // although Black is to move; a score from the mover's side would be negative here.
    EXPECT_GT(std::stoi(answer.substr(8)), 800) << answer;
}

TEST(UciSearch, HashOptionSetsTheTableSize) {
    Session s;
    EXPECT_TRUE(contains(s.send("uci"), "option name Hash type spin"));
    struct Case {
        const char* value;
        uint32_t halfSize;
    };
    // The order matters, as the cases share one session. 1 gives 2^19 and 16 gives 16 * 2^19 =
    // 2^23, while 3 would be 1572864 and comes down to the power of two below it, 2^20. "x" is not
    // a number and keeps the 2^23 set just before; 0 is raised to the same size as 1.
    const Case cases[] = {{"1", 1u << 19}, {"3", 1u << 20}, {"16", 1u << 23}, {"x", 1u << 23}, {"0", 1u << 19}};
    for (const Case& c : cases) {
        const std::string answer = s.send(std::string("setoption name Hash value ") + c.value);
        EXPECT_EQ(table.TTHalfSize, c.halfSize) << c.value << " " << answer;
    }
}

}  // namespace
}  // namespace korvane
