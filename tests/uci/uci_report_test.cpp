// What korvane-uci tells a GUI, read from the real program through a pipe: the figures of its
// info lines, the last line before every best move and the reply it expects, commands that
// wait for the search, MultiPV, the current move, how full the table is and its clearing.
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "../support/uci_process.h"
#include "engine/perft.h"
#include "uci/uci.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// One "info" line taken apart: the single-valued words, the score with its bound, the line.
struct Info {
    std::map<std::string, std::string> fields;
    std::string score;  // "cp 12", "mate 3", with " lowerbound" or " upperbound"
    std::vector<std::string> pv;
    std::string text;

    explicit Info(const std::string& line) : text(line) {
        std::istringstream words(line);
        std::string word;
        words >> word;  // info
        while (words >> word) {
            if (word == "pv") {
                for (std::string m; words >> m;) pv.push_back(m);
            } else if (word == "score") {
                std::string kind, value;
                words >> kind >> value;
                score = kind + " " + value;
            } else if (word == "lowerbound" || word == "upperbound") {
                score += " " + word;
            } else if (word == "string") {
                break;
            } else {
                words >> fields[word];
            }
        }
    }
    bool has(const std::string& field) const { return fields.count(field) != 0; }
    int64_t number(const std::string& field) const { return has(field) ? std::stoll(fields.at(field)) : -1; }
    bool isSearchLine() const { return has("depth") && !pv.empty(); }
};

// The answer to one "go": its info lines and the words of its bestmove line.
struct Answer {
    std::vector<std::string> lines;
    std::vector<Info> infos;    // the lines with a pv
    std::vector<Info> figures;  // the lines with the search's figures, with a pv or not
    std::string best, ponder;
    int64_t wallMs = 0;  // from sending the go to reading the best move

    const Info& last() const { return infos.back(); }
    // The figures at the end of the search.
    const Info& end() const { return figures.back(); }
};

Answer readAnswer(UciProcess& engine, Clock::time_point sent) {
    Answer a;
    a.lines = engine.readUntil("bestmove");
    a.wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    if (a.lines.empty()) return a;
    for (const std::string& line : a.lines)
        if (line.rfind("info ", 0) == 0) {
            const Info info(line);
            if (info.isSearchLine()) a.infos.push_back(info);
            if (info.has("nodes")) a.figures.push_back(info);
        }
    std::istringstream words(a.lines.back());
    std::string word, ponderWord;
    words >> word >> a.best >> ponderWord >> a.ponder;
    if (ponderWord != "ponder") a.ponder.clear();
    return a;
}

Answer search(UciProcess& engine, const std::string& go) {
    const auto sent = Clock::now();
    engine.send(go);
    return readAnswer(engine, sent);
}

// The position command with moves added.
std::string extended(const std::string& position, const std::string& moves) {
    return position + (position.find(" moves ") == std::string::npos ? " moves " : " ") + moves;
}

bool hasLegalMove(const std::string& position) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle(position);
    return !perftDivide(1).empty();
}

// The figures of every search line agree with each other.
void expectSaneFigures(const Answer& a, const std::string& context) {
    for (const Info& info : a.figures) {
        const int64_t nodes = info.number("nodes"), ms = info.number("time"), nps = info.number("nps");
        ASSERT_TRUE(nodes >= 0 && ms >= 0 && nps >= 0) << context << ": " << info.text;
        EXPECT_EQ(nps, nodes * 1000 / std::max<int64_t>(ms, 1)) << context << ": " << info.text;
        EXPECT_GE(info.number("seldepth"), info.number("depth")) << context << ": " << info.text;
        const int64_t hashfull = info.number("hashfull");
        EXPECT_TRUE(hashfull >= 0 && hashfull <= 1000) << context << ": " << info.text;
        // The engine's clock starts when the go arrives, after the test sent it.
        EXPECT_LE(ms, a.wallMs + 1) << context << ": " << info.text;
    }
}

TEST(UciReports, EveryGoCountsItsOwnTime) {
    UciProcess engine;
    engine.send("position startpos moves e2e4 e7e5");
    const Answer timed = search(engine, "go movetime 2000");
    ASSERT_FALSE(timed.infos.empty());
    expectSaneFigures(timed, "movetime");
    for (const char* go : {"go depth 6", "go nodes 20000", "go depth 6"}) {
        const Answer a = search(engine, go);
        ASSERT_FALSE(a.infos.empty()) << go;
        expectSaneFigures(a, go);
        EXPECT_LT(a.last().number("time"), 1500) << go << ": " << a.last().text;
    }
}

