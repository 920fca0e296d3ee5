#include "uci/uci.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "uci/replay.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// The position before a command, so that a rejected command leaves it as it was.
struct Snapshot {
    Core engine;
    int gamePly;
};

}  // namespace

UciEngine::UciEngine(std::ostream& out) : out_(out) {
    commands_["uci"] = [this](std::istringstream& a) { uci(a); };
    commands_["isready"] = [this](std::istringstream&) { out_ << "readyok" << std::endl; };
    commands_["ucinewgame"] = [this](std::istringstream&) { newGame(); };
    commands_["position"] = [this](std::istringstream& a) { position(a); };
    commands_["d"] = [this](std::istringstream& a) { display(a); };
    commands_["moves"] = [this](std::istringstream& a) { listMoves(a); };
    commands_["go"] = [this](std::istringstream& a) { go(a); };
    commands_["setoption"] = [this](std::istringstream& a) { setOption(a); };
    commands_["eval"] = [this](std::istringstream&) { evaluation(); };
    commands_["bench"] = [this](std::istringstream& a) {
        int depth = 0;
        bench(a >> depth && depth > 0 && depth < 32 ? depth : 7);
    };
    commands_["quit"] = [this](std::istringstream&) { quit_ = true; };
    generateRandomTable();
    newGame();
}

bool UciEngine::handle(const std::string& line) {
    std::istringstream args(line);
    std::string command;
    if (!(args >> command)) return !quit_;
    const auto found = commands_.find(command);
    if (found == commands_.end()) out_ << "info string unknown command: " << command << std::endl;
    else found->second(args);
    return !quit_;
}

void UciEngine::newGame() {
    setStartPosition();
    gamePly_ = 0;
    clearTable();  // a new game starts without the old game's entries
}

void UciEngine::uci(std::istringstream&) {
    out_ << "id name Korvane\n"
         << "id author the Korvane developers\n"
         << "option name Hash type spin default " << DefaultHashMiB << " min 1 max " << MaxHashMiB << "\n"
         << "uciok" << std::endl;
}

void UciEngine::position(std::istringstream& args) {
    std::vector<std::string> words;
    for (std::string w; args >> w;) words.push_back(w);
    const auto movesAt = std::find(words.begin(), words.end(), "moves");

    const auto saved = std::make_unique<Snapshot>(Snapshot{core, gamePly_});
    std::string error;
    if (words.empty()) {
        error = "position needs startpos or fen";
    } else if (words[0] == "startpos") {
        if (movesAt != words.begin() + 1 && words.size() > 1) error = "expected moves after startpos";
        setStartPosition();
        gamePly_ = 0;
    } else if (words[0] == "fen") {
        std::string fen;
        for (auto w = words.begin() + 1; w != movesAt; ++w) fen += (fen.empty() ? "" : " ") + *w;
        error = loadFen(fen, &gamePly_);
        if (!error.empty()) error = "invalid FEN: " + error;
    } else {
        error = "position needs startpos or fen";
    }
    if (error.empty() && movesAt != words.end()) {
        for (auto w = movesAt + 1; w != words.end(); ++w) {
            const Move m = findLegalMove(*w);
            if (!m) {
                error = "illegal or malformed move: " + *w;
                break;
            }
            playGameMove(m);
            ++gamePly_;
        }
    }
    if (!error.empty()) {
        std::memcpy(&core, &saved->engine, sizeof core);
        gamePly_ = saved->gamePly;
        out_ << "info string " << error << std::endl;
    }
}

void UciEngine::display(std::istringstream&) {
    out_ << "\n +---+---+---+---+---+---+---+---+\n";
    for (int rank = 8; rank >= 1; --rank) {
        out_ << " |";
        for (int file = 1; file <= 8; ++file) {
            const PieceCode b = core.Board[squareAt(file, rank)];
            const char letter = " pnbrqk"[b & PieceTypeMask];
            out_ << ' ' << ((b & WhiteFlag) ? char(letter - 32) : letter) << " |";
        }
        out_ << ' ' << rank << "\n +---+---+---+---+---+---+---+---+\n";
    }
    out_ << "   a   b   c   d   e   f   g   h\n\n"
         << "Fen: " << toFen(gamePly_) << "\n"
         << "Key: " << std::hex << core.PositionKey.high << ':' << core.PositionKey.low << std::dec << std::endl;
}

void UciEngine::listMoves(std::istringstream&) {
    // Both stages at ply 0 with no ordering hints: the generators' own order.
    search.Depth[0] = 1;
    search.CaptureKillers[0][0] = search.CaptureKillers[0][1] = 0;
    search.QuietKillers[0][0] = search.QuietKillers[0][1] = 0;
    search.PvTable[0][0] = 0;
    core.NullMoveSlot = 0;
    const KeyPair key = core.PositionKey;
    core.PositionKey.high ^= 0xFFFFFFFF;  // no table entry can match during this listing
    generateCapturesForSideToMove();
    out_ << "moves";
    for (int i = 0;; ++i) {
        const Move m = core.MoveListArea[i];
        if (m == EndOfList) break;
        if (m == GenerateQuiet) {
            if (core.SideToMove == WhiteToMove) generateQuiet<Colour::White>();
            else generateQuiet<Colour::Black>();
            --i;
            continue;
        }
        out_ << ' ' << moveToUci(m, sideToMove());
    }
    out_ << std::endl;
    core.PositionKey = key;
}

void UciEngine::go(std::istringstream& args) {
    std::string word;
    while (args >> word) {
        if (word == "perft") {
            int depth = 0;
            if (!(args >> depth) || depth < 1 || depth > 20) {
                out_ << "info string go perft needs a depth from 1 to 20" << std::endl;
                return;
            }
            perft(depth);
            return;
        }
        if (word == "depth") {
            int depth = 0;
            if (!(args >> depth) || depth < 1 || depth > 31) {
                out_ << "info string go depth needs a depth from 1 to 31" << std::endl;
                return;
            }
            goDepth(depth);
            return;
        }
    }
    out_ << "info string this go is not supported yet" << std::endl;
}

void UciEngine::perft(int depth) {
    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    for (const auto& [move, count] : perftDivide(depth)) {
        out_ << moveToUci(move, sideToMove()) << ": " << count << '\n';
        total += count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out_ << "\nNodes searched: " << total << '\n';
    out_ << "info string perft " << depth << " in " << seconds << " s, "
         << uint64_t(seconds > 0 ? double(total) / seconds : 0) << " nodes/s" << std::endl;
}

}  // namespace korvane
