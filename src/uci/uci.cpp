/*
 * Reads one input line at a time, looks up its first word in a table of handlers and runs the
 * handler, which answers through say. The game lives twice: in the globals core and game, which
 * listings and played moves write to, and in a held copy that setUpGame takes after each accepted
 * position. A new position is set up from that copy when it only adds moves, and a refused one
 * falls back to it. start_ and moves_ describe the held copy in text and must change together with
 * it.
 */
#include "uci/uci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/fen.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "uci/bench_positions.h"
#include "uci/options.h"
#include "uci/replay.h"
#include "uci/uci_host.h"

namespace korvane {

namespace {

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// The FEN's halfmove clock is the game's count of reversible half-moves.
std::string withHalfmoveClock(const std::string& fen) {
    std::istringstream fields(fen);
    std::string placement, side, castling, enPassant, clock, number;
    fields >> placement >> side >> castling >> enPassant >> clock >> number;
    // The clock field read from the FEN is dropped: with ReversibleMoveCount 7, a FEN ending in "-
    // 0 12" comes out ending in "- 7 12".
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
    commands_["ponderhit"] = [this](std::istringstream&) { ponderHit(); };
    commands_["setoption"] = [this](std::istringstream& a) {
        setOption(options_, a, [this](const std::string& note) { say("info string " + note); });
    };
    commands_["eval"] = [this](std::istringstream&) { evaluation(); };
    commands_["bench"] = [this](std::istringstream& a) {
        int depth = 0;
        // A missing, unreadable or out-of-range depth falls back to the default; the largest one
        // taken is MaxSearchDepth - 1.
        bench(a >> depth && depth > 0 && depth < MaxSearchDepth ? depth : BenchDefaultDepth);
    };
    commands_["quit"] = [this](std::istringstream&) { quit_ = true; };
    options_ = optionTable();
    generateRandomTable();
    // Both buffers must exist before newGame below, since its setUpGame copies the globals into
    // them.
    heldCore_ = std::make_unique<Core>();
    heldGame_ = std::make_unique<GameState>();
    // The table is allocated (and its pages touched) now, not inside the first search.
    ensureTable();
    newGame();
}

// The search thread runs a member function of this object, so it has to be over before the members
// are destroyed.
UciEngine::~UciEngine() { stopSearch(); }

bool UciEngine::handle(const std::string& line) {
    // Stamped before any parsing or waiting, so the time spent ending an earlier search counts
    // against this command's own clock.
    received_ = now();
    std::istringstream args(line);
    std::string command;
    // A blank line is no command and leaves a running search alone.
    if (!(args >> command)) return !quit_;
    // A change of the options or of the game waits for the search: "stop" or the search's
    // own limits end it, never the change.
    if ((command == "setoption" || command == "ucinewgame") && searching_) {
        // The whole line is kept, command word included, because it is parsed afresh when its turn
        // comes.
        waiting_.push_back(line);
        return !quit_;
    }
    // While the engine thinks only isready and ponderhit are answered beside it; anything
    // else ends the search first (its best move is printed), so that it never sees the
    // position change under it and an infinite search cannot hold the GUI up.
    if ((command != "isready" && command != "ponderhit") || !searching_) {
        // With no search running, isready and ponderhit come through here too, so changes held
        // during a search that ended by itself take effect before the answer.
        stopSearch();
        if (command == "quit") waiting_.clear();
        // Held lines run in order of arrival and ahead of the current command. They go straight to
        // dispatch, not through handle, so they cannot be queued again.
        for (size_t i = 0; i < waiting_.size(); ++i) {
            std::istringstream held(waiting_[i]);
            std::string word;
            held >> word;
            dispatch(word, held);
        }
        waiting_.clear();
    }
    dispatch(command, args);
    return !quit_;
}

// An unknown word gets an info string; handle has by then already stopped a running search for it.
void UciEngine::dispatch(const std::string& command, std::istringstream& args) {
    const auto found = commands_.find(command);
    if (found == commands_.end()) say("info string unknown command: " + command);
    else found->second(args);
}

// The lock covers the text, its newline and the flush, so a reply of several lines passed in one
// call cannot be split by output from the search thread. The flush matters because a GUI on a pipe
// would otherwise wait for a full buffer.
void UciEngine::say(const std::string& line) {
    const std::lock_guard<std::mutex> lock(outMutex_);
    out_ << line << '\n';
    out_.flush();
}

void UciEngine::newGame() {
    setStartPosition();
    start_ = "startpos";
    moves_.clear();
    // Without this, setUpGame would see "startpos" with no moves as a continuation of itself and
    // restore the old held game instead of setting up a fresh one.
    holding_ = false;
    setUpGame(start_, moves_);
    positionError_.clear();
    lastClock_ = -1;
    forgetPreviousSearch();
    clearTable();  // a new game starts without the old game's entries
}

void UciEngine::uci(std::istringstream&) {
    say("id name Korvane\n"
        "id author the Korvane developers\n" +
        announceOptions(options_) + "uciok");
}

void UciEngine::position(std::istringstream& args) {
    std::vector<std::string> words;
    for (std::string w; args >> w;) words.push_back(w);
    const auto movesAt = std::find(words.begin(), words.end(), "moves");

    std::string start, error;
    if (words.empty()) {
        error = "position needs startpos or fen";
    } else if (words[0] == "startpos") {
        // "startpos" alone passes, as does "startpos moves ..."; "startpos e2e4" is refused.
        if (movesAt != words.begin() + 1 && words.size() > 1) error = "expected moves after startpos";
        start = "startpos";
    } else if (words[0] == "fen") {
        // Joining the words with single spaces makes the same FEN compare equal in continuesGame
        // however it was spaced on the line.
        for (auto w = words.begin() + 1; w != movesAt; ++w) start += (start.empty() ? "" : " ") + *w;
        if (start.empty()) error = "position fen needs a FEN";
    } else {
        error = "position needs startpos or fen";
    }
    std::vector<std::string> moves;
    if (movesAt != words.end()) moves.assign(movesAt + 1, words.end());
    if (error.empty()) error = setUpGame(start, moves);
    if (!error.empty()) {
        // The previous game stays on the board for "d", but no move is played from it: the
        // GUI thinks of another position.
        positionError_ = "position refused: " + error;
        say("info string " + error);
        return;
    }
    positionError_.clear();
    // Updated only after setUpGame succeeded: the next "position" is compared with these, so they
    // must name exactly the game in the held copy.
    start_ = start;
    moves_ = moves;
}

namespace {

// Whether the game `start` + `moves` goes on from the game `heldStart` + `held`: the same
// start, and the held moves first.
bool continuesGame(const std::string& heldStart, const std::vector<std::string>& held, const std::string& start,
                   const std::vector<std::string>& moves) {
    // The size test must come first, as std::equal reads as many entries of moves as held has.
    // After e2e4 e7e5, the list e2e4 e7e5 g1f3 continues the game, while a takeback to e2e4 does
    // not and is replayed from the start.
    return start == heldStart && moves.size() >= held.size() && std::equal(held.begin(), held.end(), moves.begin());
}

}  // namespace

// Returns an empty string on success, else the reason. The globals are the workspace, and the held
// copy is replaced only once every move has been played, so each failure on the way can go back to
// it.
std::string UciEngine::setUpGame(const std::string& start, const std::vector<std::string>& moves) {
    // A GUI sends the whole game before every move: only the moves it added are played.
    const bool continues = holding_ && continuesGame(start_, moves_, start, moves);
    // With 10 moves held and 12 sent, play starts at index 10 and adds two.
    const size_t kept = continues ? moves_.size() : 0;
    if (continues) {
        restoreGame();
    } else {
        int ply = 0, halfmoveClock = 0;
        if (start == "startpos") {
            setStartPosition();
        } else if (const std::string error = loadFen(start, &ply, &halfmoveClock); !error.empty()) {
            if (holding_) restoreGame();
            return "invalid FEN: " + error;
        }
        startGameRecord(ply, halfmoveClock);
    }
    for (size_t i = kept; i < moves.size(); ++i) {
        // The text is matched against the legal moves of the board as it is now, so each move must
        // be played before the next is looked up.
        const Move m = findLegalMove(moves[i]);
        if (!m) {
            // Earlier moves of this list may already be on the board; restoring takes them back as
            // well.
            if (holding_) restoreGame();
            return "illegal or malformed move: " + moves[i];
        }
        playRecordedGameMove(m);
        ++replayedMoves_;
    }
    // Byte copies are valid only while Core and GameState stay trivially copyable; a member owning
    // memory would end up shared by both copies.
    std::memcpy(heldCore_.get(), &core, sizeof core);
    std::memcpy(heldGame_.get(), &game, sizeof game);
    holding_ = true;
    gamePly_ = game.GamePly;
    return "";
}

void UciEngine::restoreGame() {
    // Callers make sure holding_ is set, because before the first successful setup the buffers
    // contain no game.
    std::memcpy(&core, heldCore_.get(), sizeof core);
    std::memcpy(&game, heldGame_.get(), sizeof game);
    gamePly_ = game.GamePly;
}

void UciEngine::display(std::istringstream&) {
    std::ostringstream text;
    text << "\n +---+---+---+---+---+---+---+---+\n";
    for (int rank = 8; rank >= 1; --rank) {
        text << " |";
        for (int file = 1; file <= 8; ++file) {
            const PieceCode b = core.Board[squareAt(file, rank)];
            // The piece type indexes the string, with 0 giving a blank for an empty square.
            // Subtracting 32 makes an ASCII letter upper case: 'n' (110) becomes 'N' (78) for
            // White.
            const char letter = " pnbrqk"[b & PieceTypeMask];
            text << ' ' << ((b & WhiteFlag) ? char(letter - 32) : letter) << " |";
        }
        text << ' ' << rank << "\n +---+---+---+---+---+---+---+---+\n";
    }
    text << "   a   b   c   d   e   f   g   h\n\n"
         << "Fen: " << withHalfmoveClock(toFen(gamePly_)) << "\n"
         << "Key: " << std::hex << core.PositionKey.high << ':' << core.PositionKey.low;
    say(text.str());
}

void UciEngine::listMoves(std::istringstream&) {
    // Both stages at ply 0 with no ordering hints: the generators' own order.
    search.Depth[0] = 1;
    search.CaptureKillers[0][0] = search.CaptureKillers[0][1] = 0;
    search.QuietKillers[0][0] = search.QuietKillers[0][1] = 0;
    search.PvTable[0][0] = 0;
    core.NullMoveSlot = NullMoveNotAsked;
    const KeyPair key = core.PositionKey;
    core.PositionKey.high ^= 0xFFFFFFFF;  // no table entry can match during this listing
    generateCapturesForSideToMove();
    std::string text = "moves";
    for (int i = 0;; ++i) {
        const Move m = core.MoveListArea[i];
        if (m == EndOfList) break;
        // This marker stands where the quiet moves begin. Once they are generated, --i cancels the
        // loop's ++i, so the same slot is read again with its new content.
        if (m == GenerateQuiet) {
            if (core.SideToMove == WhiteToMove) generateQuiet<Colour::White>();
            else generateQuiet<Colour::Black>();
            --i;
            continue;
        }
        text += ' ' + moveToUci(m, sideToMove());
    }
    say(text);
    // "d" prints this key, and later work on the same board would otherwise start from the altered
    // one.
    core.PositionKey = key;
}

namespace {

// The cap also keeps the products in moveTimes far inside 64 bits: an increment of 2^40 over 1000
// moves is about 2^50.
constexpr int64_t MaxTimeValue = int64_t(1) << 40;  // about 35 years in milliseconds

}  // namespace

GoLimits parseGoLimits(const std::vector<std::string>& words, std::vector<std::string>& notes) {
    GoLimits limits;
    // Index of the value being read, so that clamp can quote it as typed: "depth 0" gives the note
    // "go depth 0 taken as 1".
    size_t at = 0;
    auto clamp = [&notes, &words, &at](const std::string& word, int64_t value, int64_t low, int64_t high) {
        const int64_t clamped = std::clamp(value, low, high);
        if (clamped != value) notes.push_back("go " + word + " " + words[at] + " taken as " + std::to_string(clamped));
        return clamped;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            limits.infinite = true;
            continue;
        }
        if (word == "ponder") {
            limits.ponder = true;
            continue;
        }
        // The digit in second place tells a move from a keyword: "depth" has a fitting length and
        // first letter, but its 'e' ends the list. Legality is not checked here.
        if (word == "searchmoves") {
            // The moves run to the next word that is not one.
            while (i + 1 < words.size() && words[i + 1].size() >= 4 && words[i + 1].size() <= 5 &&
                   words[i + 1][0] >= 'a' && words[i + 1][0] <= 'h' && std::isdigit((unsigned char)words[i + 1][1]))
                limits.searchMoves.push_back(words[++i]);
            continue;
        }
        const bool known = word == "wtime" || word == "btime" || word == "winc" || word == "binc" ||
                           word == "movestogo" || word == "movetime" || word == "depth" || word == "nodes" ||
                           word == "mate";
        if (!known) {
            notes.push_back("go: ignored " + word);
            limits.refused = true;
            continue;
        }
        int64_t value = 0;
        if (i + 1 >= words.size() || !parseInteger(words[i + 1], value)) {
            // A following word that starts with a letter may be the next keyword, so it is left to
            // be read: in "depth nodes 500" only depth is ignored. Anything else counts as the bad
            // value and is skipped along with its keyword.
            const bool valueGiven = i + 1 < words.size() && !std::isalpha((unsigned char)words[i + 1][0]);
            notes.push_back("go: ignored " + word + (valueGiven ? " " + words[i + 1] : "") +
                            ", it needs a whole number");
            if (valueGiven) ++i;
            limits.refused = true;
            continue;
        }
        at = ++i;
        // Times start at 0, so a negative clock becomes 0 and stays distinct from -1, which means
        // not given. Nodes, depth and mate start at 1, because 0 there means no limit. A repeated
        // word overwrites the earlier value.
        if (word == "wtime") limits.time[0] = clamp(word, value, 0, MaxTimeValue);
        else if (word == "btime") limits.time[1] = clamp(word, value, 0, MaxTimeValue);
        else if (word == "winc") limits.increment[0] = clamp(word, value, 0, MaxTimeValue);
        else if (word == "binc") limits.increment[1] = clamp(word, value, 0, MaxTimeValue);
        else if (word == "movestogo") limits.movesToGo = clamp(word, value, 0, MaxTimeValue);
        else if (word == "movetime") limits.moveTime = clamp(word, value, 0, MaxTimeValue);
        else if (word == "nodes") limits.nodes = uint64_t(clamp(word, value, 1, MaxTimeValue));
        else if (word == "depth") limits.depth = int(clamp(word, value, 1, MaxSearchDepth - 1));
        else if (word == "mate") limits.mate = int(clamp(word, value, 1, MaxSearchDepth));
    }
    return limits;
}

void UciEngine::go(std::istringstream& args) {
    std::vector<std::string> words;
    for (std::string w; args >> w;) words.push_back(w);
    if (!words.empty() && words[0] == "perft") {
        int64_t depth = 0;
        if (words.size() != 2 || !parseInteger(words[1], depth) || depth < 1 || depth > 20) {
            say("info string go perft needs a depth from 1 to 20");
            return;
        }
        // The count runs on the command thread, so no further input line is handled until it is
        // done.
        perft(int(depth));
        return;
    }
    std::vector<std::string> notes;
    const GoLimits limits = parseGoLimits(words, notes);
    for (const std::string& note : notes) say("info string " + note);
    startSearch(limits);
}

void UciEngine::perft(int depth) {
    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    std::ostringstream text;
    for (const auto& [move, count] : perftDivide(depth)) {
        text << moveToUci(move, sideToMove()) << ": " << count << '\n';
        total += count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    text << "\nNodes searched: " << total << '\n';
    // When the clock measures no time at all, the rate is printed as 0 instead of dividing by
    // zero.
    text << "info string perft " << depth << " in " << seconds << " s, "
         << uint64_t(seconds > 0 ? double(total) / seconds : 0) << " nodes/s";
    say(text.str());
}

}  // namespace korvane