TEST(UciReports, AfterPonderhitNodesAndTimeCoverTheSameStretch) {
    UciProcess engine;
    engine.send("position startpos moves e2e4 e7e5");
    const auto sent = Clock::now();
    engine.send("go ponder wtime 2000 btime 2000");
    // The current move is named once the search has run a second.
    bool named = false;
    for (int i = 0; i < 100000 && !named; ++i) {
        const auto got = engine.readUntil("info ", 30000);
        ASSERT_FALSE(got.empty());
        ASSERT_NE(got.back().rfind("bestmove", 0), 0u) << got.back();
        named = got.back().find(" currmove ") != std::string::npos;
    }
    engine.send("ponderhit");
    const Answer a = readAnswer(engine, sent);
    ASSERT_FALSE(a.figures.empty());
    expectSaneFigures(a, "ponderhit");
    EXPECT_GE(a.end().number("time"), 1000) << a.end().text;
    for (size_t i = 1; i < a.figures.size(); ++i) {
        EXPECT_GE(a.figures[i].number("nodes"), a.figures[i - 1].number("nodes")) << a.figures[i].text;
        EXPECT_GE(a.figures[i].number("time"), a.figures[i - 1].number("time")) << a.figures[i].text;
    }
    EXPECT_TRUE(legalAfter("position startpos moves e2e4 e7e5", a.best)) << a.best;
}

TEST(UciReports, TheLastLineNamesTheMovePlayedAndTheReply) {
    const char* positions[] = {
        "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
        "position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "position fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
        "position startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7",
        "position fen 8/8/4k3/8/2p5/8/B2K4/8 w - - 0 1",
        "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",  // mate: no reply to expect
    };
    UciProcess engine;
    int searches = 0;
    for (const char* position : positions)
        for (const char* go : {"go movetime 30", "go movetime 120", "go wtime 3000 btime 3000"}) {
            const std::string context = std::string(position) + " / " + go;
            engine.send(position);
            const Answer a = search(engine, go);
            ASSERT_FALSE(a.infos.empty()) << context;
            ++searches;
            const Info& last = a.last();
            ASSERT_EQ(last.pv.front(), a.best) << context << "\n" << last.text;
            for (const char* field : {"depth", "seldepth", "nodes", "nps", "time", "hashfull"})
                EXPECT_TRUE(last.has(field)) << context << ": " << field << "\n" << last.text;
            // A score once a root move has one (a search cut off inside its first root move has none).
            EXPECT_EQ(last.score.empty(), last.number("depth") == 0) << context << "\n" << last.text;
            expectSaneFigures(a, context);
            // A reply whenever there is one, legal after the best move.
            const std::string after = extended(position, a.best);
            if (hasLegalMove(after)) {
                ASSERT_FALSE(a.ponder.empty()) << context << "\n" << a.lines.back();
                EXPECT_TRUE(legalAfter(after, a.ponder)) << context << ": " << a.best << " " << a.ponder;
            } else {
                EXPECT_TRUE(a.ponder.empty()) << context << "\n" << a.lines.back();
            }
            // No line twice, no two that show the same depth, score and line, and the figures
            // at the end in the line before the best move.
            std::set<std::string> seen, shown;
            for (const std::string& line : a.lines) EXPECT_TRUE(seen.insert(line).second) << context << "\n" << line;
            ASSERT_GE(a.lines.size(), 2u);
            EXPECT_EQ(a.end().text, a.lines[a.lines.size() - 2]) << context;
            for (const Info& info : a.figures) EXPECT_LE(info.number("nodes"), a.end().number("nodes")) << context;
            for (size_t i = 0; i < a.infos.size(); ++i) {
                const Info& info = a.infos[i];
                std::string key = info.fields.at("depth") + " " + info.score;
                for (const std::string& m : info.pv) key += " " + m;
                EXPECT_TRUE(shown.insert(key).second) << context << "\n" << info.text;
            }
        }
    EXPECT_EQ(searches, 24);
}

