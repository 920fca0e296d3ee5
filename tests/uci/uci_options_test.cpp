// The options of korvane-uci as a GUI meets them: each announced once, with its bounds; a
// value out of its bounds taken at the nearer one and said so; what cannot be read refused;
// the analysis switch some GUIs send accepted quietly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "search/search_state.h"
#include "uci/strength.h"
#include "uci/uci.h"

namespace korvane {
namespace {

using testing::linesOf;

TEST(UciOptions, EachOptionIsAnnouncedOnceWithItsBounds) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle("uci");
    std::vector<std::string> options;
    for (const std::string& line : linesOf(out.str()))
        if (line.rfind("option ", 0) == 0) options.push_back(line);
    const std::vector<std::string> expected = {
        "option name Hash type spin default 64 min 1 max 4096",
        "option name Clear Hash type button",
        "option name MultiPV type spin default 1 min 1 max 218",
        "option name NullMove type check default true",
        "option name Ponder type check default false",
        "option name Move Overhead type spin default 20 min 0 max 5000",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 1500 min 800 max 1700",
        "option name Skill Level type spin default 20 min 0 max 20",
        "option name UCI_AnalyseMode type check default false",
    };
    EXPECT_EQ(options, expected);
}

TEST(UciOptions, ValuesAreTakenAtTheirBoundsOrRefused) {
    struct Case {
        const char* command;
        const char* note;  // the info string it gives; empty: none
    };
    const Case cases[] = {
        {"setoption name MultiPV value 219", "info string setoption MultiPV 219 taken as 218"},
        {"setoption name MultiPV value 0", "info string setoption MultiPV 0 taken as 1"},
        {"setoption name MultiPV value 3", ""},
        {"setoption name multipv value 99999999999999999999",
         "info string setoption MultiPV 99999999999999999999 "
         "taken as 218"},
        {"setoption name UCI_Elo value 2000", "info string setoption UCI_Elo 2000 taken as 1700"},
        {"setoption name UCI_Elo value 500", "info string setoption UCI_Elo 500 taken as 800"},
        {"setoption name Skill Level value 25", "info string setoption Skill Level 25 taken as 20"},
        {"setoption name Move Overhead value -5", "info string setoption Move Overhead -5 taken as 0"},
        {"setoption name Hash value 0", "info string setoption Hash 0 taken as 1"},
        {"setoption name MultiPV value x", "info string MultiPV needs a whole number from 1 to 218"},
        {"setoption name UCI_Elo value 1500x", "info string UCI_Elo needs a whole number from 800 to 1700"},
        {"setoption name UCI_Elo", "info string UCI_Elo needs a whole number from 800 to 1700"},
        {"setoption name NullMove value maybe", "info string NullMove needs true or false"},
        {"setoption name NullMove value FALSE", ""},
        {"setoption name UCI_AnalyseMode value true", ""},
        {"setoption name UCI_AnalyseMode value false", ""},
        {"setoption name Clear Hash", ""},
        {"setoption name Colour value blue", "info string unknown option: Colour"},
        {"setoption MultiPV 3", "info string setoption needs name NAME [value VALUE]"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        UciEngine engine(out);
        engine.handle(c.command);
        EXPECT_EQ(out.str(), *c.note ? std::string(c.note) + "\n" : "") << c.command;
    }
}

TEST(UciOptions, AValueTakenAtItsBoundIsTheOneUsed) {
    // A MultiPV beyond the bound shows every legal move; a null move switched off with a
    // capital FALSE is off.
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle("setoption name MultiPV value 219");
    engine.handle("setoption name NullMove value FALSE");
    EXPECT_EQ(search.NullMoveFlags & NullMoveOff, NullMoveOff);
    engine.handle("position startpos");
    engine.handle("go depth 2");
    engine.waitForSearch();
    int lines = 0;
    for (const std::string& line : linesOf(out.str()))
        if (line.rfind("info depth 2 ", 0) == 0 && line.find(" multipv ") != std::string::npos) ++lines;
    EXPECT_GE(lines, 20) << out.str();

    // UCI_Elo below its bound plays at the bound: the node limit of 800.
    engine.handle("setoption name UCI_LimitStrength value true");
    engine.handle("setoption name UCI_Elo value 500");
    engine.handle("setoption name MultiPV value 1");
    engine.handle("position startpos moves d2d4 d7d5 c2c4");
    engine.handle("go depth 30");
    engine.waitForSearch();
    // The limit is looked at where White is to move, so a Black subtree may run past it.
    EXPECT_LE(search.NodeCount, strengthForElo(MinElo).nodes + 1024);
}

}  // namespace
}  // namespace korvane
