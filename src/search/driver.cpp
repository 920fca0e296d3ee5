#include "search/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/attacks.h"
#include "engine/game_move.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "engine/movegen.h"
#include "search/draw.h"
#include "search/search.h"

namespace korvane {

DriverState driver;

namespace {

// The opening moves by chance and the upper bounds of their byte ranges (88, 64, 64, 40 of 256).
constexpr Move OpeningMoves[4] = {makeMoveWord(E2, E4), makeMoveWord(D2, D4), makeMoveWord(G1, F3),
                                  makeMoveWord(C2, C4)};
constexpr int OpeningBounds[3] = {88, 152, 216};

// The aspiration window's half width: one point per 1024 of material on the board, plus half
// the plies left below the depth limit (the lower side a quarter of those narrower).
constexpr int WindowMaterialShift = 10;

constexpr Score MateShownScore = 0xF500;
constexpr Score LowestChildAlpha = 0x0B00;

bool engineToMove() { return game.HumanTurn == EngineToPlay; }

Move entryMove(uint32_t entry) { return Move((entry >> 24) | ((entry >> 16) & 0xFF) << 8); }

uint32_t makeEntry(Move m, Score score) { return uint32_t(moveFrom(m)) << 24 | uint32_t(moveToByte(m)) << 16 | score; }

// Score word of the move at ply-0 list index i (RootList keeps the sentinel in front).
Score rootScoreWord(int i) { return Score(driver.RootList[i + 1]); }

int findRootMove(Move m) {
    for (int i = 0; i < driver.RootMoveCount; ++i)
        if (core.MoveListArea[i] == m) return i;
    return -1;
}

void highlightRootMove(int index) {
    searchHost().highlightRootMove(driver.HighlightIndex, index);
    driver.HighlightIndex = int16_t(index);
}

void showWindow() {
    if (game.InfoOff == InfoShown) searchHost().showWindow(search.Alpha[0], search.Beta[0]);
}

void showInformation() {
    const bool changed = search.PvTable[0][0] != driver.LastShownBestMove;
    driver.LastShownBestMove = search.PvTable[0][0];
    searchHost().showSearchLine(search.PvTable[0], changed);
}

// Searches the root move picked last at ply 1 with the child window already set.
void searchPickedMove() {
    search.ExtensionCount[1] = search.ExtensionCount[0];
    search.Depth[1] = int16_t(search.Depth[0] - 1);
    searchNode();
    unmakeLastMove();
}

// Picks the first root move again and searches it with the child window already set.
void researchFirstMove() {
    core.PickCursor[0] = 0;
    pickMoveForSideToMove();
    search.RootMoveBonus = rootScoreWord(0);
    searchPickedMove();
}

// A fail-high of the first move or a new best move: shown from depth 8 on (the up arrow and
// the widened window), then the move is searched again at the front.
void researchAfterFailHigh(int depth) {
    driver.RootState = RootFailHighResearch;
    if (game.InfoOff == InfoShown && depth > 7) {
        searchHost().showFailHigh();
        showWindow();
    }
    researchFirstMove();
}

// After the first move (or a new best move) has its value: it becomes the root score and
// all later moves are searched with a null window above it.
void settleFirstMove() {
    const Score v = negate(search.NodeScore[1]);
    search.NodeScore[0] = v;
    search.Alpha[0] = v;
    showScore(v);
    search.Beta[0] = Score(v + 1);
    updatePv();
    saveRootLine();
    searchHost().rootResult();
}

// Step 4 of playing a move: the move goes to the game. The Board stays as it is; the key
// becomes that of the position after the move.
ThinkResult handOver(Move m) {
    const Square from = moveFrom(m);
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    const DecodedTo to = decodeToByte(from, moveToByte(m), mover);
    const Square d = to.destination;
    const PieceCode piece = core.Board[from];

    core.LastMoveFrom = game.GameMoveFrom = core.MoveFrom[0] = from;
    core.PromotionPiece = to.promotion ? uint8_t(to.promotion | (mover == Colour::White ? WhiteFlag : BlackFlag)) : 0;
    core.LastMoveTo = game.GameMoveTo = core.MoveTo[0] = d;

    // The ply-0 move record, EnPassantFlag and the key, castling rook and en passant included.
    updateKeyForGameMove(from, d, core.PromotionPiece ? core.PromotionPiece : piece);
    return {ThinkEnd::MovePlayed, m};
}

ThinkResult becomeIdle(ThinkEnd end, Move m = 0) {
    game.haltEngine();
    return {end, m};
}

// Reuse of the previous search when the game went on along its line. Returns true when the instant reply has
// been played into `result`.
bool reusePreviousSearch(ThinkResult& result) {
    // The expected move goes first.
    if (driver.SavedPv[1] != 0) {
        const int i = findRootMove(driver.SavedPv[1]);
        if (i >= 0) {
            std::swap(core.MoveListArea[0], core.MoveListArea[i]);
            std::swap(driver.RootList[1], driver.RootList[i + 1]);
            searchHost().drawMoveList(rootMoves());
        }
    }
    // The saved line one ply on, and the killers with it.
    int n = 0;
    while (n < SavedPlies - 1) {
        const Move m = driver.SavedPv[n + 1];
        search.PvTable[0][n] = m;
        if (m == 0) break;
        ++n;
    }
    search.PvTable[0][n] = 0;
    for (int i = 0; i < n; ++i)
        for (int slot = 0; slot < 2; ++slot) {
            search.CaptureKillers[i][slot] = driver.SavedCaptureKillers[i + 1][slot];
            search.QuietKillers[i][slot] = driver.SavedQuietKillers[i + 1][slot];
        }
    // The depth start, and before it on the engine's turn the instant reply.
    if (game.TimeMode == TimePerGame && driver.RootState == RootSearching && driver.LastRootScore >= LowestChildAlpha) {
        bool start = !engineToMove();
        if (engineToMove() && makeMoveWord(core.LastMoveFrom, core.LastMoveTo) == driver.SavedPv[0]) {
            const Move reply = game.PvStableMove;
            const Square to = moveToByte(reply);
            const bool pawnToLastRank = (core.Board[moveFrom(reply)] & PieceTypeMask) == Pawn && (to <= H8 || to >= A1);
            // The reply was recorded on the human's turn; only a move legal here is played.
            if (reply != 0 && game.PvStableSeconds != 0 && game.PvStableSeconds >= game.MoveTimeHard + 2 &&
                !pawnToLastRank && findRootMove(reply) >= 0) {
                driver.InstantReply = 1;
                result = playBestRootMove(reply);
                return true;
            }
            start = true;
        }
        if (start) {
            search.Depth[0] = int16_t(std::min<int>(n + 1, driver.LastRootDepth) - 1);
            search.Alpha[0] = negate(driver.LastRootScore);
            saveRootLine();
        }
    }
    // The expected reply of the human's turn is used up.
    game.forgetExpectedReply();
    driver.InstantReply = 0;
    return false;
}

// The reply of an announced mate: the last search on the human's turn saw the human mated along
// its line, and the human played the line's first move. The line's next move then mates within
// the moves announced; a new search might first meet a longer mate that the table remembers.
Move nextMoveOfAnnouncedMate() {
    const Move expected = driver.SavedPv[0], next = driver.SavedPv[1];
    if (!driver.SavedOnHumanTurn || expected == 0 || next == 0 || mateDistance(driver.LastRootScore) >= 0) return 0;
    if (makeMoveWord(core.LastMoveFrom, core.LastMoveTo) != expected) return 0;
    return findRootMove(next) >= 0 ? next : 0;
}

ThinkResult iterativeDeepening() {
    SearchHost& host = searchHost();
    for (;;) {
        // The next depth, unless a stop rule ends the search.
        search.Depth[0] += 1;
        const int depth = search.Depth[0];
        if (depth >= MaxSearchDepth || host.iterationLimitReached(depth)) {
            if (engineToMove()) return playBestRootMove();
            return becomeIdle(ThinkEnd::Idle);
        }
        if (isTimed(game.TimeMode) && engineToMove() && host.thinkTime() >= game.MoveTimeSoft)
            return playBestRootMove();

        // The window: full at depth 1, then an aspiration window around the last score.
        core.PickCursor[0] = 0;
        if (depth == 1) {
            search.Alpha[0] = ScoreMinusInfinity;
            search.Beta[0] = ScorePlusInfinity;
            driver.AspirationWidth = 0;
        } else {
            const Score a = search.Alpha[0];
            const uint16_t h = uint16_t((MaxSearchDepth - depth) >> 1);
            const uint16_t d = uint16_t(((core.WhiteMaterial[0] + core.BlackMaterial[0]) >> WindowMaterialShift) + h);
            search.Beta[0] = Score(a + d);
            search.Alpha[0] = Score(a - d + (h >> 1));
            driver.AspirationWidth = uint16_t(search.Beta[0] - search.Alpha[0]);
        }

        // The root moves, each searched at ply 1.
        for (;;) {
            showWindow();
            search.ExtensionCount[0] = 0;
            if (core.PickCursor[0] >= driver.RootLiveCount) break;
            pickMoveForSideToMove();
            const int place = core.PickCursor[0];  // 1-based
            beginRootMove(place - 1);
            host.showMoveCounter(place, driver.RootMoveCount);
            if (game.InfoOff == InfoShown && depth > 5) highlightRootMove(place - 1);

            switch (rootRepetitionTest(driver.RootMoveCount)) {
                case RootRepetition::ClaimDraw: {
                    const Move m = core.MoveListArea[place - 1];
                    const Move line = plyMove(1);
                    unmakeLastMove();
                    showScore(ScoreEqual);
                    host.showDrawMessage(RepetitionDrawText, RepetitionDrawColour);
                    search.PvTable[0][0] = line;
                    search.PvTable[0][1] = 0;
                    showInformation();
                    return becomeIdle(ThinkEnd::RepetitionDraw, m);
                }
                case RootRepetition::ScoreAsDraw: scoreRootMoveAsDraw(); break;
                case RootRepetition::Search:
                    search.PvTable[0][0] = 0;
                    search.Beta[1] = negate(search.Alpha[0]);
                    search.Alpha[1] = negate(search.Beta[0]);
                    searchPickedMove();
                    break;
            }
            Score v = negate(search.NodeScore[1]);
            search.NodeScore[0] = v;
            search.ExtensionCount[0] = 0;

            // A lost move goes behind the live ones and is not searched again.
            if (v <= LostRootScore && driver.RootLiveCount != 1) {
                const int last = driver.RootLiveCount - 1;
                relocateRootMove(place - 1, last);
                if (place - 1 != last) host.drawMoveList(rootMoves());
                driver.RootLiveCount -= 1;
                core.PickCursor[0] -= 1;
                continue;
            }

            // The first move sets the window of the others.
            if (place == 1) {
                if (v < search.Alpha[0]) {
                    search.Alpha[0] = ScoreMinusInfinity;
                    search.Beta[0] = v;
                    search.Alpha[1] = negate(v);
                    search.Beta[1] = ScorePlusInfinity;
                    driver.RootState = RootFailLowResearch;
                    if (game.InfoOff == InfoShown && depth > 7) host.showFailLow();
                    researchFirstMove();
                } else if (v >= search.Beta[0]) {
                    search.Alpha[0] = v;
                    search.Beta[0] = ScorePlusInfinity;
                    search.Beta[1] = negate(v);
                    search.Alpha[1] = ScoreMinusInfinity;
                    researchAfterFailHigh(depth);
                }
                settleFirstMove();
                continue;
            }

            // A later move that beats the first is the new best.
            if (v <= search.Alpha[0]) continue;
            search.Alpha[0] = v;
            search.Beta[0] = ScorePlusInfinity;
            search.Beta[1] = negate(v);
            const Score childAlpha = negate(Score(v + driver.AspirationWidth));
            search.Alpha[1] = childAlpha < LowestChildAlpha ? ScoreMinusInfinity : childAlpha;
            showScore(v);
            updatePv();
            saveRootLine();
            driver.ResumeIndex = uint16_t(place);
            relocateRootMove(place - 1, 0);
            host.drawMoveList(rootMoves());
            driver.HighlightIndex = -1;
            host.forgetHighlight();
            if (depth >= 7) {
                host.showNewBestCounter();
                if (game.InfoOff == InfoShown) highlightRootMove(0);
            }
            researchAfterFailHigh(depth);
            settleFirstMove();
            core.PickCursor[0] = driver.ResumeIndex;
        }
        host.iterationFinished();

        // A mate, found by this iteration or announced before the search, is played without a
        // further iteration. Not before the iteration is complete: the first root move to show a
        // mate may show a longer one (from the table) than a later move mates in, and at the
        // depths where mates appear the rest of the iteration costs little.
        if (game.EngineIdle != EngineMaySearch && engineToMove()) return playBestRootMove();
    }
}

}  // namespace

void showScore(Score score) {
    const Score rootScore = search.Alpha[0];
    if (rootScore >= MateShownScore) {
        driver.ReusePv = 0;
        game.announceMate(uint8_t(((ScorePlusInfinity - rootScore) & 0xFF) / 2));
    }
    if (game.InfoOff != InfoShown) return;
    if (game.HumanTurn != EngineToPlay) search.keepEngineViewScore(negate(score));
    searchHost().showScore(score);
}

Score rootOrderScore() {
    const bool whiteMoved = core.SideToMove == BlackToMove;
    const int t = core.MoveTo[1];
    const int moved = core.MovedPiece[1] & PieceTypeMask;
    const int captured = core.CapturedPiece[1] & PieceTypeMask;
    const int k = whiteMoved ? core.BlackKingSquare : core.WhiteKingSquare;
    const uint8_t moverBits = whiteMoved ? AttackedByWhite : AttackedByBlack;
    const uint8_t opponentBits = whiteMoved ? AttackedByBlack : AttackedByWhite;
    const uint8_t opponentKingBit = whiteMoved ? BlackKingAttack : WhiteKingAttack;

    Score s = ScoreEqual;
    if (core.AttackMap[k] & moverBits) s += 10;
    const int distance = std::abs(k - t);
    if ((distance == 1 || distance == 9 || distance == 10 || distance == 11) &&
        (core.AttackMap[t] & opponentBits) == opponentKingBit)
        s += 16;
    if (moved == Knight && (distance == 18 || distance == 22 || distance == 29 || distance == 31)) s += 5;
    if (moved == Pawn && distance >= 18 && distance <= 22) s += 10;
    if (moved == Rook) {
        const int ranks = std::abs(rankOf(Square(t)) - rankOf(Square(k)));
        if (ranks <= 2) s += Score(20 - ranks);
    }
    if (captured == Pawn) {
        const int files = std::abs(fileOf(Square(t)) - fileOf(Square(k)));
        if (files == 0) s += 25;
        else if (files == 1) s += 9;
    }
    return s;
}

void insertRootEntry(uint32_t entry, uint16_t count) {
    uint32_t* list = driver.RootList;
    const Score s = Score(entry);
    int lo = 0;
    int hi = count + 1;  // the bottom sentinel
    for (;;) {
        const int mid = (lo + hi) / 2;
        if (Score(list[mid]) < s) {
            hi = mid;
        } else if (Score(list[mid + 1]) > s) {
            lo = mid + 1;
        } else {
            std::memmove(&list[mid + 2], &list[mid + 1], size_t(count + 1 - mid) * sizeof list[0]);
            list[mid + 1] = entry;
            return;
        }
    }
}

void buildRootList() {
    // Making the moves leaves the last-move squares behind, but they describe the game's
    // last move: the depth start compares it with the expected one.
    const Square lastFrom = core.LastMoveFrom, lastTo = core.LastMoveTo;
    const uint8_t lastRawTo = core.LastMoveRawTo;
    const int16_t depth = search.Depth[0];
    search.Depth[0] = 1;  // both stages: the captures, then the quiet moves
    core.NullMoveSlot = NullMoveNotAsked;
    generateCapturesForSideToMove();
    search.Depth[0] = depth;

    uint16_t count = 0;
    driver.RootList[0] = 0xFFFFFFFF;
    driver.RootList[1] = 0;
    while (pickMoveForSideToMove()) {
        rebuildAttackMap();
        const bool whiteMoved = core.SideToMove == BlackToMove;
        const bool illegal = whiteMoved ? (core.AttackMap[core.WhiteKingSquare] & AttackedByBlack) != 0
                                        : (core.AttackMap[core.BlackKingSquare] & AttackedByWhite) != 0;
        const Move m = core.MoveListArea[core.PickCursor[0] - 1];
        if (!illegal && count < MaxRootMoves && searchHost().rootMoveAllowed(m)) {
            insertRootEntry(makeEntry(m, rootOrderScore()), count);
            ++count;
        }
        unmakeLastMove();
    }
    for (int i = 0; i < count; ++i) core.MoveListArea[i] = entryMove(driver.RootList[i + 1]);
    core.MoveListArea[count] = EndOfList;
    core.PickCursor[0] = 0;
    driver.RootMoveCount = driver.RootLiveCount = count;
    core.LastMoveFrom = lastFrom;
    core.LastMoveTo = lastTo;
    core.LastMoveRawTo = lastRawTo;
}

void DriverState::forgetSavedLine() {
    std::memset(SavedPv, 0, sizeof SavedPv);
    std::memset(SavedCaptureKillers, 0, sizeof SavedCaptureKillers);
    std::memset(SavedQuietKillers, 0, sizeof SavedQuietKillers);
    RootState = RootSearching;
}

void beginRootMove(int index) {
    search.RootMoveBonus = rootScoreWord(index);
    core.MaxPlyReached = 0;
    driver.RootState = RootSearching;
}

void relocateRootMove(int from, int to) {
    Move* moves = core.MoveListArea;
    uint32_t* entries = driver.RootList + 1;
    if (from < to) {
        std::rotate(moves + from, moves + from + 1, moves + to + 1);
        std::rotate(entries + from, entries + from + 1, entries + to + 1);
    } else if (from > to) {
        std::rotate(moves + to, moves + from, moves + from + 1);
        std::rotate(entries + to, entries + from, entries + from + 1);
    }
}

void saveRootLine() {
    for (int i = 0; i < SavedPlies; ++i) {
        driver.SavedPv[i] = search.PvTable[0][i];
        for (int slot = 0; slot < 2; ++slot) {
            driver.SavedCaptureKillers[i][slot] = search.CaptureKillers[i][slot];
            driver.SavedQuietKillers[i][slot] = search.QuietKillers[i][slot];
        }
    }
    driver.LastRootScore = search.Alpha[0];
    driver.LastRootDepth = search.Depth[0];
    driver.SavedOnHumanTurn = !engineToMove();
    showInformation();
}

void advanceSavedLine() {
    for (int i = 0; i + 1 < SavedPlies; ++i) {
        driver.SavedPv[i] = driver.SavedPv[i + 1];
        for (int slot = 0; slot < 2; ++slot) {
            driver.SavedCaptureKillers[i][slot] = driver.SavedCaptureKillers[i + 1][slot];
            driver.SavedQuietKillers[i][slot] = driver.SavedQuietKillers[i + 1][slot];
        }
    }
    driver.SavedPv[SavedPlies - 1] = 0;
    for (int slot = 0; slot < 2; ++slot)
        driver.SavedCaptureKillers[SavedPlies - 1][slot] = driver.SavedQuietKillers[SavedPlies - 1][slot] = 0;
}

void reallocateMoveTime() {
    if ((game.GamePly & 7) == 7) game.MovesToGo += 2;
    game.MovesToGo = game.MovesToGo > 1 ? uint16_t(game.MovesToGo - 1) : 1;
    // A clock run down past zero wraps to a large number; it counts as no time left.
    const uint16_t left = game.EngineTimeLeft > game.GameTimeTotal ? 0 : game.EngineTimeLeft;
    game.MoveTimeHard = std::max<uint32_t>(1, left / game.MovesToGo);
    game.MoveTimeSoft = std::max<uint32_t>(1, (game.MoveTimeHard >> 1) + (game.MoveTimeHard & 1));
}

ThinkResult playBestRootMove(Move move) {
    const Move m = move ? move : core.MoveListArea[0];
    searchHost().beepIfSoundOn();
    if (game.TimeMode == TimePerGame) reallocateMoveTime();
    return handOver(m);
}

void unwindSearch() {
    if (core.ListBase == ListSize) core.Ply = 1;
    while (core.ListBase != 0) unmakeLastMove();
    // The whole count of active null moves goes: two nested ones would otherwise leave the
    // option switch refused and the null move off for the next search.
    search.NullMoveFlags &= NullMoveOff;
    core.NullMoveSlot = NullMoveNotAsked;
    search.NullSavedDepth[1] = 0;
}

std::optional<ThinkEnd> prepareRoot() {
    // The legal root moves, in their order, and the attack map of the root position.
    buildRootList();
    rebuildAttackMap();

    // No legal move: checkmate or stalemate.
    const bool inCheck = core.SideToMove == WhiteToMove ? isAttackedByBlack(core.WhiteKingSquare) != 0
                                                        : isAttackedByWhite(core.BlackKingSquare) != 0;
    if (inCheck) searchHost().markCheck();
    if (driver.RootMoveCount == 0) return inCheck ? ThinkEnd::Checkmate : ThinkEnd::Stalemate;
    return std::nullopt;
}

ThinkResult startThinking(ThinkResult (*deepen)()) {
    SearchHost& host = searchHost();

    // A fresh root: no null move active, ply 0, the clock of this search at zero.
    core.NullMoveSlot = NullMoveNotAsked;
    search.NullMoveFlags &= NullMoveOff;
    core.Ply = 0;
    search.Depth[0] = 0;
    game.ThinkSeconds = 0;
    core.ListBase = 0;
    search.Alpha[0] = ScoreMinusInfinity;
    search.Beta[0] = ScorePlusInfinity;
    driver.HighlightIndex = -1;
    driver.LastShownBestMove = 0;
    host.searchStarted();

    // Material that cannot win is a draw before anything is searched.
    if (drawTests() == 0) {
        showScore(ScoreEqual);
        host.showDrawMessage(MaterialDrawText, MaterialDrawColour);
        return becomeIdle(ThinkEnd::MaterialDraw);
    }

    search.NodeCount = 0;
    if (const std::optional<ThinkEnd> end = prepareRoot()) return {*end};

    // The root list on screen; a single legal move is played without a search.
    host.drawMoveList(rootMoves());
    if (engineToMove() && driver.RootMoveCount == 1) return playBestRootMove();

    // The engine's first move of a game from the start position: one of the opening moves.
    if (game.CustomStart == StandardStart && engineToMove() && game.GamePly == 0) {
        const uint8_t b = host.randomByte();
        const int pick = b < OpeningBounds[0] ? 0 : b < OpeningBounds[1] ? 1 : b < OpeningBounds[2] ? 2 : 3;
        if (findRootMove(OpeningMoves[pick]) >= 0) return handOver(OpeningMoves[pick]);
    }

    // The line of the previous search, when the game went on along it. The take-back mark
    // is consumed by this search whether or not it reuses anything.
    const uint8_t tookBack = game.JustTookBack;
    game.JustTookBack = NoTakeBack;
    if (game.GamePly != 0 && tookBack != TookBack) {
        // The next move of the mate announced on the human's turn, at once.
        if (const Move m = engineToMove() ? nextMoveOfAnnouncedMate() : 0) {
            game.forgetExpectedReply();
            return playBestRootMove(m);
        }
        ThinkResult reply;
        if (driver.ReusePv == 1 && reusePreviousSearch(reply)) return reply;
    }

    // Otherwise iterative deepening from the first depth.
    return deepen ? deepen() : iterativeDeepening();
}

}  // namespace korvane
