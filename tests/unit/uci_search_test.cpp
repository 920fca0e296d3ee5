// korvane-uci's search commands, in-process: go depth, eval and the Hash option. The search
// runs on a thread of its own; send() waits for its best move.
#include <sstream>

#include "search/ttable.h"
#include "test_support.h"
#include "uci/uci.h"

namespace korvane {
namespace {

// An engine writing to its own buffer. `out` comes before `engine` because members are built in
// order and destroyed in reverse, so the stream outlives the engine that writes to it. The table
// is global, so the destructor releases it before the next session asks for its own size.
struct Session {
    std::ostringstream out;
    UciEngine engine{out};
    Session() { engine.handle("setoption name Hash value 1"); }
    ~Session() { releaseTable(); }
    // Empties the buffer first, so the result holds just what this command printed. Waiting comes
    // before reading because the search thread writes to the same stream. The caller is blocked
    // meanwhile and can't send a stop, so a go passed here needs a limit or a position that ends
    // it.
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
        const char* score;      // as the last iteration reports it
        const char* bestmove;
    };
    const Case cases[] = {
        {"fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "score mate 1 ", "bestmove a1a8"},
        {"fen k7/8/1K6/4p3/8/8/8/7R b - - 0 1", 3, "score mate -1 ", "bestmove "},  // Rh8# follows
        // The first mate score seen ends the search; it may be a longer mate than the shortest.
        {"fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 4, "score mate ", "bestmove g3g6"},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1", 1, "score cp ", "bestmove a7a8q"},
        {"startpos moves e2e4 e7e5", 2, "score cp ", "bestmove "},
    };
    for (const Case& c : cases) {
        Session s;
        s.send(std::string("position ") + c.position);
        const std::string answer = s.send("go depth " + std::to_string(c.depth));
        // Every iteration is reported; an announced mate is played at once, so a mate ends
        // the search before the depth asked for.
        const auto lastInfo = answer.rfind("info depth ");
        ASSERT_NE(lastInfo, std::string::npos) << answer;
        const int lastDepth = std::stoi(answer.substr(lastInfo + 11));
        EXPECT_TRUE(lastDepth == c.depth || contains(c.score, "mate")) << c.position << "\n" << answer;
        for (int d = 1; d <= lastDepth; ++d) EXPECT_TRUE(contains(answer, "info depth " + std::to_string(d) + " seldepth "))
            << c.position << "\n" << answer;
        const std::string last = answer.substr(lastInfo);
        EXPECT_TRUE(contains(last, c.score)) << c.position << "\n" << answer;
        EXPECT_TRUE(contains(last, " nodes ") && contains(last, " pv ")) << answer;
        EXPECT_TRUE(contains(answer, c.bestmove)) << c.position << "\n" << answer;
        EXPECT_EQ(answer.find("info depth " + std::to_string(c.depth + 1)), std::string::npos);
    }
}

// Neither root has a legal move, so the best move is 0000 in both and the score tells them apart.
// In the first the rook on a8 checks a king shut in by its own pawns; in the second the king on h8
// is not attacked but has no square to go to.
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

TEST(UciSearch, BadDepthIsRefused) {
    Session s;
    for (const char* bad : {"go depth", "go depth 0", "go depth 32", "go depth x"}) {
        const std::string answer = s.send(bad);
        EXPECT_TRUE(contains(answer, "info string")) << bad;
        EXPECT_FALSE(contains(answer, "bestmove")) << bad;
    }
}

TEST(UciSearch, EvalPrintsWhitesViewAndThePhase) {
    Session s;
    EXPECT_EQ(s.send("eval"), "eval cp 0 phase middlegame\n");
    s.send("position fen 4k3/8/8/8/8/8/8/3QK3 b - - 0 1");  // a queen up, Black to move
    const std::string answer = s.send("eval");
    EXPECT_TRUE(contains(answer, "phase endgame")) << answer;
    // "eval cp " is 8 characters, so the number starts at index 8. It must be positive although
    // Black is to move, because the figure is from White's side.
    EXPECT_GT(std::stoi(answer.substr(8)), 800) << answer;
}

TEST(UciSearch, HashOptionSetsTheTableSize) {
    Session s;
    EXPECT_TRUE(contains(s.send("uci"), "option name Hash type spin"));
    struct Case {
        const char* value;
        uint32_t halfSize;
    };
    // The order matters. Sizes round down to a power of two: 3 gives twice the entries of 1, as 2
    // would, and 16 gives sixteen times as many. The refused values 0 and x must then leave the
    // size set by 16 in place.
    const Case cases[] = {{"1", 1u << 19}, {"3", 1u << 20}, {"16", 1u << 23}, {"0", 1u << 23}, {"x", 1u << 23}};
    for (const Case& c : cases) {
        const std::string answer = s.send(std::string("setoption name Hash value ") + c.value);
        EXPECT_EQ(table.TTHalfSize, c.halfSize) << c.value << " " << answer;
    }
}

}  // namespace
}  // namespace korvane
