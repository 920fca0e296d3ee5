// The search commands of korvane-uci: "go" through the engine-move driver on a thread of its
// own, the search host that reports and stops it, the benchmark, the static evaluation and
// the options.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "engine/attacks.h"
#include "engine/fen.h"
#include "engine/game_state.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/draw.h"
#include "search/driver.h"
#include "search/evaluate.h"
#include "search/search.h"
#include "search/ttable.h"
#include "uci/bench_positions.h"
#include "uci/replay.h"
#include "uci/time_manager.h"
#include "uci/uci.h"
#include "uci/uci_host.h"

namespace korvane {

namespace {

using Clock = UciClock;

Colour sideToMove() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

// The square names of a move word (from, destination), as the start of its UCI text.
std::string squaresText(Move m) {
    std::string text;
    for (const Square s : {moveFrom(m), Square(moveToByte(m))}) {
        if (!isPlayingSquare(s)) return "";
        text += char('a' + fileOf(s) - 1);
        text += char('0' + rankOf(s));
    }
    return text;
}

}  // namespace

std::string uciScore(Score rootScore) {
    if (const int n = mateDistance(rootScore)) return "mate " + std::to_string(n);
    return "cp " + std::to_string(int(rootScore) - ScoreEqual);
}

// The PV holds from and destination squares only: find each as a legal move of its ply to
// write it in UCI form (a promotion as the first piece the generator offers, the queen).
// Works on a copy of the engine and restores it afterwards.
std::string pvText(Move first, const Move* rest, Core& coreCopy, SearchState& searchCopy, std::string* reply,
                   int plies) {
    std::memcpy(&coreCopy, &core, sizeof core);
    std::memcpy(&searchCopy, &search, sizeof search);
    const Colour root = sideToMove();
    std::string text = moveToUci(first, root);
    // The first move from a list of its own at ply 0.
    core.Ply = 0;
    core.ListBase = 0;
    core.MoveListArea[0] = first;
    core.MoveListArea[1] = EndOfList;
    core.PickCursor[0] = 0;
    pickMoveForSideToMove();
    int moves = 1;
    std::string guess;
    bool fromTable = false;
    for (int i = 0; core.Ply < MaxPly - 1; ++i) {
        // After the line, the table's moves: a line cut short by a table hit near the root
        // goes on as far as the search saw, and the reply is found when the line has none.
        fromTable = fromTable || rest[i] == 0;
        if (fromTable && moves >= std::max(plies, reply ? 2 : 0)) break;
        const uint8_t tableTo = fromTable ? tableMoveDestination() : 0;
        const int p = core.Ply;
        search.Depth[p] = 1;
        core.NullMoveSlot = NullMoveNotAsked;
        const Colour mover = sideToMove();
        generateCapturesForSideToMove();
        bool found = false;
        while (pickMoveForSideToMove()) {
            const bool legal = !moverLeftKingInCheck();
            const std::string move =
                legal ? moveToUci(core.MoveListArea[core.ListBase - ListSize + core.PickCursor[p] - 1], mover) : "";
            if (legal && guess.empty() && moves == 1) guess = move;
            const bool wanted =
                fromTable ? core.MoveTo[p + 1] == tableTo
                          : core.MoveFrom[p + 1] == moveFrom(rest[i]) && core.MoveTo[p + 1] == moveToByte(rest[i]);
            if (legal && wanted) {
                text += ' ' + move;
                ++moves;
                found = true;
                break;
            }
            unmakeLastMove();
        }
        if (!found) break;
    }
    if (reply) {
        const size_t blank = text.find(' ');
        *reply = blank == std::string::npos ? guess : text.substr(blank + 1, text.find(' ', blank + 1) - blank - 1);
    }
    std::memcpy(&core, &coreCopy, sizeof core);
    std::memcpy(&search, &searchCopy, sizeof search);
    return text;
}

int tableFullPerMille() {
    // Entries are indexed by the key: the first ones of each half are as good a sample as any.
    const uint32_t entries = std::min<uint32_t>(500, table.TTHalfSize / 8);
    int used = 0;
    for (uint32_t half = 0; half < 2; ++half)
        for (uint32_t i = 0; i < entries; ++i) {
            uint64_t entry = 0;
            std::memcpy(&entry, table.TTBase + size_t(half) * table.TTHalfSize + 8 * i, 8);
            used += entry != 0;
        }
    return int(used * 1000 / (2 * entries));
}

namespace {

bool irreversible(Move m) {
    const Square from = moveFrom(m);
    const Square to = decodeToByte(from, moveToByte(m), sideToMove()).destination;
    return (core.Board[from] & PieceTypeMask) == Pawn || (core.Board[to] & PieceTypeMask) != NoPiece;
}

// The claimed move, or at the fifty-move limit the first root move that keeps the count going.
Move drawingMove(Move claimed) {
    if (game.ReversibleMoveCount < 99 || !irreversible(claimed)) return claimed;
    for (int i = 0; i < driver.RootMoveCount; ++i)
        if (!irreversible(rootMoves()[i])) return rootMoves()[i];
    return claimed;
}

// Runs the driver to a fixed depth, quietly.
class BenchHost final : public SearchHost {
public:
    explicit BenchHost(int depth) : depth_(depth) {}
    bool iterationLimitReached(int depth) override { return depth > depth_; }

private:
    int depth_;
};

// The engine's side of a game position for the driver: the engine is to move.
void prepareEngineTurn() {
    game.HumanTurn = EngineToPlay;
    game.EngineColour = core.SideToMove;
    game.letEngineSearch();
    game.InfoOff = InfoShown;
    game.SoundOff = SoundMuted;
    game.forgetExpectedReply();
}

}  // namespace

namespace {

enum class RootEnd { Searched, ClaimDraw };

// Searches the root move at list index i with the root window (alpha, beta) as the driver
// does: its ordering bonus, the repetition test, the move counter on its first search.
RootEnd searchRootMoveAt(int i, int depth, Score alpha, Score beta, bool first, Score& value) {
    core.PickCursor[0] = uint16_t(i);
    search.ExtensionCount[0] = 0;
    pickMoveForSideToMove();
    beginRootMove(i);
    if (first) searchHost().showMoveCounter(i + 1, driver.RootMoveCount);
    switch (rootRepetitionTest(driver.RootMoveCount)) {
        case RootRepetition::ClaimDraw: unmakeLastMove(); return RootEnd::ClaimDraw;
        case RootRepetition::ScoreAsDraw: scoreRootMoveAsDraw(); break;
        case RootRepetition::Search:
            search.PvTable[0][0] = 0;
            search.Beta[1] = negate(alpha);
            search.Alpha[1] = negate(beta);
            search.ExtensionCount[1] = search.ExtensionCount[0];
            search.Depth[1] = int16_t(depth - 1);
            searchNode();
            unmakeLastMove();
            break;
    }
    value = negate(search.NodeScore[1]);
    return RootEnd::Searched;
}

}  // namespace

ThinkResult searchSeveralLines() {
    auto& host = static_cast<UciSearchHost&>(searchHost());  // installed for every search here
    const int count = driver.RootMoveCount;
    const int lines = std::min(host.lines(), count);
    for (int depth = 1;; ++depth) {
        search.Depth[0] = int16_t(depth);
        if (depth >= MaxSearchDepth || host.iterationLimitReached(depth)) return playBestRootMove();
        for (int k = 0; k < lines; ++k) {
            // The first move of the pass with the full window, the others with a null window
            // above the best so far and again when they beat it. The best stands at index k.
            Score alpha = ScoreMinusInfinity;
            for (int i = k; i < count; ++i) {
                Score v = 0;
                const bool first = i == k;
                RootEnd end = searchRootMoveAt(i, depth, alpha, first ? ScorePlusInfinity : Score(alpha + 1), true, v);
                if (end == RootEnd::Searched && !first && v > alpha)
                    end = searchRootMoveAt(i, depth, alpha, ScorePlusInfinity, false, v);
                if (end == RootEnd::ClaimDraw) {
                    game.haltEngine();
                    return {ThinkEnd::RepetitionDraw, core.MoveListArea[i]};
                }
                if (!first && v <= alpha) continue;
                alpha = v;
                updatePv();
                relocateRootMove(i, k);
                // The first line is shown as it improves: it is the move played if the search ends now.
                if (k == 0) host.reportLine(1, v, core.MoveListArea[0], search.PvTable[0]);
            }
            if (k == 0) search.Alpha[0] = alpha;
            else host.reportLine(k + 1, alpha, core.MoveListArea[k], search.PvTable[0]);
        }
    }
}

uint32_t tableHalfSizeForHash(uint64_t mib) {
    uint32_t half = 1u << 19;  // half of 1 MiB
    while (uint64_t(half) * 4 <= (mib << 20) && half < 0x80000000u) half <<= 1;
    return half;
}

namespace {

// A search and driver state as at the start, with the null-move option kept.
void freshSearchState() {
    search.startAfresh();
    driver.startAfresh();
}

}  // namespace

void UciEngine::forgetPreviousSearch() {
    freshSearchState();
    search.keepEngineViewScore(ScoreEqual);
    driver.forgetSavedLine();  // as a game starts from the board
    lastStart_.clear();
    lastMoves_.clear();
    lastBest_.clear();
    fresh_ = true;
}

void UciEngine::carryOverPreviousSearch() {
    // The driver expects the saved line to start with the move that led here. It does when
    // the GUI asks again one ply after our own move; when the opponent answered as expected,
    // the line is moved on by that ply; otherwise nothing of it is used.
    game.JustTookBack = TookBack;
    if (fresh_ || start_ != lastStart_ || moves_.size() < lastMoves_.size() + 1 ||
        !std::equal(lastMoves_.begin(), lastMoves_.end(), moves_.begin()))
        return;
    const size_t n = lastMoves_.size();
    auto same = [](const std::string& text, Move m) { return text.substr(0, 4) == squaresText(m); };
    if (moves_[n] != lastBest_ || !same(moves_[n], driver.SavedPv[0])) return;
    if (moves_.size() == n + 1) {
        game.JustTookBack = NoTakeBack;
    } else if (moves_.size() == n + 2 && same(moves_[n + 1], driver.SavedPv[1])) {
        advanceSavedLine();
        game.JustTookBack = NoTakeBack;
    }
}

namespace {

// The limits of a clocked search for the side to move, or false when the "go" has no clock.
bool clockTimes(const GoLimits& limits, int64_t moveOverhead, MoveTimes& times) {
    const int side = core.SideToMove == WhiteToMove ? 0 : 1;
    if (limits.moveTime >= 0) {
        // A fixed time per move is the GUI's to keep: its overhead is not taken off.
        const uint32_t t = uint32_t(std::clamp<int64_t>(limits.moveTime, 1, UINT32_MAX));
        times = {t, t};
        return true;
    }
    if (limits.time[side] < 0) return false;
    times = moveTimes({limits.time[side], limits.increment[side], limits.movesToGo, moveOverhead, game.GamePly,
                       core.WhiteMaterial[0] + core.BlackMaterial[0]});
    return true;
}

}  // namespace

void UciEngine::startSearch(const GoLimits& givenLimits) {
    if (!positionError_.empty()) {
        say("info string " + positionError_);
        say("bestmove 0000");
        return;
    }
    restoreGame();
    ensureTable();
    GoLimits limits = givenLimits;
    MoveTimes times{};
    const bool clock = clockTimes(limits, plannedOverhead(limits), times);
    if (limits.refused && !clock && !limits.depth && !limits.nodes && !limits.mate && !limits.infinite &&
        !limits.ponder) {
        // What was ignored would have ended the search: the GUI still needs its move.
        say("info string go: nothing left to end the search, searching depth 1");
        limits.depth = 1;
    }
    std::vector<Move> allowed;
    for (const std::string& text : limits.searchMoves) {
        if (const Move m = findLegalMove(text)) allowed.push_back(m);
        else say("info string go searchmoves: ignored " + text + ", not a legal move");
    }
    if (!limits.searchMoves.empty() && allowed.empty()) say("info string go searchmoves: searching every move");
    // A limited strength overlooks some root moves, unless the GUI chose them.
    const bool movesChosen = !allowed.empty();
    if (strength_.limited() && !movesChosen) {
        std::vector<Move> legal;
        for (const auto& [move, count] : perftDivide(1)) legal.push_back(move);
        const bool inCheck = core.SideToMove == WhiteToMove ? isAttackedByBlack(core.WhiteKingSquare) != 0
                                                            : isAttackedByWhite(core.BlackKingSquare) != 0;
        allowed = strength_.movesSeen(legal, inCheck);
    }
    limits_ = limits;
    // Kept for "ponderhit": the search then moves pieces and sides on the board.
    goTimes_ = times;
    goClocked_ = clock;
    prepareEngineTurn();

    // Pondering is searched without a clock until "ponderhit" starts it.
    const bool timedNow = clock && !limits.infinite && !limits.ponder;
    // The host keeps the soft limit, which it raises while the search is unsettled.
    if (timedNow) game.setTimePerMove(times.hard);
    else game.TimeMode = TimeAnalysis;
    // The opening move by chance only in a game played on the clock from the start.
    game.CustomStart = start_ == "startpos" && timedNow && !limits.depth && !limits.nodes && !movesChosen
                           ? StandardStart
                           : CustomPosition;
    if (strength_.limited()) {
        const uint64_t nodes = strengthForElo(strength_.elo()).nodes;
        limits.nodes = limits.nodes ? std::min(limits.nodes, nodes) : nodes;
    }
    carryOverPreviousSearch();
    if (!allowed.empty()) game.JustTookBack = TookBack;  // the saved line may start with a move left out

    if (!host_)
        host_ = std::make_unique<UciSearchHost>(
            stop_, [this](const std::string& line) { say(line); }, [this] { return now(); });
    goReceived_ = received_;
    host_->begin(limits, received_, timedNow ? &times : nullptr, std::move(allowed), multiPv_);
    installSearchHost(host_.get());
    stop_ = false;
    waitForStop_ = limits.infinite || limits.ponder;
    pondering_ = limits.ponder;
    searching_ = true;
    searcher_ = std::thread([this] { runSearch(); });
}

int64_t UciEngine::plannedOverhead(const GoLimits& limits) {
    const int side = core.SideToMove == WhiteToMove ? 0 : 1;
    const int64_t clock = limits.time[side];
    // The clock after our last move, compared with what it was before it: the GUI took off
    // our time and its own. A new time control (the clock grows) and pondering (the GUI's
    // clock ran from "ponderhit") tell nothing.
    if (clock >= 0 && lastClock_ >= 0 && gamePly_ == lastClockPly_ + 2 && limits.moveTime < 0) {
        const int64_t cost = lastClock_ + lastIncrement_ - clock - lastThought_.load();
        // A rise is believed at once as far as half the clock pays it for every move to come;
        // beyond that only when the move before showed it too: a single slow move of the GUI
        // (its start, a stall) would otherwise leave every later move almost no time.
        const int64_t seen = std::min(cost, std::max(lastCost_, clock / (2 * OverheadHorizon)));
        lastCost_ = cost;
        if (seen > linkCost_ && seen <= 5000) {
            linkCost_ = seen;
            if (linkCost_ > moveOverhead_)
                say("info string the GUI's clock loses " + std::to_string(seen) +
                    " ms a move beyond the engine's time; the clock is planned with it");
        } else if (cost >= 0 && cost < linkCost_) {
            linkCost_ = (3 * linkCost_ + cost) / 4;  // forgets a single slow move slowly
        }
    } else {
        lastCost_ = -1;
    }
    const bool measurable = clock >= 0 && !limits.ponder && !limits.infinite && limits.moveTime < 0;
    lastClock_ = measurable ? clock : -1;
    lastIncrement_ = std::max<int64_t>(0, limits.increment[side]);
    lastClockPly_ = gamePly_;
    return std::max(moveOverhead_, linkCost_);
}

MoveTimes UciEngine::limitsFromGo() const { return host_ && searching_ ? host_->limitsFromGo() : MoveTimes{0, 0}; }

void UciEngine::ponderHit() {
    // The GUI's clock runs from now, but the engine has thought on this position since the
    // "go ponder": the limits count from there, the hard one's safety from now.
    if (!searching_ || !pondering_) return;
    if (goClocked_) host_->startClock(goReceived_, received_, goTimes_);
    else if (!limits_.infinite) host_->startClock(received_, received_, {UINT32_MAX, UINT32_MAX});
    pondering_ = false;
    if (!limits_.infinite) waitForStop_ = false;
}

namespace {

// The expected reply to the opening move played without a search.
std::string openingReply(const std::string& move) {
    return move == "e2e4" ? "c7c5" : move == "d2d4" || move == "g1f3" || move == "c2c4" ? "g8f6" : "";
}

}  // namespace

void UciEngine::runSearch() {
    ThinkResult result;
    bool abandoned = false;
    try {
        result = startThinking(host_->lines() > 1 ? searchSeveralLines : nullptr);
    } catch (const SearchAbandoned&) {
        unwindSearch();
        abandoned = true;
        result = playBestRootMove();
    }
    const Colour mover = sideToMove();
    const bool openingMove = result.end == ThinkEnd::MovePlayed && !host_->reported() &&
                             game.CustomStart == StandardStart && game.GamePly == 0 && driver.RootMoveCount > 1;
    Move played = 0;
    switch (result.end) {
        case ThinkEnd::MovePlayed: played = result.move; break;
        case ThinkEnd::RepetitionDraw:
            // The GUI needs a move that makes the draw: the repeating move does; for the fifty
            // moves a capture or pawn move would start the count again, so a quiet one is sent.
            played = drawingMove(result.move);
            break;
        case ThinkEnd::MaterialDraw:
        case ThinkEnd::Idle:
            // Nothing to win, but the GUI still gets a legal move.
            buildRootList();
            if (driver.RootMoveCount) played = rootMoves()[0];
            break;
        case ThinkEnd::Checkmate: say("info depth 0 score mate 0"); break;
        case ThinkEnd::Stalemate: say("info depth 0 score cp 0"); break;
    }
    const std::string best = played ? moveToUci(played, mover) : "0000";
    if (host_->reported()) search.keepEngineViewScore(host_->lastScore());
    lastStart_ = start_;
    lastMoves_ = moves_;
    lastBest_ = best;
    fresh_ = false;
    // The driver leaves the key of the position after its move; the game stays as the GUI gave
    // it. The last info line names the move played and the reply the engine expects.
    restoreGame();
    // A ponder or an infinite search that ended by itself still waits for "ponderhit" or
    // "stop": the last line then gives the figures at that time.
    while (waitForStop_.load() && !stop_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string ponder;
    if (played) {
        const std::string line = host_->finalLine(played, result.end, abandoned, ponder);
        if (!line.empty()) say(line);
        if (openingMove) ponder = openingReply(best);
    }
    restoreGame();
    installSearchHost(nullptr);
    searching_ = false;
    pondering_ = false;
    lastThought_ = std::chrono::duration_cast<std::chrono::milliseconds>(now() - goReceived_).count();
    say("bestmove " + best + (ponder.empty() ? "" : " ponder " + ponder));
}

void UciEngine::stopSearch() {
    if (!searcher_.joinable()) return;
    stop_ = true;
    searcher_.join();
}

void UciEngine::waitForSearch() {
    if (searcher_.joinable()) searcher_.join();
}

bool UciEngine::ensureTable() {
    if (table.TTHalfSize == tableHalfSize_) return true;
    if (allocateTable(tableHalfSize_)) return true;
    say("info string cannot allocate a table of " + std::to_string(tableHalfSize_ >> 19) + " MiB");
    tableHalfSize_ = table.TTHalfSize;
    return false;
}

uint64_t UciEngine::bench(int depth) {
    const uint32_t userTable = tableHalfSize_;
    tableHalfSize_ = tableHalfSizeForHash(BenchHashMiB);
    ensureTable();
    BenchHost host(depth);
    installSearchHost(&host);

    uint64_t totalNodes = 0;
    double totalSeconds = 0;
    int index = 0;
    const int count = int(std::size(BenchPositions));
    for (const char* fen : BenchPositions) {
        int ply = 0, halfmoveClock = 0;
        loadFen(fen, &ply, &halfmoveClock);
        startGameRecord(ply, halfmoveClock);
        freshSearchState();
        prepareEngineTurn();
        game.TimeMode = TimeAnalysis;
        game.CustomStart = CustomPosition;
        game.JustTookBack = TookBack;
        clearTable();
        const auto start = Clock::now();
        const ThinkResult result = startThinking();
        totalSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        totalNodes += search.NodeCount;
        const std::string best = result.end == ThinkEnd::MovePlayed ? moveToUci(result.move, sideToMove()) : "0000";
        say("Position " + std::to_string(++index) + "/" + std::to_string(count) + ": " + fen + "  bestmove " + best +
            " nodes " + std::to_string(search.NodeCount));
    }

    installSearchHost(nullptr);
    forgetPreviousSearch();
    clearTable();
    tableHalfSize_ = userTable;
    ensureTable();
    restoreGame();
    say("\nNodes searched: " + std::to_string(totalNodes));
    say("Nodes/second: " + std::to_string(uint64_t(totalSeconds > 0 ? double(totalNodes) / totalSeconds : 0)));
    return totalNodes;
}

void UciEngine::evaluation() {
    core.Ply = 0;
    search.RootMoveBonus = ScoreEqual;
    search.Alpha[0] = ScoreMinusInfinity;
    search.Beta[0] = ScorePlusInfinity;
    search.KbnFlag = NoKbnEnding;
    drawTests();
    const Score s = evaluate();
    const Score whiteView = core.SideToMove == WhiteToMove ? s : negate(s);
    say("eval cp " + std::to_string(int(whiteView) - ScoreEqual) + " phase " +
        (search.EndgameFlag ? "endgame" : "middlegame"));
}

}  // namespace korvane
