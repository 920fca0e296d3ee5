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
#include "engine/game_state.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "uci/replay.h"
#include "uci/uci_host.h"
#include "uci/bench_positions.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// The FEN's halfmove clock is the game's count of reversible half-moves.
std::string withHalfmoveClock(const std::string& fen) {
    std::istringstream fields(fen);
    std::string placement, side, castling, enPassant, clock, number;
    fields >> placement >> side >> castling >> enPassant >> clock >> number;
    return placement + ' ' + side + ' ' + castling + ' ' + enPassant + ' ' + std::to_string(game.ReversibleMoveCount) +
           ' ' + number;
}

}  // namespace

UciEngine::UciEngine(std::ostream& out) : out_(out) {
    commands_["uci"] = [this](std::istringstream& a) { uci(a); };
    commands_["isready"] = [this](std::istringstream&) { say("readyok"); };
    commands_["ucinewgame"] = [this](std::istringstream&) { newGame(); };
    commands_["position"] = [this](std::istringstream& a) { position(a); };
    commands_["d"] = [this](std::istringstream& a) { display(a); };
    commands_["moves"] = [this](std::istringstream& a) { listMoves(a); };
    commands_["go"] = [this](std::istringstream& a) { go(a); };
    commands_["stop"] = [this](std::istringstream&) { stopSearch(); };
    commands_["ponderhit"] = [this](std::istringstream&) { stopSearch(); };
    commands_["setoption"] = [this](std::istringstream& a) { setOption(a); };
    commands_["eval"] = [this](std::istringstream&) { evaluation(); };
    commands_["bench"] = [this](std::istringstream& a) {
        int depth = 0;
        bench(a >> depth && depth > 0 && depth < MaxSearchDepth ? depth : BenchDefaultDepth);
    };
    commands_["quit"] = [this](std::istringstream&) { quit_ = true; };
    generateRandomTable();
    newGame();
}

UciEngine::~UciEngine() { stopSearch(); }

bool UciEngine::handle(const std::string& line) {
    std::istringstream args(line);
    std::string command;
    if (!(args >> command)) return !quit_;
    // While the engine thinks only isready is answered beside it; anything else ends the
    // search first (its best move is printed), so that it never sees the position change
    // under it and an infinite search cannot hold the GUI up.
    if (command != "isready") stopSearch();
    const auto found = commands_.find(command);
    if (found == commands_.end()) say("info string unknown command: " + command);
    else found->second(args);
    return !quit_;
}

void UciEngine::say(const std::string& line) {
    const std::lock_guard<std::mutex> lock(outMutex_);
    out_ << line << std::endl;
}

void UciEngine::newGame() {
    setStartPosition();
    start_ = "startpos";
    moves_.clear();
    setUpGame(start_, moves_);
    forgetPreviousSearch();
    clearTable();  // a new game starts without the old game's entries
}

void UciEngine::uci(std::istringstream&) {
    out_ << "id name Korvane\n"
         << "id author the Korvane developers\n"
         << "option name Hash type spin default " << DefaultHashMiB << " min 1 max " << MaxHashMiB << "\n"
         << "option name NullMove type check default true\n"
         << "option name Move Overhead type spin default " << DefaultMoveOverhead << " min 0 max 5000\n"
         << "uciok" << std::endl;
}

void UciEngine::position(std::istringstream& args) {
    std::vector<std::string> words;
    for (std::string w; args >> w;) words.push_back(w);
    const auto movesAt = std::find(words.begin(), words.end(), "moves");

    std::string start, error;
    if (words.empty()) {
        error = "position needs startpos or fen";
    } else if (words[0] == "startpos") {
        if (movesAt != words.begin() + 1 && words.size() > 1) error = "expected moves after startpos";
        start = "startpos";
    } else if (words[0] == "fen") {
        for (auto w = words.begin() + 1; w != movesAt; ++w) start += (start.empty() ? "" : " ") + *w;
        if (start.empty()) error = "position fen needs a FEN";
    } else {
        error = "position needs startpos or fen";
    }
    std::vector<std::string> moves;
    if (movesAt != words.end()) moves.assign(movesAt + 1, words.end());
    if (error.empty()) error = setUpGame(start, moves);
    if (!error.empty()) {
        setUpGame(start_, moves_);  // the previous game, which was valid
        say("info string " + error);
        return;
    }
    start_ = start;
    moves_ = moves;
}

std::string UciEngine::setUpGame(const std::string& start, const std::vector<std::string>& moves) {
    int ply = 0, halfmoveClock = 0;
    if (start == "startpos") {
        setStartPosition();
    } else if (const std::string error = loadFen(start, &ply, &halfmoveClock); !error.empty()) {
        return "invalid FEN: " + error;
    }
    startGameRecord(ply, halfmoveClock);
    for (const std::string& text : moves) {
        const Move m = findLegalMove(text);
        if (!m) return "illegal or malformed move: " + text;
        playRecordedGameMove(m);
    }
    gamePly_ = game.GamePly;
    return "";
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
         << "Fen: " << withHalfmoveClock(toFen(gamePly_)) << "\n"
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
    GoLimits limits;
    std::string word;
    while (args >> word) {
        if (word == "perft") {
            int depth = 0;
            if (!(args >> depth) || depth < 1 || depth > 20) {
                say("info string go perft needs a depth from 1 to 20");
                return;
            }
            perft(depth);
            return;
        }
        if (word == "infinite" || word == "ponder") {
            limits.infinite = true;
            continue;
        }
        if (word == "searchmoves") break;  // not supported: the whole move list is searched
        int64_t value = 0;
        const bool known = word == "wtime" || word == "btime" || word == "winc" || word == "binc" ||
                           word == "movestogo" || word == "movetime" || word == "depth" || word == "nodes" ||
                           word == "mate";
        if (!known) {
            say("info string go: unknown parameter " + word);
            return;
        }
        if (!(args >> value) || value < 0) {
            say("info string go " + word + " needs a number");
            return;
        }
        if (word == "wtime") limits.time[0] = value;
        else if (word == "btime") limits.time[1] = value;
        else if (word == "winc") limits.increment[0] = value;
        else if (word == "binc") limits.increment[1] = value;
        else if (word == "movestogo") limits.movesToGo = value;
        else if (word == "movetime") limits.moveTime = value;
        else if (word == "nodes") limits.nodes = uint64_t(std::max<int64_t>(value, 1));
        else if (word == "depth") {
            if (value < 1 || value >= MaxSearchDepth) {
                say("info string go depth needs a depth from 1 to " + std::to_string(MaxSearchDepth - 1));
                return;
            }
            limits.depth = int(value);
        }
        // "mate": an announced mate ends the search anyway.
    }
    startSearch(limits);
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
