// The search commands of korvane-uci: a fixed-depth search, the static evaluation, the
// benchmark and the table size.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "engine/fen.h"
#include "engine/game_state.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/draw.h"
#include "search/evaluate.h"
#include "search/search.h"
#include "search/ttable.h"
#include "uci/uci.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

std::string uciScore(Score rootScore) {
    if (const int n = mateDistance(rootScore)) return "mate " + std::to_string(n);
    return "cp " + std::to_string(int(rootScore) - ScoreEqual);
}

// The PV holds from and destination squares only: find each as a legal move of its ply to
// write it in UCI form (a promotion as the queen, the first the generator offers). Works on
// copies and restores the engine afterwards.
std::string pvText(Move first, const Move* pv) {
    const auto savedCore = std::make_unique<Core>(core);
    const auto savedSearch = std::make_unique<SearchState>(search);
    std::string text = moveToUci(first, sideToMove());
    search.Depth[0] = 1;  // only for the ply whose list is regenerated below
    // Play the first move through the ply-0 list, where it stands first.
    core.PickCursor[0] = 0;
    pickMoveForSideToMove();
    for (int i = 1; pv[i] != 0 && core.Ply < MaxPly - 1; ++i) {
        const int p = core.Ply;
        search.Depth[p] = 1;
        core.NullMoveSlot = 0;
        const Colour mover = sideToMove();
        generateCapturesForSideToMove();
        bool found = false;
        while (pickMoveForSideToMove()) {
            if (core.MoveFrom[p + 1] == moveFrom(pv[i]) && core.MoveTo[p + 1] == moveToByte(pv[i]) &&
                !moverLeftKingInCheck()) {
                text += ' ' + moveToUci(core.MoveListArea[core.ListBase - ListSize + core.PickCursor[p] - 1], mover);
                found = true;
                break;
            }
            unmakeLastMove();
        }
        if (!found) break;
    }
    core = *savedCore;
    search = *savedSearch;
    return text;
}

}  // namespace

bool UciEngine::ensureTable() {
    if (table.TTHalfSize == tableHalfSize_) return true;
    if (allocateTable(tableHalfSize_)) return true;
    out_ << "info string cannot allocate a table of " << (tableHalfSize_ >> 19) << " MiB" << std::endl;
    tableHalfSize_ = table.TTHalfSize;
    return false;
}

void UciEngine::setOption(std::istringstream& args) {
    std::string word, name, value;
    args >> word;  // "name"
    while (args >> word && word != "value") name += (name.empty() ? "" : " ") + word;
    args >> value;
    if (name != "Hash") {
        out_ << "info string unknown option: " << name << std::endl;
        return;
    }
    long mib = 0;
    try {
        mib = std::stol(value);
    } catch (...) {
        mib = 0;
    }
    if (mib < 1 || mib > MaxHashMiB) {
        out_ << "info string Hash needs a size from 1 to " << MaxHashMiB << " MiB" << std::endl;
        return;
    }
    // The whole table in MiB, rounded down to a power of two; half of it per side to move.
    uint32_t half = 1u << 19;
    while (uint64_t(half) * 4 <= uint64_t(mib) << 20) half <<= 1;
    tableHalfSize_ = half;
    ensureTable();
}

void UciEngine::goDepth(int depth) {
    ensureTable();
    game.GamePly = uint16_t(gamePly_);
    const auto start = std::chrono::steady_clock::now();
    const FixedDepthResult result = searchToDepth(depth, [&](const Iteration& it) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out_ << "info depth " << it.depth << " score " << uciScore(it.score) << " nodes " << it.nodes
             << " nps " << uint64_t(seconds > 0 ? double(it.nodes) / seconds : 0) << " time "
             << uint64_t(seconds * 1000) << " pv " << pvText(core.MoveListArea[0], it.pv) << std::endl;
    });
    if (result.legalMoves == 0) {
        out_ << "info depth 0 score " << (result.inCheck ? "mate 0" : "cp 0") << std::endl;
        out_ << "bestmove 0000" << std::endl;
        return;
    }
    out_ << "bestmove " << moveToUci(result.best, sideToMove()) << std::endl;
}

void UciEngine::evaluation() {
    game.GamePly = uint16_t(gamePly_);
    core.Ply = 0;
    search.RootMoveBonus = ScoreEqual;
    search.Alpha[0] = ScoreMinusInfinity;
    search.Beta[0] = ScorePlusInfinity;
    search.KbnFlag = 0xFF;
    drawTests();
    const Score s = evaluate();
    const Score whiteView = core.SideToMove == WhiteToMove ? s : negate(s);
    out_ << "eval cp " << int(whiteView) - ScoreEqual << " phase " << (search.EndgameFlag ? "endgame" : "middlegame")
         << std::endl;
}

void UciEngine::bench(int depth) {
    // Middlegames and endgames of every kind; each searched from a cleared table.
    static const char* const positions[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 9",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5pp1/p3p2p/3bP3/1p1P4/1P3NP1/5P1P/6K1 b - - 0 30",
        "8/8/4k3/3p4/3P1K2/8/8/8 w - - 0 1",
    };
    ensureTable();
    const auto saved = std::make_unique<Core>(core);
    const int savedPly = gamePly_;
    uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (const char* fen : positions) {
        loadFen(fen, &gamePly_);
        game.GamePly = uint16_t(gamePly_);
        clearTable();
        resetSearchState();
        const auto start = std::chrono::steady_clock::now();
        const FixedDepthResult result = searchToDepth(depth);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalNodes += search.NodeCount;
        totalSeconds += seconds;
        out_ << "info string " << fen << " : " << moveToUci(result.best, sideToMove()) << ' ' << uciScore(result.score)
             << " nodes " << search.NodeCount << std::endl;
    }
    core = *saved;
    gamePly_ = savedPly;
    out_ << "Nodes searched: " << totalNodes << "\nNodes/second: "
         << uint64_t(totalSeconds > 0 ? double(totalNodes) / totalSeconds : 0) << std::endl;
}

}  // namespace korvane
