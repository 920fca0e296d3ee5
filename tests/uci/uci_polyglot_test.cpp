// korvane-uci behind PolyGlot, spoken to in the XBoard protocol as XBoard does: a program
// nobody here wrote must get legal moves from it.
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/test_support.h"
#include "engine/perft.h"
#include "uci/replay.h"
#include "uci/uci.h"

namespace korvane {
namespace {

// A folder of its own for PolyGlot's home (it may write there), made before the child starts
// and removed after it has ended.
struct TemporaryFolder {
    std::string path;
    TemporaryFolder() {
        char name[] = "/tmp/korvane-polyglot-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~TemporaryFolder() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
};

// polyglot -noini -ec korvane-uci.
class PolyglotProcess : private TemporaryFolder, public ChildProcess {
public:
    PolyglotProcess() : ChildProcess({KORVANE_POLYGLOT, "-noini", "-ec", KORVANE_UCI_BINARY}, path) {}
};

std::string gameCommand(const std::vector<std::string>& moves) {
    std::string text = "position startpos moves";
    for (const std::string& m : moves) text += ' ' + m;
    return text;
}

// Whether `move` is legal after `moves`, judged by korvane's own perft-checked generator.
bool legalAfter(const std::vector<std::string>& moves, const std::string& move) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle(gameCommand(moves));
    return out.str().empty() && findLegalMove(move) != 0;
}

// The side played against the engine: the first of these that is legal, else the first
// legal move.
std::string ourMove(const std::vector<std::string>& moves) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle(gameCommand(moves));
    for (const char* m : {"e7e5", "b8c6", "g8f6", "d7d6", "f8e7", "e8g8", "a7a6", "h7h6"})
        if (findLegalMove(m)) return m;
    const auto all = perftDivide(1);
    return all.empty() ? ""
                       : moveToUci(all.front().first, core.SideToMove == WhiteToMove ? Colour::White : Colour::Black);
}

TEST(UciPolyglot, XBoardClientGetsLegalMoves) {
    if (access(KORVANE_POLYGLOT, X_OK) != 0) GTEST_SKIP() << "polyglot is not installed";
    PolyglotProcess polyglot;
    ASSERT_TRUE(polyglot.started());
    polyglot.send("xboard");
    polyglot.send("protover 2");
    ASSERT_NE(polyglot.lineStartingWith("feature done=1", 10000), "") << "no feature list";
    polyglot.send("new");
    polyglot.send("level 0 0:02 0");
    // The engine plays White: it moves first on "go", then answers every usermove.
    std::vector<std::string> moves;
    polyglot.send("time 200");
    polyglot.send("otim 200");
    polyglot.send("go");
    for (int turn = 0; turn < 6; ++turn) {
        const std::string line = polyglot.lineStartingWith("move ", 10000);
        ASSERT_NE(line, "") << "no move after " << gameCommand(moves);
        const std::string move = line.substr(5);
        ASSERT_TRUE(legalAfter(moves, move)) << gameCommand(moves) << ": " << move;
        moves.push_back(move);
        const std::string reply = ourMove(moves);
        // Against the first legal move each time the engine may mate early (the scholar's mate
        // in four): its last move was legal, and the game is over.
        if (reply.empty()) break;
        moves.push_back(reply);
        polyglot.send("time " + std::to_string(200 - 10 * turn));
        polyglot.send("otim 200");
        polyglot.send("usermove " + reply);
    }
}

}  // namespace
}  // namespace korvane
