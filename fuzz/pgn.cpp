// The PGN writer on random legal games: the input's bytes choose the start position and then,
// byte by byte, a legal move, a take-back or the turn handed to the other side (as the menu
// does). The text written is read back here by a reader of its own, independent of the
// writer: every SAN must name exactly one legal move, in its shortest form, with its capture,
// check and mate marks, and the games replay into the moves played, comments in place.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/attacks.h"
#include "engine/fen.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "engine/perft.h"
#include "engine/pgn.h"
#include "support.h"
#include "uci/replay.h"

using namespace korvane;

namespace {

const char* const Starts[] = {
    // A game always begins without an en-passant capture: korvane starts its record so.
    StartFen,
    "r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 8",
    "r3k2r/1P1p2P1/8/4P3/8/8/1p4p1/R3K2R b KQkq - 0 30",
    "4k3/8/8/8/8/8/8/R3K2R b KQ - 12 60",
    "1n2k1n1/8/8/8/8/8/8/1N1QKN2 w - - 0 1",
};

Colour mover() { return core.SideToMove == WhiteToMove ? Colour::White : Colour::Black; }

bool inCheck() {
    return core.SideToMove == WhiteToMove ? isAttackedByBlack(core.WhiteKingSquare) != 0
                                          : isAttackedByWhite(core.BlackKingSquare) != 0;
}

// The legal moves at ply 0. Making them overwrites the last move, which en passant reads and
// unmaking does not restore: it is kept here, so that the moves can be listed again.
std::vector<Move> legalMoves() {
    const Square from = core.LastMoveFrom, to = core.LastMoveTo;
    const uint8_t rawTo = core.LastMoveRawTo;
    std::vector<Move> moves;
    for (const auto& [m, count] : perftDivide(1)) moves.push_back(m);
    core.LastMoveFrom = from, core.LastMoveTo = to, core.LastMoveRawTo = rawTo;
    return moves;
}

// A SAN token taken apart.
struct San {
    bool castleShort = false, castleLong = false;
    int type = Pawn;
    int fromFile = 0, fromRank = 0;  // 0: not given
    bool capture = false;
    Square to = 0;
    int promotion = NoPiece;
    bool check = false, mate = false;
};

San parseSan(const std::string& token) {
    San s;
    std::string t = token;
    if (!t.empty() && t.back() == '#') s.mate = true, t.pop_back();
    else if (!t.empty() && t.back() == '+') s.check = true, t.pop_back();
    if (t == "O-O") return s.castleShort = true, s;
    if (t == "O-O-O") return s.castleLong = true, s;
    size_t i = 0;
    if (i < t.size() && std::strchr("NBRQK", t[i])) s.type = pieceTypeOfLetter(t[i++]);
    const size_t eq = t.find('=');
    if (eq != std::string::npos) {
        fuzz::check(eq + 2 == t.size() && std::strchr("NBRQ", t[eq + 1]), "promotion in " + token);
        s.promotion = pieceTypeOfLetter(t[eq + 1]);
        t.resize(eq);
    }
    fuzz::check(t.size() >= i + 2, "no target square in " + token);
    const char file = t[t.size() - 2], rank = t[t.size() - 1];
    fuzz::check(file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8', "target square of " + token);
    s.to = squareAt(file - 'a' + 1, rank - '0');
    std::string middle = t.substr(i, t.size() - 2 - i);
    if (!middle.empty() && middle.back() == 'x') s.capture = true, middle.pop_back();
    for (char c : middle) {
        if (c >= 'a' && c <= 'h' && !s.fromFile) s.fromFile = c - 'a' + 1;
        else if (c >= '1' && c <= '8' && !s.fromRank) s.fromRank = c - '0';
        else fuzz::fail("disambiguation of " + token);
    }
    return s;
}

// The one legal move the token names, checked for the shortest form and its marks.
Move resolve(const std::string& token) {
    const San s = parseSan(token);
    const Colour side = mover();
    std::vector<Move> matches, sameTarget;
    for (const Move m : legalMoves()) {
        const Square from = moveFrom(m);
        const DecodedTo to = decodeToByte(from, moveToByte(m), side);
        const int type = core.Board[from] & PieceTypeMask;
        const bool castling = type == King && (to.destination == from + 2 || to.destination == from - 2);
        if (s.castleShort || s.castleLong) {
            if (castling && (to.destination > from) == s.castleShort) matches.push_back(m);
            continue;
        }
        if (castling || type != s.type || to.destination != s.to) continue;
        if ((to.promotion & PieceTypeMask) != s.promotion) continue;
        sameTarget.push_back(m);
        if (s.fromFile && fileOf(from) != s.fromFile) continue;
        if (s.fromRank && rankOf(from) != s.fromRank) continue;
        matches.push_back(m);
    }
    fuzz::check(matches.size() == 1, token + " names " + std::to_string(matches.size()) + " legal moves in " + toFen());
    const Move m = matches[0];
    const Square from = moveFrom(m);
    if (!s.castleShort && !s.castleLong) {
        // Pawns name their file exactly when they take; pieces only when another could go there.
        if (s.type == Pawn) {
            fuzz::check(s.capture == (fileOf(from) != fileOf(s.to)), "pawn capture form of " + token);
            fuzz::check(!s.fromRank && (s.fromFile != 0) == s.capture, "pawn file of " + token);
        } else {
            bool fileEnough = true, rankEnough = true;
            for (const Move o : sameTarget) {
                if (o == m) continue;
                if (moveFrom(o) == from) continue;
                fileEnough &= fileOf(moveFrom(o)) != fileOf(from);
                rankEnough &= rankOf(moveFrom(o)) != rankOf(from);
            }
            bool alone = true;
            for (const Move o : sameTarget) alone &= moveFrom(o) == from;
            const bool wantFile = !alone && (fileEnough || !rankEnough);
            const bool wantRank = !alone && !fileEnough;
            fuzz::check((s.fromFile != 0) == wantFile && (s.fromRank != 0) == wantRank, "shortest form of " + token);
            const bool takes = (core.Board[s.to] & PieceTypeMask) != NoPiece;
            fuzz::check(s.capture == takes, "capture mark of " + token);
        }
    }
    return m;
}

// Plays the move on the reader's board and checks the check and mate marks.
void playAndCheckMarks(Move m, const std::string& token) {
    playGameMove(m);
    const bool check = inCheck();
    const bool mate = check && legalMoves().empty();
    const char last = token.back();
    fuzz::check((last == '#') == mate && (last == '+') == (check && !mate), "check mark of " + token);
}

std::string tag(const std::string& game, const std::string& name) {
    const std::string head = "[" + name + " \"";
    const size_t at = game.find(head);
    if (at == std::string::npos) return "";
    const size_t from = at + head.size();
    return game.substr(from, game.find("\"]", from) - from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (generateRandomTable(), true);
    (void)once;
    if (size < 1) return 0;
    game = GameState{};
    core = Core{};
    int ply = 0, clock = 0;
    fuzz::check(loadFen(Starts[data[0] % std::size(Starts)], &ply, &clock).empty(), "start position");
    startGameRecord(ply, clock);

    // The moves played as the record holds them, and a comment for some of them.
    std::vector<std::string> played;
    std::vector<uint8_t> movers;
    std::vector<std::string> comments(RecordLines);
    for (size_t i = 1; i < size && game.MoveRecordOffset < 400 * RecordLineSize; ++i) {
        const uint8_t b = data[i];
        if (b == 0xFF) {
            if (played.empty()) continue;
            fuzz::check(takeBackHalfMove() >= 0, "take-back");
            core.SideToMove = movers.back();
            movers.pop_back();
            recomputePositionState();
            comments[latestRecordLine() + 1].clear();
            played.pop_back();
            continue;
        }
        if (b == 0xFE) {
            // Not while in check: the other side would stand in check without being to move,
            // which no FEN can give.
            if (inCheck()) continue;
            core.SideToMove ^= BlackToMove;  // the menu gives the other side the move
            recomputePositionState();
            continue;
        }
        const std::vector<Move> legal = legalMoves();
        if (legal.empty()) break;
        const Move m = legal[b % legal.size()];
        played.push_back(moveToUci(m, mover()));
        movers.push_back(core.SideToMove);
        playRecordedGameMove(m);
        if (b & 0x40) comments[latestRecordLine()] = "c" + std::to_string(played.size());
    }
    const RecordAsPgn record = readRecordAsPgn();
    const std::string text = pgnText(record, PgnTags{}, "*", comments);

    if (std::getenv("KORVANE_FUZZ_SHOW")) std::fputs(text.c_str(), stderr);
    // Read the text back, game by game.
    std::vector<std::string> games;
    for (size_t at = text.find("[Event "); at != std::string::npos;) {
        const size_t next = text.find("\n[Event ", at);
        games.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
        at = next == std::string::npos ? next : next + 1;
    }
    std::vector<std::string> replayed;
    for (const std::string& g : games) {
        const std::string fen = tag(g, "FEN");
        fuzz::check(fen.empty() == (tag(g, "SetUp") != "1"), "SetUp and FEN go together");
        int gamePly = 0;
        const std::string error = loadFen(fen.empty() ? StartFen : fen, &gamePly);
        fuzz::check(error.empty(), "FEN tag " + fen + ": " + error);
        std::istringstream words(g.substr(g.find("\n\n") + 2));
        std::string result;
        for (std::string w; words >> w;) {
            if (w[0] == '{') {
                std::string comment = w;
                while (comment.back() != '}' && words >> w) comment += " " + w;
                fuzz::check(comment == "{c" + std::to_string(replayed.size()) + "}",
                            "comment " + comment + " after half-move " + std::to_string(replayed.size()));
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(w[0])) && w.find('.') != std::string::npos) {
                const std::string number = std::to_string(gamePly / 2 + 1) + (gamePly % 2 ? "..." : ".");
                fuzz::check(w == number, "move number " + w + " where " + number + " belongs");
                continue;
            }
            if (w == "*" || w == "1-0" || w == "0-1" || w == "1/2-1/2") {
                result = w;
                break;
            }
            const Move m = resolve(w);
            replayed.push_back(moveToUci(m, mover()));
            playAndCheckMarks(m, w);
            ++gamePly;
        }
        fuzz::check(!result.empty(), "a game without a result:\n" + g);
    }
    std::string want, got;
    for (const std::string& m : played) want += m + " ";
    for (const std::string& m : replayed) got += m + " ";
    fuzz::check(want == got, "played " + want + "\nread back " + got + "\nfrom\n" + text);
    return 0;
}