TEST(UciReports, ASearchCutOffInAReSearchGivesItsScoreAsABound) {
    // Node limits end these searches at fixed points, some of them while a root move that beat
    // the window is searched again: its score so far is only a bound, beyond the last exact one.
    struct Case {
        const char* position;
        std::vector<int> nodes;
    };
    const Case cases[] = {
        {"position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {100000, 585015}},
        {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {300000, 585015, 700000, 876024, 1200000}},
    };
    UciProcess engine;
    int bounds = 0;
    for (const Case& c : cases)
        for (const int nodes : c.nodes) {
            engine.send("ucinewgame");
            engine.send(c.position);
            const Answer a = search(engine, "go nodes " + std::to_string(nodes));
            ASSERT_GE(a.infos.size(), 2u) << c.position;
            const Info& last = a.last();
            const bool lower = last.score.find(" lowerbound") != std::string::npos;
            const bool upper = last.score.find(" upperbound") != std::string::npos;
            if ((!lower && !upper) || last.score.rfind("cp ", 0) != 0) continue;
            ++bounds;
            // The exact score before it, at the depth below or at the same depth.
            const Info& exact = a.infos[a.infos.size() - 2];
            ASSERT_EQ(exact.score.find("bound"), std::string::npos) << exact.text;
            EXPECT_GE(last.number("depth"), exact.number("depth")) << last.text;
            const int bound = std::stoi(last.score.substr(3)), known = std::stoi(exact.score.substr(3));
            if (lower) EXPECT_GT(bound, known) << exact.text << "\n" << last.text;
            else EXPECT_LT(bound, known) << exact.text << "\n" << last.text;
        }
    EXPECT_GT(bounds, 0);
}

TEST(UciReports, TheOpeningMoveComesWithAReply) {
    // From the start position on the clock the first move is played without a search.
    for (int i = 0; i < 4; ++i) {
        UciProcess engine;
        engine.send("ucinewgame");
        engine.send("position startpos");
        const Answer a = search(engine, "go wtime 60000 btime 60000");
        ASSERT_FALSE(a.infos.empty()) << a.lines.back();
        EXPECT_EQ(a.last().pv.front(), a.best);
        EXPECT_TRUE(legalAfter("position startpos moves " + a.best, a.ponder)) << a.lines.back();
    }
}

TEST(UciReports, OptionsAndANewGameWaitForTheSearchToEnd) {
    UciProcess engine;
    engine.send("position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    engine.send("go infinite");
    ASSERT_FALSE(engine.readUntil("info depth 3").empty());
    // A refused value says so when the command is carried out, after the search.
    engine.send("setoption name Hash value x");
    engine.send("ucinewgame");
    engine.send("setoption name MultiPV value 2");
    engine.send("isready");
    const auto ready = engine.readUntil("readyok");
    ASSERT_FALSE(ready.empty());
    for (const std::string& line : ready) {
        EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
        EXPECT_EQ(line.find("info string"), std::string::npos) << line;
    }
    engine.send("stop");
    const auto ended = engine.readUntil("bestmove");
    ASSERT_FALSE(ended.empty());
    engine.send("isready");
    const auto after = engine.readUntil("readyok");
    ASSERT_FALSE(after.empty());
    int bestmoves = 0, notes = 0;
    for (const std::string& line : after) {
        bestmoves += line.rfind("bestmove", 0) == 0;
        notes += line.rfind("info string Hash needs", 0) == 0;
    }
    EXPECT_EQ(bestmoves, 0);
    EXPECT_EQ(notes, 1);
    // The new game and the option were carried out in their order.
    engine.send("d");
    const auto board = engine.readUntil("Fen:");
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.back(), "Fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Answer two = search(engine, "go depth 3");
    EXPECT_NE(two.lines.size(), 0u);
    bool second = false;
    for (const Info& info : two.infos) second = second || info.number("multipv") == 2;
    EXPECT_TRUE(second) << two.lines.back();

    // A search that ends by its own limits: one best move, then the command.
    engine.send("position startpos moves e2e4");
    const auto sent = Clock::now();
    engine.send("go nodes 300000");
    engine.send("setoption name Hash value x");
    const Answer limited = readAnswer(engine, sent);
    ASSERT_FALSE(limited.lines.empty());
    for (const std::string& line : limited.lines) EXPECT_EQ(line.find("info string"), std::string::npos) << line;
    engine.send("isready");
    const auto later = engine.readUntil("readyok");
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later.front().rfind("info string Hash needs", 0), 0u) << later.front();
}

TEST(UciReports, MoveTimeBeyondSixtyFourBitsIsTakenAtItsBound) {
    UciProcess engine;
    engine.send("position startpos moves d2d4");
    engine.send("go movetime 18446744073709551616");
    const auto lines = engine.readUntil("info depth 4");
    ASSERT_FALSE(lines.empty());
    bool noted = false;
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
        noted = noted || line.rfind("info string go movetime 18446744073709551616 taken as ", 0) == 0;
    }
    EXPECT_TRUE(noted);
    engine.send("stop");
    EXPECT_TRUE(legalAfter("position startpos moves d2d4", engine.bestmove()));
}

