// The strength limit of korvane-uci: its options, the limits an Elo setting gives, the root
// moves a limited engine overlooks, and a default search that is the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "search/search_state.h"
#include "uci/replay.h"
#include "uci/strength.h"
#include "uci/uci.h"

namespace korvane {
namespace {

using testing::linesOf;

// The figures of a search that do not depend on the clock: depth, score, nodes and line of
// every report, and the best move.
std::vector<std::string> searchFigures(const std::string& output) {
    std::vector<std::string> figures;
    for (const std::string& line : linesOf(output)) {
        if (line.rfind("bestmove", 0) == 0) figures.push_back(line);
        if (line.rfind("info depth", 0) != 0 || line.find(" pv ") == std::string::npos) continue;
        std::istringstream words(line);
        std::string figure;
        for (std::string word; words >> word;) {
            if (word == "depth" || word == "score" || word == "nodes") {
                std::string value;
                words >> value;
                figure += word + " " + value + " ";
                if (word == "score" && words >> value) figure += value + " ";
            }
        }
        figures.push_back(figure + line.substr(line.find(" pv ")));
    }
    return figures;
}

// Runs `go` from `position` in a fresh engine after `options`; returns its output.
std::string searchAfter(const std::vector<std::string>& options, const std::string& position, const std::string& go) {
    std::ostringstream out;
    UciEngine engine(out);
    for (const std::string& option : options) engine.handle(option);
    engine.handle("ucinewgame");
    engine.handle(position);
    engine.handle(go);
    engine.waitForSearch();
    return out.str();
}

TEST(UciStrength, OptionsAreAnnouncedAndChecked) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle("uci");
    const std::string all = out.str();
    EXPECT_NE(all.find("option name UCI_LimitStrength type check default false\n"), std::string::npos) << all;
    EXPECT_NE(all.find("option name UCI_Elo type spin default 1500 min 800 max 1700\n"), std::string::npos) << all;
    EXPECT_NE(all.find("option name Skill Level type spin default 20 min 0 max 20\n"), std::string::npos) << all;
    EXPECT_LT(all.find("option name Skill Level"), all.find("uciok"));
    for (const char* bad :
         {"setoption name UCI_LimitStrength value yes", "setoption name UCI_Elo value 799",
          "setoption name UCI_Elo value 1701", "setoption name UCI_Elo value 1500x",
          "setoption name Skill Level value 21", "setoption name Skill Level value -1", "setoption name UCI_Elo"}) {
        out.str("");
        engine.handle(bad);
        EXPECT_EQ(out.str().rfind("info string ", 0), 0u) << bad << ": " << out.str();
    }
    out.str("");
    for (const char* good : {"setoption name UCI_LimitStrength value true", "setoption name uci_elo value 800",
                             "setoption name UCI_Elo value 1700", "setoption name Skill Level value 0"})
        engine.handle(good);
    EXPECT_EQ(out.str(), "");
}

TEST(UciStrength, TheDefaultSearchIsTheFullOne) {
    // Options that leave the limit off, or turn it off again, change nothing of the search.
    const std::vector<std::string> untouched;
    const std::vector<std::string> offAgain = {
        "setoption name UCI_Elo value 900", "setoption name UCI_LimitStrength value true",
        "setoption name Skill Level value 3", "setoption name UCI_LimitStrength value false",
        "setoption name Skill Level value 20"};
    for (const char* position : {"position startpos moves e2e4 e7e5 g1f3",
                                 "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
        const auto full = searchFigures(searchAfter(untouched, position, "go depth 7"));
        ASSERT_GE(full.size(), 8u) << position;
        EXPECT_EQ(searchFigures(searchAfter(offAgain, position, "go depth 7")), full) << position;
    }
}

TEST(UciStrength, ALimitedSearchKeepsToItsNodesAndPlaysLegally) {
    for (const auto& [options, elo] :
         {std::pair<std::vector<std::string>, int>{
              {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 800"}, 800},
          {{"setoption name Skill Level value 10"}, eloForSkill(10)},
          {{"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1700",
            "setoption name Skill Level value 0"},
           1700}}) {  // UCI_Elo before Skill Level
        const std::string position = "position startpos moves d2d4 d7d5 c2c4";
        // A depth the full search would need minutes for.
        const auto lines = linesOf(searchAfter(options, position, "go depth 30"));
        ASSERT_FALSE(lines.empty());
        // The bound is looked at where White is to move, so a Black subtree may run past it; the
        // root moves overlooked at random make that overrun differ from run to run.
        EXPECT_LE(search.NodeCount, strengthForElo(elo).nodes + 1024) << elo;
        const std::string best = lines.back().substr(0, lines.back().find(' ', 9));
        ASSERT_EQ(best.rfind("bestmove ", 0), 0u) << lines.back();
        std::ostringstream out;
        UciEngine judge(out);
        judge.handle(position);
        EXPECT_NE(findLegalMove(best.substr(9)), 0) << best;
    }
}

TEST(Strength, EloSettingsGiveLimitsInOrderWithoutJumps) {
    // Every step of one Elo searches more nodes and overlooks no more moves, by small steps: a
    // setting between two calibrated ones plays between them.
    StrengthLimit previous = strengthForElo(MinElo);
    EXPECT_GT(previous.missPercent, 0);
    for (int elo = MinElo + 1; elo <= MaxElo; ++elo) {
        const StrengthLimit limit = strengthForElo(elo);
        EXPECT_GT(limit.nodes, previous.nodes) << elo;
        EXPECT_LE(double(limit.nodes), previous.nodes * 1.02 + 1) << elo;
        EXPECT_LE(limit.missPercent, previous.missPercent) << elo;
        EXPECT_GE(limit.missPercent, previous.missPercent - 1) << elo;
        previous = limit;
    }
    EXPECT_EQ(strengthForElo(MaxElo).missPercent, 0);
    EXPECT_EQ(strengthForElo(MinElo - 100).nodes, strengthForElo(MinElo).nodes);
    EXPECT_EQ(strengthForElo(MaxElo + 100).nodes, strengthForElo(MaxElo).nodes);
    EXPECT_EQ(eloForSkill(0), MinElo);
    EXPECT_EQ(eloForSkill(FullSkill), MaxElo);
}

TEST(Strength, OverlookedMovesLeaveAPartOfTheLegalOnes) {
    std::vector<Move> legal;
    for (Move m = 1; m <= 30; ++m) legal.push_back(m);
    StrengthSetting strength;
    EXPECT_TRUE(strength.movesSeen(legal, false).empty());  // no limit: every move is seen
    strength.setLimitStrength(true);
    strength.setElo(800);
    size_t seen = 0;
    constexpr int Trials = 400;
    for (int i = 0; i < Trials; ++i) {
        const auto part = strength.movesSeen(legal, false);
        seen += part.empty() ? legal.size() : part.size();
        EXPECT_LT(part.size(), legal.size());
        for (const Move m : part) EXPECT_NE(std::find(legal.begin(), legal.end(), m), legal.end());
        EXPECT_TRUE(strength.movesSeen(legal, true).empty());  // in check every escape is seen
    }
    const double share = double(seen) / (Trials * legal.size());
    const double expected = 1 - strengthForElo(800).missPercent / 100.0;
    EXPECT_NEAR(share, expected, 0.05);
    // A lone legal move is always seen.
    EXPECT_TRUE(strength.movesSeen({legal[0]}, false).empty());
    // A strength without misses sees everything.
    strength.setElo(1700);
    EXPECT_TRUE(strength.movesSeen(legal, false).empty());
}

}  // namespace
}  // namespace korvane
