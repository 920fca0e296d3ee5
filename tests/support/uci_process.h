// korvane-uci run as a child process, as a GUI runs it, and the in-process judge of its moves.
#pragma once

#include <sstream>
#include <string>

#include "child_process.h"
#include "uci/replay.h"
#include "uci/uci.h"

namespace korvane {

class UciProcess : public ChildProcess {
public:
    UciProcess() : ChildProcess({KORVANE_UCI_BINARY}) {}

    // The answer to "uci" up to "uciok", one line each.
    std::string announcement() {
        send("uci");
        std::string all;
        for (const auto& l : readUntil("uciok")) all += l + "\n";
        return all;
    }

    std::string bestmove(int timeoutMs = 20000) {
        const auto lines = readUntil("bestmove", timeoutMs);
        if (lines.empty()) return "(none)";
        std::istringstream words(lines.back());
        std::string word, move;
        words >> word >> move;
        return move;
    }
};

// Whether `move` is legal after the position command, judged in-process.
inline bool legalAfter(const std::string& positionCommand, const std::string& move) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle(positionCommand);
    return findLegalMove(move) != 0;
}

}  // namespace korvane
