#include "engine/fen.h"

#include <charconv>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/attacks.h"
#include "engine/keys.h"

namespace korvane {

// Setting bit 0x20 folds capitals onto small letters, so 'N' (0x4E) and 'n' (0x6E) reach the same
// case. loadFen uses the result as a condition, which needs NoPiece to be zero.
int pieceTypeOfLetter(char c) {
    switch (c | 0x20) {
        case 'p': return Pawn;
        case 'n': return Knight;
        case 'b': return Bishop;
        case 'r': return Rook;
        case 'q': return Queen;
        case 'k': return King;
        default: return NoPiece;
    }
}

namespace {

// Whether a piece of this colour and type stands where it stood at the start of a game.
bool onStartSquare(Square s, bool black, int type) {
    const int file = fileOf(s), rank = rankOf(s);
    // The home rank depends on the colour, so a white rook on a8 counts as off its start square.
    const int home = black ? 8 : 1;
    switch (type) {
        case Pawn: return rank == (black ? 7 : 2);
        case Knight: return rank == home && (file == 2 || file == 7);
        case Bishop: return rank == home && (file == 3 || file == 6);
        case Rook: return rank == home && (file == 1 || file == 8);
        case Queen: return rank == home && file == 4;
        case King: return rank == home && file == 5;
    }
    return false;
}

// The counters of a FEN go into 16-bit game counters that later moves still raise: a value
// beyond any possible game is refused like a malformed field (the longest game has fewer
// than 9000 moves).
constexpr int MaxFenCounter = 9999;

// from_chars stops at the first character that is not a digit, so the end test refuses "12x", and
// a number too large for int comes back as an error code. A minus sign is parsed, hence the test
// for negative values.
bool parseNumber(const std::string& text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= MaxFenCounter;
}

}  // namespace

std::string loadFen(std::string_view fen, int* gamePly, int* halfmoveClock) {
    std::istringstream in{std::string(fen)};
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    if (fields.size() < 2 || fields.size() > 6) return "a FEN has 2 to 6 fields";

    BoardImage board = EmptyBoard;
    int whiteKings = 0, blackKings = 0;
    {
        int rank = 8, file = 1;
        for (char c : fields[0]) {
            if (c == '/') {
                if (file != 9) return "rank " + std::to_string(rank) + " does not have 8 squares";
                if (--rank < 1) return "more than 8 ranks";
                file = 1;
            } else if (c >= '1' && c <= '8') {
                file += c - '0';
                if (file > 9) return "rank " + std::to_string(rank) + " has more than 8 squares";
            } else if (const int type = pieceTypeOfLetter(c)) {
                if (file > 8) return "rank " + std::to_string(rank) + " has more than 8 squares";
                const bool black = c >= 'a';
                if (type == Pawn && (rank == 1 || rank == 8)) return "a pawn on the first or last rank";
                if (type == King) ++(black ? blackKings : whiteKings);
                const Square s = squareAt(file, rank);
                board[s] |= (black ? BlackFlag : WhiteFlag) | type;
                if (!onStartSquare(s, black, type)) board[s] |= MovedFlag;
                ++file;
            } else {
                return std::string("unexpected character '") + c + "' in the placement";
            }
        }
        if (rank != 1 || file != 9) return "the placement does not have 8 full ranks";
    }
    if (whiteKings != 1 || blackKings != 1) return "each side needs exactly one king";

    const std::string& side = fields[1];
    if (side != "w" && side != "b") return "the side to move must be w or b";
    const bool blackToMove = side == "b";

    const std::string castling = fields.size() > 2 ? fields[2] : "-";
    if (castling != "-") {
        if (castling.find_first_not_of("KQkq") != std::string::npos) return "bad castling field";
    }
    // The start squares and unmoved bytes (colour, dark-square mark, type) of the pieces that
    // castle.
    struct Start {
        Square square;
        PieceCode byte;
    };
    constexpr Start WhiteKing{E1, StartBoard[E1]}, WhiteRookH{H1, StartBoard[H1]}, WhiteRookA{A1, StartBoard[A1]};
    constexpr Start BlackKing{E8, StartBoard[E8]}, BlackRookH{H8, StartBoard[H8]}, BlackRookA{A8, StartBoard[A8]};
    auto onStart = [&](Start p) { return board[p.square] == p.byte; };
    // A right counts only with its king and rook unmoved on their start squares: a right the
    // pieces cannot use would keep them "unmoved" for the evaluation, and the FEN written
    // back (which names only usable rights) would load into another position.
    auto allows = [&](char right, Start king, Start rook) {
        return castling.find(right) != std::string::npos && onStart(king) && onStart(rook);
    };
    const bool K = allows('K', WhiteKing, WhiteRookH), Q = allows('Q', WhiteKing, WhiteRookA);
    const bool k = allows('k', BlackKing, BlackRookH), q = allows('q', BlackKing, BlackRookA);
    // A king or rook on its start square has "moved" when no remaining right needs it.
    auto denyIfUnused = [&](Start p, bool needed) {
        if (onStart(p) && !needed) board[p.square] |= MovedFlag;
    };
    denyIfUnused(WhiteKing, K || Q);
    denyIfUnused(WhiteRookH, K);
    denyIfUnused(WhiteRookA, Q);
    denyIfUnused(BlackKing, k || q);
    denyIfUnused(BlackRookH, k);
    denyIfUnused(BlackRookA, q);

    Square lastFrom = 0, lastTo = 0;
    const std::string ep = fields.size() > 3 ? fields[3] : "-";
    if (ep != "-") {
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] != (blackToMove ? '3' : '6'))
            return "bad en-passant square";
        const int file = ep[0] - 'a' + 1;
        // The double step that made the square: White e2-e4 for "e3", Black e7-e5 for "e6".
        lastFrom = squareAt(file, blackToMove ? 2 : 7);
        lastTo = squareAt(file, blackToMove ? 4 : 5);
        const PieceCode pawn = (blackToMove ? WhiteFlag : BlackFlag) | Pawn;
        if ((board[lastTo] & ColourAndType) != pawn || (board[squareAt(file, blackToMove ? 3 : 6)] & ColourAndType) ||
            (board[lastFrom] & ColourAndType))
            return "no pawn can just have made the double step of the en-passant square";
    }

    int halfmoves = 0, moveNumber = 1;
    if (fields.size() > 4 && !parseNumber(fields[4], halfmoves)) return "bad halfmove clock";
    if (fields.size() > 5 && (!parseNumber(fields[5], moveNumber) || moveNumber < 1)) return "bad move number";

    // The side not to move may not stand in check: that position cannot arise in a game.
    Core saved;
    std::memcpy(&saved, &core, sizeof saved);
    std::memcpy(core.Board, board.data(), 120);
    core.Board[120] = core.Board[121] = 0;
    core.Ply = 0;
    recomputePositionState();
    const bool illegal =
        blackToMove ? isAttackedByBlack(core.WhiteKingSquare) != 0 : isAttackedByWhite(core.BlackKingSquare) != 0;
    if (illegal) {
        std::memcpy(&core, &saved, sizeof saved);
        return "the side not to move is in check";
    }

    core.SideToMove = blackToMove ? BlackToMove : WhiteToMove;
    core.ListBase = 0;
    core.WhiteCastled = core.BlackCastled = 0;
    core.LastMoveFrom = lastFrom;
    core.LastMoveTo = lastTo;
    computePositionKey();
    if (gamePly) *gamePly = 2 * (moveNumber - 1) + (blackToMove ? 1 : 0);
    if (halfmoveClock) *halfmoveClock = halfmoves;
    return "";
}

