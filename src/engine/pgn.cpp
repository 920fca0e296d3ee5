/*
 * Turns the board-by-board game record into PGN. readRecordAsPgn loads one record line after
 * another into the engine's core, gets the legal moves from perftDivide and names the step to the
 * next line in SAN. Where the side to move changes without a move, it opens a new stretch with its
 * own FEN. The core is shared with the engine, so a saved copy is put back when the reading ends.
 * pgnText then writes each stretch as a separate game.
 */
#include "engine/pgn.h"

#include <cstring>
#include <memory>

#include "engine/attacks.h"
#include "engine/core.h"
#include "engine/fen.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "engine/perft.h"

namespace korvane {

namespace {

constexpr char PieceLetters[] = " PNBRQK";

std::string squareName(Square s) { return {char('a' + fileOf(s) - 1), char('0' + rankOf(s))}; }

struct LegalMove {
    Square from, to;
    uint8_t promotion;
};

// Puts the position of record line n on the engine's board at Ply 0; `last` is the half-move
// that led there (0, 0 for none), which en passant reads.
void loadLine(int n, bool whiteToMove, Square lastFrom, Square lastTo) {
    // EmptyBoard supplies the border, the record line only the playing area.
    // recomputePositionState comes last because it works from the board set up before it.
    std::memcpy(core.Board, EmptyBoard.data(), 120);
    core.Board[120] = core.Board[121] = 0;
    std::memcpy(&core.Board[A8], recordLine(n) + RecordBoardOffset, PlayingSpan);
    core.SideToMove = whiteToMove ? WhiteToMove : BlackToMove;
    core.Ply = 0;
    core.ListBase = 0;
    core.LastMoveFrom = lastFrom;
    core.LastMoveTo = lastTo;
    recomputePositionState();
}

std::vector<LegalMove> legalMoves() {
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    std::vector<LegalMove> moves;
    for (const auto& [m, count] : perftDivide(1)) {
        const DecodedTo to = decodeToByte(moveFrom(m), moveToByte(m), mover);
        moves.push_back({moveFrom(m), to.destination, to.promotion});
    }
    return moves;
}

bool sideToMoveInCheck() {
    return core.SideToMove == WhiteToMove ? isAttackedByBlack(core.WhiteKingSquare) != 0
                                          : isAttackedByWhite(core.BlackKingSquare) != 0;
}

// The SAN of from -> to in the position on the board, whose legal moves are `legal`; `placed`
// is what stands on `to` afterwards (the new piece of a promotion).
std::string sanOf(Square from, Square to, PieceCode placed, const std::vector<LegalMove>& legal) {
    const PieceCode moving = core.Board[from];
    const int type = moving & PieceTypeMask;
    if (type == King && (from == E1 || from == E8) && (to == from + 2 || to == from - 2))
        return to > from ? "O-O" : "O-O-O";
    // A pawn that changes file onto an empty square captures en passant.
    const bool capture = (core.Board[to] & PieceTypeMask) != NoPiece || (type == Pawn && fileOf(from) != fileOf(to));
    std::string san;
    if (type == Pawn) {
        if (capture) san += char('a' + fileOf(from) - 1);
    } else {
        san += PieceLetters[type];
        bool others = false, sameFile = false, sameRank = false;
        for (const LegalMove& m : legal) {
            if (m.to != to || m.from == from || (core.Board[m.from] & PieceTypeMask) != type) continue;
            others = true;
            sameFile |= fileOf(m.from) == fileOf(from);
            sameRank |= rankOf(m.from) == rankOf(from);
        }
        // The file is preferred, then the rank, then both: knights on b1 and f3 that reach d2 give
        // Nbd2, rooks on a1 and a5 that reach a3 give R1a3. A pinned rival that cannot legally go
        // there does not count, since `legal` leaves it out.
        if (others) {
            if (!sameFile) san += char('a' + fileOf(from) - 1);
            else if (!sameRank) san += char('0' + rankOf(from));
            else san += squareName(from);
        }
    }
    if (capture) san += 'x';
    san += squareName(to);
    if (type == Pawn && (placed & PieceTypeMask) != Pawn && (placed & PieceTypeMask) != NoPiece)
        san += std::string("=") + PieceLetters[placed & PieceTypeMask];
    return san;
}

// Restores the engine core however the reading ends.
struct CoreKept {
    std::unique_ptr<Core> saved = std::make_unique<Core>(core);
    ~CoreKept() { core = *saved; }
};

}  // namespace

RecordAsPgn readRecordAsPgn() {
    const CoreKept kept;
    RecordAsPgn out;
    const int lines = game.MoveRecordOffset / RecordLineSize;
    if (lines < 1) return out;
    const int startPly = game.GameRecord[RecordMoveOffset] | game.GameRecord[RecordMoveOffset + 1] << 8;

    // Who moves first: the mover of the first half-move, else the start value of GamePly.
    bool white = (startPly & 1) == 0;
    if (lines > 1) {
        const PieceCode first = recordLine(0)[RecordBoardOffset + recordLine(1)[0] - A8];
        if (first & (WhiteFlag | BlackFlag)) white = (first & WhiteFlag) != 0;
    }
    // Even plies belong to White: a start value of 7 with White to move becomes 6, and 6 with
    // Black to move becomes 7.
    int ply = (startPly & ~1) | (white ? 0 : 1);
    Square lastFrom = 0, lastTo = 0;
    loadLine(0, white, 0, 0);
    std::vector<LegalMove> legal = legalMoves();

    auto beginStretch = [&](int line) {
        PgnStretch s;
        s.startPly = ply;
        const bool standard =
            line == 0 && white && ply == 0 && std::memcmp(&core.Board[A8], &StartBoard[A8], PlayingSpan) == 0;
        if (!standard) s.fen = toFen(ply);
        out.stretches.push_back(std::move(s));
    };
    beginStretch(0);

    for (int n = 1; n < lines; ++n) {
        const uint8_t* line = recordLine(n);
        const Square from = line[0], to = line[1];
        if (!isPlayingSquare(from) || !isPlayingSquare(to)) break;
        const PieceCode moving = core.Board[from];
        if (!(moving & (WhiteFlag | BlackFlag))) break;  // nothing stood there: the record ends
        const bool mover = (moving & WhiteFlag) != 0;
        if (mover != white) {
            // The side to move was changed without a move.
            white = mover;
            ply = (ply & ~1) | (white ? 0 : 1);
            // The previous position is loaded again for the other side, since the legal moves, and
            // the FEN that beginStretch takes from the core, depend on who is to move.
            loadLine(n - 1, white, lastFrom, lastTo);
            legal = legalMoves();
            beginStretch(n - 1);
        }
        const PieceCode placed = line[RecordBoardOffset + to - A8];
        // This must run before line n is loaded: sanOf reads the board and the legal moves from
        // before the move.
        std::string san = sanOf(from, to, placed, legal);

        loadLine(n, !white, from, to);
        legal = legalMoves();
        const bool check = sideToMoveInCheck();
        // Overwritten at each half-move, so the final value speaks for the last one.
        out.mate = check && legal.empty();
        if (check) san += out.mate ? '#' : '+';
        out.stretches.back().moves.push_back({n, white, std::move(san)});
        ++out.halfMoves;
        lastFrom = from;
        lastTo = to;
        white = !white;
        ++ply;
    }
    out.whiteToMove = white;
    return out;
}

std::string pgnText(const RecordAsPgn& record, const PgnTags& tags, std::string_view result,
                    const std::vector<std::string>& comments) {
    std::string text;
    auto tag = [&](const char* name, std::string_view value) {
        text += '[';
        text += name;
        text += " \"";
        for (char c : value) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += "\"]\n";
    };
    for (size_t i = 0; i < record.stretches.size(); ++i) {
        const PgnStretch& s = record.stretches[i];
        // A stretch that breaks off has no result of its own; only the last one gets the game's.
        const std::string_view r = i + 1 == record.stretches.size() ? result : "*";
        tag("Event", tags.event);
        tag("Site", tags.site);
        tag("Date", tags.date);
        tag("Round", tags.round);
        tag("White", tags.white);
        tag("Black", tags.black);
        tag("Result", r);
        if (!tags.timeControl.empty()) tag("TimeControl", tags.timeControl);
        if (!s.fen.empty()) {
            tag("SetUp", "1");
            tag("FEN", s.fen);
        }
        text += '\n';

        // Movetext in lines of at most 79 characters.
        std::string row;
        auto put = [&](const std::string& token) {
            // The 1 is the joining space. A token longer than a row is not split but gets a row of
            // its own.
            if (!row.empty() && row.size() + 1 + token.size() > 79) {
                text += row + '\n';
                row.clear();
            }
            if (!row.empty()) row += ' ';
            row += token;
        };
        int ply = s.startPly;
        // A Black move shows its number, as in 4... Nf6, at the start of a stretch and after a
        // comment; otherwise it follows White's move without one.
        bool numberDue = true;
        for (const PgnHalfMove& m : s.moves) {
            // Two plies share one move number: plies 6 and 7 both give 4.
            const std::string number = std::to_string(ply / 2 + 1);
            // A move number stays on the line of its move.
            if (m.white) put(number + ". " + m.san);
            else if (numberDue) put(number + "... " + m.san);
            else put(m.san);
            numberDue = false;
            // `comments` is indexed by record line and may be shorter than the record.
            if (m.line < int(comments.size()) && !comments[size_t(m.line)].empty()) {
                put("{" + comments[size_t(m.line)] + "}");
                numberDue = true;
            }
            ++ply;
        }
        put(std::string(r));
        text += row + "\n\n";
    }
    return text;
}

}  // namespace korvane