TEST(UciReports, GoValuesBeyondSixtyFourBitsAreClamped) {
    struct Case {
        std::vector<std::string> words;
        int64_t moveTime, white;
        uint64_t nodes;
    };
    const Case cases[] = {
        {{"movetime", "18446744073709551616"}, int64_t(1) << 40, -1, 0},
        {{"wtime", "-99999999999999999999", "nodes", "99999999999999999999"}, -1, 0, uint64_t(1) << 40},
        {{"movetime", "9223372036854775807"}, int64_t(1) << 40, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        const GoLimits limits = parseGoLimits(c.words, notes);
        EXPECT_EQ(limits.moveTime, c.moveTime) << c.words[1];
        EXPECT_EQ(limits.time[0], c.white) << c.words[1];
        EXPECT_EQ(limits.nodes, c.nodes) << c.words[1];
        EXPECT_FALSE(limits.refused) << c.words[1];
        EXPECT_EQ(notes.size(), c.words.size() / 2) << c.words[1];
    }
}

TEST(UciReports, MultiPvGivesLinesWithDifferentMoves) {
    struct Case {
        const char* position;
        const char* go;
        int lines;  // expected at the last depth
    };
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5 g1f3", "go depth 6", 3},
        {"position fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "go depth 5", 3},
        {"position fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "go depth 4", 0},  // one legal move: played at once
        {"position fen 7k/8/8/8/8/8/6PP/7K w - - 0 1", "go depth 4", 3},
        {"position startpos", "go depth 4 searchmoves a2a3 h2h4", 2},
        {"position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/P4PPP/R1BQKB1R w KQ - 0 9", "go depth 8", 3},
    };
    for (const Case& c : cases) {
        UciProcess engine;
        engine.send("setoption name MultiPV value 3");
        engine.send(c.position);
        const Answer a = search(engine, c.go);
        ASSERT_FALSE(a.lines.empty()) << c.position;
        const int depth = int(a.infos.empty() ? 0 : a.last().number("depth"));
        std::map<int64_t, Info> atLast;  // multipv -> its last line at that depth
        for (const Info& info : a.infos)
            if (info.number("depth") == depth) atLast.emplace(info.number("multipv"), info).first->second = info;
        if (c.lines == 0) {
            EXPECT_EQ(depth, 0) << a.last().text;
            continue;
        }
        ASSERT_EQ(int(atLast.size()), c.lines) << c.position << "\n" << a.last().text;
        std::set<std::string> firsts;
        for (int k = 1; k <= c.lines; ++k) {
            ASSERT_EQ(atLast.count(k), 1u) << c.position << " multipv " << k;
            EXPECT_TRUE(firsts.insert(atLast.at(k).pv.front()).second) << c.position << "\n" << atLast.at(k).text;
            // Every line as far as the search saw it, not only the first move or two.
            EXPECT_GE(int(atLast.at(k).pv.size()), depth / 2) << c.position << "\n" << atLast.at(k).text;
        }
        EXPECT_EQ(atLast.at(1).pv.front(), a.best) << c.position;
        expectSaneFigures(a, c.position);
    }
}

TEST(UciReports, MultiPvOneIsTheSearchWithoutIt) {
    // The depth line of a fresh engine, and of one that searched with three lines first.
    auto lastLine = [](UciProcess& engine) {
        engine.send("position startpos moves d2d4 d7d5 c2c4");
        const Answer a = search(engine, "go depth 7");
        const Info& last = a.last();
        return last.fields.at("depth") + " " + last.score + " " + last.fields.at("nodes") + " " + a.best;
    };
    UciProcess fresh;
    const std::string expected = lastLine(fresh);
    UciProcess engine;
    engine.send("setoption name MultiPV value 3");
    engine.send("position startpos");
    search(engine, "go depth 5");
    engine.send("setoption name MultiPV value 1");
    engine.send("ucinewgame");
    EXPECT_EQ(lastLine(engine), expected);
}

TEST(UciReports, LongSearchNamesTheCurrentMoveAndTheTableFills) {
    UciProcess engine;
    engine.send("setoption name Hash value 1");
    const std::string position = "position startpos moves e2e4 c7c5 g1f3 d7d6";
    engine.send(position);
    engine.send("go infinite");
    std::string named;
    for (int i = 0; i < 100000 && named.empty(); ++i) {
        const auto got = engine.readUntil("info ", 30000);
        ASSERT_FALSE(got.empty());
        if (got.back().find(" currmove ") != std::string::npos) named = got.back();
    }
    engine.send("stop");
    const Answer a = readAnswer(engine, Clock::now());
    ASSERT_FALSE(a.figures.empty());
    const Info current(named);
    EXPECT_TRUE(legalAfter(position, current.fields.at("currmove"))) << named;
    EXPECT_GE(current.number("currmovenumber"), 1) << named;
    EXPECT_GE(current.number("depth"), 1) << named;
    EXPECT_GT(a.end().number("hashfull"), 0) << a.end().text;

    // Clear Hash empties it: a depth-1 search stores nothing, so it shows what was left.
    const Answer kept = search(engine, "go depth 1");
    EXPECT_GT(kept.end().number("hashfull"), 0) << kept.end().text;
    engine.send("setoption name Clear Hash");
    const Answer cleared = search(engine, "go depth 1");
    EXPECT_EQ(cleared.end().number("hashfull"), 0) << cleared.end().text;
}

}  // namespace
}  // namespace korvane