std::string toFen(int gamePly) {
    std::string out;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const PieceCode b = core.Board[squareAt(file, rank)];
            const int type = b & PieceTypeMask;
            if (!type) {
                ++empty;
                continue;
            }
            if (empty) out += char('0' + empty), empty = 0;
            const char letter = " pnbrqk"[type];
            out += (b & BlackFlag) ? letter : char(letter - 32);
        }
        if (empty) out += char('0' + empty);
        if (rank > 1) out += '/';
    }
    const bool blackToMove = core.SideToMove == BlackToMove;
    out += blackToMove ? " b " : " w ";

    std::string castling;
    // The start bytes compared without the dark-square flag, which the search does not keep.
    auto unmoved = [](Square s) { return ((core.Board[s] ^ StartBoard[s]) & ~DarkSquareFlag) == 0; };
    if (unmoved(E1) && unmoved(H1)) castling += 'K';
    if (unmoved(E1) && unmoved(A1)) castling += 'Q';
    if (unmoved(E8) && unmoved(H8)) castling += 'k';
    if (unmoved(E8) && unmoved(A8)) castling += 'q';
    out += castling.empty() ? "-" : castling;

    // The en-passant square, when the last move was a double step that a pawn beside can take.
    std::string ep = "-";
    const int to = core.LastMoveTo, from = core.LastMoveFrom;
    const PieceCode enemyPawn = (blackToMove ? WhiteFlag : BlackFlag) | Pawn;
    const PieceCode ownPawn = (blackToMove ? BlackFlag : WhiteFlag) | Pawn;
    if (isPlayingSquare(to) && (core.Board[to] & ColourAndType) == enemyPawn && from == to + (blackToMove ? 20 : -20) &&
        ((core.Board[to - 1] & ColourAndType) == ownPawn || (core.Board[to + 1] & ColourAndType) == ownPawn)) {
        const Square behind = Square((from + to) / 2);
        ep.assign(1, char('a' + fileOf(behind) - 1));
        ep += char('0' + rankOf(behind));
    }
    out += ' ' + ep + " 0 " + std::to_string(gamePly / 2 + 1);
    return out;
}

}  // namespace korvane
