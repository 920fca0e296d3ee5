// The static evaluation: material with a lazy exit, king safety or king activity, the mating
// table for king, bishop and knight against king, then one pass over the pieces and one over
// the files. Everything is summed in White's view; each rule is written once as a template
// on the colour, Black's terms entering with the opposite sign and mirrored tables.
#include "search/evaluate.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/game_state.h"
#include "search/eval_tables.h"
#include "search/search_state.h"

namespace korvane {
namespace {

// Scores are 16-bit words that wrap; comparisons are unsigned.
constexpr Score wrap(int v) { return Score(uint16_t(v)); }
constexpr Score plus(Score a, int d) { return wrap(int(a) + d); }

// Marks kept per file while the piece pass runs, read by the file pass.
constexpr uint8_t WeakPawnMark = 0x10;    // a backward pawn of that side on the file
constexpr uint8_t PassedPawnMark = 0x20;  // a passed pawn of that side on the file

constexpr uint8_t ColourTypeMask = WhiteFlag | BlackFlag | PieceTypeMask;

template <Colour C>
struct Side;

template <>
struct Side<Colour::White> {
    static constexpr int Index = 0;
    static constexpr int Sign = 1;
    static constexpr int Forward = -10;
    static constexpr uint8_t Own = WhiteFlag, Enemy = BlackFlag;
    static constexpr uint8_t OwnPawnBit = 0x10, EnemyPawnBit = 0x80;  // pawn-map presence
    static constexpr uint8_t EnemyToMove = BlackToMove;
    static const uint8_t* ownPawnMap() { return core.WhitePawnMap; }
    static const uint8_t* enemyPawnMap() { return core.BlackPawnMap; }
    static const uint8_t* ownPawnsOnFile() { return core.WhitePawnsOnFile; }
    static const uint8_t* enemyPawnsOnFile() { return core.BlackPawnsOnFile; }
    static Square ownKing() { return core.WhiteKingSquare; }
    static Square enemyKing() { return core.BlackKingSquare; }
    static uint8_t ownKingFile() { return core.WhiteKingFile; }
    static uint8_t enemyKingFile() { return core.BlackKingFile; }
    static uint8_t castled() { return core.WhiteCastled; }
    // Squares up to the enemy's second rank (rank 7): the last square a passed pawn must clear.
    static constexpr bool beforeLastRank(int s) { return s > 30; }
    static constexpr Square rel(Square whiteSquare) { return whiteSquare; }
    static constexpr int relativeRank(Square s) { return RankOfSquare[s]; }
};

template <>
struct Side<Colour::Black> {
    static constexpr int Index = 1;
    static constexpr int Sign = -1;
    static constexpr int Forward = 10;
    static constexpr uint8_t Own = BlackFlag, Enemy = WhiteFlag;
    static constexpr uint8_t OwnPawnBit = 0x80, EnemyPawnBit = 0x10;
    static constexpr uint8_t EnemyToMove = WhiteToMove;
    static const uint8_t* ownPawnMap() { return core.BlackPawnMap; }
    static const uint8_t* enemyPawnMap() { return core.WhitePawnMap; }
    static const uint8_t* ownPawnsOnFile() { return core.BlackPawnsOnFile; }
    static const uint8_t* enemyPawnsOnFile() { return core.WhitePawnsOnFile; }
    static Square ownKing() { return core.BlackKingSquare; }
    static Square enemyKing() { return core.WhiteKingSquare; }
    static uint8_t ownKingFile() { return core.BlackKingFile; }
    static uint8_t enemyKingFile() { return core.WhiteKingFile; }
    static uint8_t castled() { return core.BlackCastled; }
    static constexpr bool beforeLastRank(int s) { return s < 90; }
    static constexpr Square rel(Square whiteSquare) { return Square(evaltables::mirrorSquare(whiteSquare)); }
    static constexpr int relativeRank(Square s) { return 9 - RankOfSquare[s]; }
};

constexpr Square D1 = 94, D2 = 84, E2 = 85, D3 = 74, E3 = 75, D6 = 44, E6 = 45, D7 = 34, E7 = 35;

template <Colour C>
constexpr bool isOwn(PieceCode b, PieceType t) {
    return (b & ColourTypeMask) == (Side<C>::Own | t);
}
template <Colour C>
constexpr bool isEnemy(PieceCode b, PieceType t) {
    return (b & ColourTypeMask) == (Side<C>::Enemy | t);
}
// Knight, bishop, rook, queen or king of the enemy.
template <Colour C>
constexpr bool isEnemyNonPawn(PieceCode b) {
    return (b & Side<C>::Enemy) && (b & PieceTypeMask) > Pawn;
}
constexpr bool isEmpty(PieceCode b) { return (b & PieceTypeMask) == 0; }
constexpr bool hasMovedPiece(PieceCode b) { return (b & PieceTypeMask) && (b & MovedFlag); }
constexpr int pawnAttackers(uint8_t pawnMapEntry) { return pawnMapEntry & 3; }

// The per-call scratch, index 0 White and 1 Black; a fresh one for every evaluation.
struct Scratch {
    int v = 0;  // the positional sum, White's view: additions commute modulo 2^16, so it is wrapped once
    bool endgame = false;
    bool pawnEnding = false;  // both sides have only king and pawns
    uint8_t sideToMove = WhiteToMove;
    uint8_t bishopColours[2] = {};  // bit 0 light square, bit 1 dark
    uint8_t knightCount[2] = {};
    uint8_t outpostColours[2] = {};  // bit 0 light square, bit 1 dark
    uint8_t rooksOnFile[2][10] = {};
    uint8_t fileMarks[2][10] = {};  // WeakPawnMark, PassedPawnMark
};

constexpr bool kingNextTo(Square k, Square s) {
    const int d = std::abs(int(k) - int(s));
    return d == 1 || d == 9 || d == 10 || d == 11;
}

constexpr uint8_t colourBit(Square s) { return SquareColourTable[s] ? 2 : 1; }

// Attacked by the enemy and by no own piece, by the rules of the point attack tests (the first
// piece on a ray stops it), both colours in one scan that ends at the first own attacker.
template <Colour C>
bool hanging(Square s) {
    using S = Side<C>;
    if (pawnAttackers(S::ownPawnMap()[s]) || kingNextTo(S::ownKing(), s)) return false;
    bool attacked = pawnAttackers(S::enemyPawnMap()[s]) || kingNextTo(S::enemyKing(), s);
    const PieceCode* board = core.Board;
    for (int d : {-21, -19, -12, -8, 8, 12, 19, 21}) {
        const PieceCode b = board[s + d];
        if ((b & PieceTypeMask) != Knight) continue;
        if (b & S::Own) return false;
        attacked = true;
    }
    auto ray = [&](int d, PieceType a, PieceType b) {
        int t = s + d;
        while ((board[t] & (ColourTypeMask | OffBoard)) == 0) t += d;
        const PieceType type = PieceType(board[t] & PieceTypeMask);
        if (type != a && type != b) return 0;
        return (board[t] & S::Own) ? -1 : 1;
    };
    // Defenders stand behind more often than not: those directions first.
    constexpr int F = S::Forward;
    for (int d : {-F - 1, -F + 1, F - 1, F + 1}) {
        const int r = ray(d, Bishop, Queen);
        if (r < 0) return false;
        attacked |= r > 0;
    }
    for (int d : {-F, -1, 1, F}) {
        const int r = ray(d, Rook, Queen);
        if (r < 0) return false;
        attacked |= r > 0;
    }
    return attacked;
}

// ---- King terms ----------------------------------------------------------------------------

// Enemy bishops and queens on the two diagonals ahead of the king, through all pieces.
template <Colour C>
int diagonalPressure(Square k) {
    using S = Side<C>;
    int cost = 0;
    for (int step : {S::Forward + 1, S::Forward - 1}) {
        for (int s = k + step; core.Board[s] != OffBoard; s += step) {
            const PieceCode b = core.Board[s];
            if (isEnemy<C>(b, Bishop)) cost += 32;
            else if (isEnemy<C>(b, Queen)) cost += 48;
        }
    }
    return cost;
}

template <Colour C>
int pawnShield(Square k) {
    using S = Side<C>;
    const PieceCode* board = core.Board;
    int t = 0;
    if (isOwn<C>(board[k + S::Forward], Pawn)) t += 12;
    if (isOwn<C>(board[k + S::Forward + 1], Pawn)) t += 12;
    if (isOwn<C>(board[k + S::Forward - 1], Pawn)) t += 12;
    if (isOwn<C>(board[k + 2 * S::Forward], Pawn)) t += 6;
    return t;
}

template <Colour C>
int kingMiddlegame() {
    using S = Side<C>;
    const Square k = S::ownKing();
    int t = KingMiddlegameTable[S::Index][k] - diagonalPressure<C>(k);
    bool shield = true;
    if (S::castled() == 0) {
        if (hasMovedPiece(core.Board[k]) || hasMovedPiece(core.Board[k + 3])) {
            t -= 32;
            shield = false;
        } else if (hasMovedPiece(core.Board[k - 4])) {
            t -= 16;
            shield = false;
        }
    }
    // Black's shield counts even after a castling-state penalty; White's does not.
    if (shield || C == Colour::Black) t += pawnShield<C>(k);

    const uint8_t* pawns = S::ownPawnsOnFile();
    const int f = S::ownKingFile();
    if (pawns[f] == 0) t -= 37;
    if (f > 1 && pawns[f - 1] == 0) t -= 32;
    if (f < 8 && pawns[f + 1] == 0) t -= 32;
    return S::Sign * t;
}

// Kings two, four or six squares apart on a rank or file: the side not to move has it.
int opposition(const Scratch& x) {
    const int d = std::abs(int(core.BlackKingSquare) - int(core.WhiteKingSquare));
    const int u = x.pawnEnding ? 4 : 2;
    int bonus = 0;
    if (d == 2 || d == 20) bonus = 8 * u;
    else if (d == 4 || d == 40) bonus = 4 * u;
    else if (d == 6 || d == 60) bonus = 2 * u;
    return x.sideToMove == WhiteToMove ? -bonus : bonus;
}

// ---- Piece pass ----------------------------------------------------------------------------

// No enemy pawn on, and no enemy pawn attacking, any square from s on toward the enemy's
// second rank.
template <Colour C>
bool clearPath(int s) {
    using S = Side<C>;
    const uint8_t* enemy = S::enemyPawnMap();
    for (; S::beforeLastRank(s); s += S::Forward)
        if (enemy[s] & (S::EnemyPawnBit | 3)) return false;
    return true;
}

// No enemy pawn on any square from s on toward the enemy's second rank.
template <Colour C>
bool noEnemyPawnAhead(int s) {
    using S = Side<C>;
    const uint8_t* enemy = S::enemyPawnMap();
    for (; S::beforeLastRank(s); s += S::Forward)
        if (enemy[s] & S::EnemyPawnBit) return false;
    return true;
}

template <Colour C>
void pawnTerm(Scratch& x, Square s) {
    using S = Side<C>;
    const uint8_t* own = S::ownPawnMap();
    const uint8_t* enemy = S::enemyPawnMap();
    const PieceCode* board = core.Board;
    const Square front = Square(s + S::Forward);

    // A pawn the opponent, to move, can take for nothing.
    if (!x.endgame && x.sideToMove == S::EnemyToMove && hanging<C>(s)) {
        x.v -= S::Sign * 100;
        return;
    }

    int t = PawnTable[S::Index][s];
    if (isEnemyNonPawn<C>(board[front + 1]) && isEnemyNonPawn<C>(board[front - 1])) t += 80;
    const int frontCover = pawnAttackers(own[front]);
    const int frontThreat = pawnAttackers(enemy[front]);
    const bool defended = pawnAttackers(own[s]) != 0;
    if (frontCover) t += 5;
    if (defended) t += 10;
    const int r = S::relativeRank(s);
    const int file = FileOfSquare[s];

    if (!x.endgame) {
        if (own[front] & S::OwnPawnBit) t -= 5;  // doubled
        if (enemy[front] & (S::EnemyPawnBit | 3)) {
            if (frontThreat > frontCover) {
                t -= 10;
                x.fileMarks[S::Index][file] |= WeakPawnMark;
                if (file >= 3 && file <= 6) t -= 5;
            }
        } else if (clearPath<C>(front + S::Forward)) {
            if (r >= 6 && isEmpty(board[front])) t += 64;
            t += 8 * r;
            x.fileMarks[S::Index][file] |= PassedPawnMark;
            if (defended || frontCover) t += 4 * r;
        }
    } else {
        int support = 0;
        bool supported = true;
        if (clearPath<C>(front)) {
            if (x.pawnEnding) {
                t += 8 * r;
                supported = false;
                // The rule of the square, by the file distance of the enemy king.
                int q = s;
                if (r == 2) q += S::Forward;
                if (x.sideToMove == S::EnemyToMove) q -= S::Forward;
                const Square k = S::enemyKing();
                const int rq = S::relativeRank(Square(q));
                const int rk = S::relativeRank(k);
                if (rq > rk || 9 - rq <= std::abs(int(FileOfSquare[k]) - int(FileOfSquare[q])))
                    t += 512 + 16 * r;
            } else {
                if (r >= 6 && isEmpty(board[front])) t += 128;
                t += 16 * r;
                x.fileMarks[S::Index][file] |= PassedPawnMark;
                support = 4 * r;
            }
        } else if (frontThreat > frontCover) {
            t -= 10;
            x.fileMarks[S::Index][file] |= WeakPawnMark;
            supported = false;
        } else {
            support = r;
        }
        if (supported) {
            if (defended) t += support;
            if (frontCover) t += support;
            else if (board[front] & S::Enemy) t -= support;
        }
    }
    x.v += S::Sign * t;
}

// A knight or bishop in front of its own d- or e-pawn on the third rank.
template <Colour C>
bool blocksOwnCentrePawn(Square s) {
    using S = Side<C>;
    const uint8_t* own = S::ownPawnMap();
    return (s == S::rel(D3) && (own[S::rel(D2)] & S::OwnPawnBit)) ||
           (s == S::rel(E3) && (own[S::rel(E2)] & S::OwnPawnBit));
}

// A knight or bishop in front of the enemy's d- or e-pawn on its second rank.
template <Colour C>
bool blocksEnemyCentrePawn(Square s) {
    using S = Side<C>;
    const uint8_t* enemy = S::enemyPawnMap();
    return (s == S::rel(D6) && (enemy[S::rel(D7)] & S::EnemyPawnBit)) ||
           (s == S::rel(E6) && (enemy[S::rel(E7)] & S::EnemyPawnBit));
}

template <Colour C>
void knightTerm(Scratch& x, Square s) {
    using S = Side<C>;
    int t = KnightTable[S::Index][s];
    ++x.knightCount[S::Index];
    if (blocksOwnCentrePawn<C>(s)) t -= 12;
    const int outpost = KnightOutpostTable[S::Index][s];
    if (outpost && pawnAttackers(S::enemyPawnMap()[s]) == 0) {
        if (blocksEnemyCentrePawn<C>(s)) t += 12;
        const int defenders = pawnAttackers(S::ownPawnMap()[s]);
        const int ahead = s + 2 * S::Forward;
        if (defenders && noEnemyPawnAhead<C>(ahead + 1) && noEnemyPawnAhead<C>(ahead - 1)) {
            t += outpost;
            x.outpostColours[S::Index] |= colourBit(s);
            if (defenders == 2) t += outpost / 2;
        }
    }
    x.v += S::Sign * t;
}

template <Colour C>
void bishopTerm(Scratch& x, Square s) {
    using S = Side<C>;
    int t = BishopTable[S::Index][s];
    if (blocksOwnCentrePawn<C>(s)) t -= 12;
    else if (pawnAttackers(S::enemyPawnMap()[s]) == 0 && blocksEnemyCentrePawn<C>(s)) t += 12;
    x.bishopColours[S::Index] |= colourBit(s);
    x.v += S::Sign * t;
}

template <Colour C>
void rookTerm(Scratch& x, Square s) {
    using S = Side<C>;
    x.v += S::Sign * RookTable[S::Index][s];
    ++x.rooksOnFile[S::Index][FileOfSquare[s]];
}

// An enemy bishop anywhere on the ray from s, through all pieces.
template <Colour C>
bool enemyBishopOnRay(Square s, int step) {
    for (int t = s + step; core.Board[t] != OffBoard; t += step)
        if (isEnemy<C>(core.Board[t], Bishop)) return true;
    return false;
}

template <Colour C>
void queenTerm(Scratch& x, Square s) {
    using S = Side<C>;
    int t = QueenTable[S::Index][s];
    if (enemyBishopOnRay<C>(s, S::Forward + 1) || enemyBishopOnRay<C>(s, S::Forward - 1)) t -= 16;
    const Square k = S::enemyKing();
    t -= 2 * (std::abs(int(FileOfSquare[s]) - int(FileOfSquare[k])) +
              std::abs(int(RankOfSquare[s]) - int(RankOfSquare[k])));
    if (game.GamePly <= 12 && s != S::rel(D1)) t -= 16;
    x.v += S::Sign * t;
}

template <Colour C>
void pieceTerm(Scratch& x, Square s) {
    switch (core.Board[s] & PieceTypeMask) {
        case Knight: knightTerm<C>(x, s); break;
        case Bishop: bishopTerm<C>(x, s); break;
        case Rook: rookTerm<C>(x, s); break;
        case Queen: queenTerm<C>(x, s); break;
        default: break;  // kings have their own terms
    }
}

// Eight bytes at a time: one bit (the byte's top bit) per square that qualifies.
constexpr uint64_t bytesOf(uint8_t b) { return 0x0101010101010101ull * b; }
constexpr uint64_t zeroBytes(uint64_t w) {
    const uint64_t low7 = bytesOf(0x7F);
    return ~(((w & low7) + low7) | w | low7);
}

// Calls term(square) for each square of a rank (first = its a-file square) marked in bits.
template <class Term>
inline void forEachMarked(uint64_t bits, int first, Term term) {
    for (; bits; bits &= bits - 1) term(Square(first + (std::countr_zero(bits) >> 3)));
}

// From rank 1 to rank 8, eight squares at a time, so that empty stretches cost nothing and
// pawns need no dispatch on the piece type; the terms are additive, so the order does not
// matter. The pass ends at the rank where the last piece was seen.
void piecePass(Scratch& x) {
    const PieceCode* board = core.Board;
    int left = core.WhitePieceCount[core.Ply] + core.BlackPieceCount[core.Ply];
    for (int first = 91; first >= 21 && left > 0; first -= 10) {
        uint64_t rank;
        std::memcpy(&rank, board + first, sizeof rank);
        const uint64_t white = (rank & bytesOf(WhiteFlag)) << 3;  // moved up to the top bit
        const uint64_t black = rank & bytesOf(BlackFlag);
        if ((white | black) == 0) continue;
        left -= std::popcount(white | black);
        const uint64_t pawns = zeroBytes((rank & bytesOf(PieceTypeMask)) ^ bytesOf(Pawn));
        forEachMarked(white & pawns, first, [&](Square s) { pawnTerm<Colour::White>(x, s); });
        forEachMarked(black & pawns, first, [&](Square s) { pawnTerm<Colour::Black>(x, s); });
        forEachMarked(white & ~pawns, first, [&](Square s) { pieceTerm<Colour::White>(x, s); });
        forEachMarked(black & ~pawns, first, [&](Square s) { pieceTerm<Colour::Black>(x, s); });
    }
}

// ---- File pass -----------------------------------------------------------------------------

template <Colour C>
void filePass(Scratch& x) {
    using S = Side<C>;
    const uint8_t* own = S::ownPawnsOnFile();
    const uint8_t* enemy = S::enemyPawnsOnFile();
    uint8_t* ownMarks = x.fileMarks[S::Index];
    // Black's pass runs after White's has removed White's marks, so Black never gets the
    // rook bonus against a marked white pawn.
    const uint8_t* enemyMarks = x.fileMarks[1 - S::Index];
    const int enemyKingFile = S::enemyKingFile();
    int t = 0;
    for (int f = 8; f >= 1; --f) {
        if (const int rooks = x.rooksOnFile[S::Index][f]) {
            if (rooks >= 2) t += 10;
            if (own[f] == 0) {
                t += 10;
                if (f == enemyKingFile) t += 8;
                if (enemyMarks[f]) t += 10;
            }
            if (ownMarks[f]) t += 10;
            if (own[f] == 0) {
                if (enemy[f] == 0) {
                    t += 8;
                    if (f == enemyKingFile) t += 8;
                }
                continue;
            }
        }
        ownMarks[f] = 0;
        if (own[f] && !own[f - 1] && !own[f + 1]) t -= 32;  // isolated
        if (own[f] > 1) t -= 20;                            // doubled
    }
    if (own[1] > 1) t -= 16;
    if (own[8] > 1) t -= 16;
    x.v += S::Sign * t;
}

// ---- Minor pieces --------------------------------------------------------------------------

template <Colour C>
int outpostAgainstMinors(const Scratch& x) {
    using S = Side<C>;
    const uint8_t outposts = x.outpostColours[S::Index];
    const int enemy = 1 - S::Index;
    if (outposts == 0 || x.knightCount[enemy] != 0) return 0;
    int t = 0;
    if ((outposts & 1) && !(x.bishopColours[enemy] & 1)) t += 16;
    if ((outposts & 2) && !(x.bishopColours[enemy] & 2)) t += 16;
    return S::Sign * t;
}

int bishopPair(const Scratch& x) {
    const int ply = core.Ply;
    int t = 0;
    if (x.bishopColours[0] == 3) t += BishopPairBonus[std::min<int>(core.WhitePawnCount[ply], 8)];
    if (x.bishopColours[1] == 3) t -= BishopPairBonus[std::min<int>(core.BlackPawnCount[ply], 8)];
    return t;
}

// Bare king against king, bishop and knight: the weaker king is driven to a corner of the
// bishop's colour.
int kbnCorner(uint8_t kbnFlag) {
    const auto& table = KbnCornerTable[(kbnFlag & 0x40) ? 1 : 0];
    if (kbnFlag & 0x02) return 8 * table[core.BlackKingSquare];
    return -8 * table[core.WhiteKingSquare];
}

}  // namespace

Score evaluate() {
    const int ply = core.Ply;
    const bool whiteToMove = core.SideToMove == WhiteToMove;
    const uint16_t whiteMaterial = core.WhiteMaterial[ply];
    const uint16_t blackMaterial = core.BlackMaterial[ply];
    const uint16_t whitePieces = core.WhitePieceCount[ply], blackPieces = core.BlackPieceCount[ply];
    const uint16_t whitePawns = core.WhitePawnCount[ply], blackPawns = core.BlackPawnCount[ply];

    const Score start = whiteToMove ? search.RootMoveBonus : negate(search.RootMoveBonus);
    const Score material = wrap(int(start) + whiteMaterial - blackMaterial);

    const uint16_t sideMaterial = whiteToMove ? whiteMaterial : blackMaterial;
    const uint16_t pieceMaterial = uint16_t(whiteMaterial + blackMaterial - 100 * (whitePawns + blackPawns));

    const bool endgame = uint16_t(whitePieces - 1 - whitePawns) <= 3 && uint16_t(blackPieces - 1 - blackPawns) <= 3;
    search.EndgameFlag = endgame ? 1 : 0;

    if (pieceMaterial > 326) {
        const uint16_t margin = uint16_t((sideMaterial >> 3) - (sideMaterial >> 5));
        const Score lazy = whiteToMove ? material : negate(material);
        if (lazy < plus(search.Alpha[ply], -margin) || lazy > plus(search.Beta[ply], margin)) return lazy;
    }

    Scratch x;
    x.endgame = endgame;
    x.sideToMove = core.SideToMove;
    x.pawnEnding = whitePieces - 1 == whitePawns && blackPieces - 1 == blackPawns;

    if (search.KbnFlag != 0xFF) {
        x.v = kbnCorner(search.KbnFlag);
    } else {
        if (!endgame) {
            x.v += kingMiddlegame<Colour::White>() + kingMiddlegame<Colour::Black>();
        } else {
            x.v += KingEndgameTable[0][core.WhiteKingSquare] + opposition(x) -
                   KingEndgameTable[1][core.BlackKingSquare];
        }
        piecePass(x);
        filePass<Colour::White>(x);
        filePass<Colour::Black>(x);
        x.v += bishopPair(x);
        x.v += outpostAgainstMinors<Colour::White>(x) + outpostAgainstMinors<Colour::Black>(x);
    }

    const Score v = plus(material, x.v);
    return whiteToMove ? v : negate(v);
}

uint8_t kbnFlagForPosition() {
    const int ply = core.Ply;
    if (core.WhiteMaterial[ply] + core.BlackMaterial[ply] != 651) return 0xFF;
    if (core.WhitePieceCount[ply] == core.BlackPieceCount[ply]) return 0xFF;
    for (int s = 21; s <= 98; ++s)
        if ((core.Board[s] & PieceTypeMask) == Bishop)
            return uint8_t(SquareColourTable[s] + (core.WhitePieceCount[ply] & 0xFF));
    return 0xFF;
}

bool isHanging(Square s, Colour owner) {
    return owner == Colour::White ? hanging<Colour::White>(s) : hanging<Colour::Black>(s);
}

Score evaluateWhiteView() {
    search.RootMoveBonus = ScoreEqual;
    search.Alpha[core.Ply] = ScoreMinusInfinity;
    search.Beta[core.Ply] = ScorePlusInfinity;
    search.KbnFlag = kbnFlagForPosition();
    const Score s = evaluate();
    return core.SideToMove == WhiteToMove ? s : negate(s);
}

}  // namespace korvane
