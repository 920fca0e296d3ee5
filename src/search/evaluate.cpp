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
#include "engine/side.h"
#include "search/draw.h"
#include "search/eval_cache.h"
#include "search/eval_tables.h"
#include "search/search_state.h"

namespace korvane {
namespace {

// Scores are 16-bit words that wrap; comparisons are unsigned.
constexpr Score wrap(int v) { return Score(uint16_t(v)); }
constexpr Score plus(Score a, int d) { return wrap(int(a) + d); }

template <Colour C>
constexpr bool isOwn(PieceCode b, PieceType t) {
    return (b & ColourAndType) == (Side<C>::Own | t);
}
constexpr bool isEmpty(PieceCode b) { return (b & PieceTypeMask) == 0; }
constexpr int pawnAttackers(uint8_t pawnMapEntry) { return pawnMapEntry & PawnAttackerCount; }

// Per square (by bit): the squares a knight reaches, the squares on its diagonals and on its
// rank and file, and those on the two diagonals toward the enemy's side for White and Black.
struct LineMasks {
    uint64_t knight[64], king[64], diagonal[64], straight[64], forwardDiagonal[2][64];
};
inline constexpr LineMasks Lines = [] {
    LineMasks m{};
    for (int i = 0; i < 64; ++i) {
        const int f = i & 7, r = 7 - (i >> 3);  // 0-based file and rank
        for (int j = 0; j < 64; ++j) {
            const int df = (j & 7) - f, dr = (7 - (j >> 3)) - r;
            const uint64_t bit = 1ull << j;
            const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
            if (adf * adr == 2) m.knight[i] |= bit;
            if (adf <= 1 && adr <= 1 && adf + adr != 0) m.king[i] |= bit;
            if (adf == adr && adf != 0) {
                m.diagonal[i] |= bit;
                m.forwardDiagonal[dr > 0 ? 0 : 1][i] |= bit;
            }
            if ((df == 0) != (dr == 0)) m.straight[i] |= bit;
        }
    }
    return m;
}();

// The bucket of a piece type of C, and of the enemy's.
template <Colour C>
constexpr int bucket(PieceType t) {
    return (C == Colour::Black ? 8 : 0) | t;
}
template <Colour C>
constexpr int enemyBucket(PieceType t) {
    return bucket<C>(t) ^ 8;
}

// The per-call scratch, index 0 White and 1 Black; a fresh one for every evaluation.
struct Scratch {
    int v = 0;  // the positional sum, White's view: additions commute modulo 2^16, so it is wrapped once
    bool endgame = false;
    bool pawnEnding = false;  // both sides have only king and pawns
    uint8_t sideToMove = WhiteToMove;
    uint8_t bishopColours[2] = {};     // bit 0 light square, bit 1 dark
    uint8_t outpostColours[2] = {};    // bit 0 light square, bit 1 dark
    uint16_t fileMarks[2] = {};        // bit f: a backward or passed pawn of that side on file f
    const PawnEntry* pawns = nullptr;  // the pawn structure's terms, when cached
};

constexpr uint8_t colourBit(Square s) { return SquareColourTable[s] ? 2 : 1; }

// By bit: the squares strictly between two squares on one rank, file or diagonal.
inline constexpr auto Between = [] {
    std::array<std::array<uint64_t, 64>, 64> m{};
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            const int df = (j & 7) - (i & 7), dr = (j >> 3) - (i >> 3);
            if (i == j || !(df == 0 || dr == 0 || df == dr || df == -dr)) continue;
            const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            for (int f = (i & 7) + sf, r = (i >> 3) + sr; f != (j & 7) || r != (j >> 3); f += sf, r += sr)
                m[i][j] |= 1ull << (r * 8 + f);
        }
    return m;
}();

// Whether a bishop, rook or queen of the colour whose bucket base is given reaches s: only
// when it is the first piece on its line from s, as the point attack tests see it.
template <int Base>
bool slidersAttack(const PieceSets& p, Square s) {
    const int i = BitOfSquare[s];
    const uint64_t queens = p.bits[Base | Queen];
    uint64_t lines =
        (Lines.diagonal[i] & (p.bits[Base | Bishop] | queens)) | (Lines.straight[i] & (p.bits[Base | Rook] | queens));
    const uint64_t occupied = p.bits[bucket<Colour::White>(NoPiece)] | p.bits[bucket<Colour::Black>(NoPiece)];
    for (; lines; lines &= lines - 1)
        if ((Between[i][std::countr_zero(lines)] & occupied) == 0) return true;
    return false;
}

constexpr uint64_t FileA = 0x0101010101010101ull, FileH = FileA << 7;

// The squares the pawns of a set attack; White's move toward rank 8, the lower bits.
template <Colour C>
constexpr uint64_t pawnAttacks(uint64_t pawns) {
    if constexpr (C == Colour::White) return ((pawns & ~FileA) >> 9) | ((pawns & ~FileH) >> 7);
    else return ((pawns & ~FileA) << 7) | ((pawns & ~FileH) << 9);
}

// The squares a colour's pawns, kings and knights attack. The kings by their pieces, as the
// attack map marks them: a set-up position may have none, or two, whatever the king square
// says. `OneKingEach`: the caller knows each side's one king stands on its king square.
template <Colour C, bool OneKingEach>
uint64_t stepAttacks(const PieceSets& p) {
    constexpr int Base = bucket<C>(NoPiece);
    uint64_t a = pawnAttacks<C>(p.bits[Base | Pawn]);
    if constexpr (OneKingEach) {
        a |= Lines.king[BitOfSquare[C == Colour::White ? core.WhiteKingSquare : core.BlackKingSquare]];
    } else {
        for (uint64_t k = p.bits[Base | King]; k; k &= k - 1) a |= Lines.king[std::countr_zero(k)];
    }
    for (uint64_t n = p.bits[Base | Knight]; n; n &= n - 1) a |= Lines.knight[std::countr_zero(n)];
    return a;
}

// Of the given squares, those attacked by the enemy and by no own piece, as the attack map
// marks them (so do the point attack tests, where each side has one king, on its king
// square). The sliders, which need a look along their lines, come last.
template <Colour C, bool OneKingEach = false>
uint64_t hanging(const PieceSets& p, uint64_t squares) {
    constexpr int Own = bucket<C>(NoPiece), Enemy = enemyBucket<C>(NoPiece);
    uint64_t candidates = squares & ~stepAttacks<C, OneKingEach>(p);
    if (candidates == 0) return 0;
    const uint64_t attacked = stepAttacks<Other<C>, OneKingEach>(p);
    uint64_t lost = 0;
    for (; candidates; candidates &= candidates - 1) {
        const unsigned i = unsigned(std::countr_zero(candidates));
        const Square s = SquareOfBit[i];
        if ((((attacked >> i) & 1) || slidersAttack<Enemy>(p, s)) && !slidersAttack<Own>(p, s)) lost |= 1ull << i;
    }
    return lost;
}

// The pieces of a bucket on the two diagonals from s toward the enemy's side.
template <Colour C>
uint64_t onForwardDiagonals(const PieceSets& p, int b, Square s) {
    return Lines.forwardDiagonal[Side<C>::Index][BitOfSquare[s]] & p.bits[b];
}

// ---- King terms ----------------------------------------------------------------------------

// Enemy bishops and queens on the two diagonals ahead of the king, through all pieces.
template <Colour C>
int diagonalPressure(const PieceSets& p, Square k) {
    constexpr int Enemy = enemyBucket<C>(NoPiece);
    int cost = 0;
    for (uint64_t m = onForwardDiagonals<C>(p, Enemy | Bishop, k); m; m &= m - 1) cost += 32;
    for (uint64_t m = onForwardDiagonals<C>(p, Enemy | Queen, k); m; m &= m - 1) cost += 48;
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
int kingMiddlegame(const PieceSets& p) {
    using S = Side<C>;
    const Square k = S::kingSquare();
    int t = KingMiddlegameTable[S::Index][k] - diagonalPressure<C>(p, k);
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

    const uint8_t* pawns = S::pawnsOnFile();
    const int f = S::kingFile();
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

// For a pawn of either colour (by bit) and a start one or two squares ahead of it: the squares
// from the start on its file up to the enemy's second rank, and the squares from which enemy
// pawns attack them (one rank further on, on the neighbouring files).
inline constexpr auto PassedSpan = [] {
    std::array<std::array<std::array<uint64_t, 64>, 2>, 2> span{};
    auto bit = [](int f, int r) { return 1ull << ((7 - r) * 8 + f); };  // 0-based file and rank
    for (int colour = 0; colour < 2; ++colour)
        for (int ahead = 1; ahead <= 2; ++ahead)
            for (int i = 0; i < 64; ++i) {
                const int f = i & 7, r = 7 - (i >> 3);
                uint64_t m = 0;
                const int dir = colour == 0 ? 1 : -1;
                for (int q = r + dir * ahead; q >= 1 && q <= 6; q += dir) {
                    m |= bit(f, q);
                    for (int g : {f - 1, f + 1})
                        if (g >= 0 && g <= 7) m |= bit(g, q + dir);
                }
                span[colour][ahead - 1][i] = m;
            }
    return span;
}();

// No enemy pawn on, and no enemy pawn attacking, any square from the one `ahead` squares in
// front of the pawn on s up to the enemy's second rank.
template <Colour C>
bool clearPath(const PieceSets& p, Square s, int ahead) {
    using S = Side<C>;
    return (PassedSpan[S::Index][ahead - 1][BitOfSquare[s]] & p.bits[enemyBucket<C>(Pawn)]) == 0;
}

// No enemy pawn on any square from s on toward the enemy's second rank.
template <Colour C>
bool noEnemyPawnAhead(int s) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    const uint8_t* enemy = O::pawnMap();
    for (; S::beforeLastRank(s); s += S::Forward)
        if (enemy[s] & O::PawnBit) return false;
    return true;
}

// A middlegame pawn's term as far as it depends on the pawns alone; `advancedPassed`: a passed
// pawn on its sixth rank or beyond, which gets 64 more when the square in front is empty.
struct MiddlegamePawn {
    int t;
    bool marked;  // backward or passed: a mark on its file
    bool advancedPassed;
};

template <Colour C>
MiddlegamePawn middlegamePawn(const PieceSets& p, Square s) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    const uint8_t* own = S::pawnMap();
    const uint8_t* enemy = O::pawnMap();
    const Square front = Square(s + S::Forward);
    MiddlegamePawn m{PawnTable[S::Index][s], false, false};
    const int frontCover = pawnAttackers(own[front]);
    const int frontThreat = pawnAttackers(enemy[front]);
    const bool defended = pawnAttackers(own[s]) != 0;
    if (frontCover) m.t += 5;
    if (defended) m.t += 10;
    const int r = S::relativeRank(s);
    const int file = FileOfSquare[s];
    if (own[front] & S::PawnBit) m.t -= 5;  // doubled
    // An enemy pawn stands on the front square or strikes it.
    if (enemy[front] & (O::PawnBit | PawnAttackerCount)) {
        if (frontThreat > frontCover) {
            m.t -= 10;
            m.marked = true;
            if (file >= 3 && file <= 6) m.t -= 5;
        }
    } else if (clearPath<C>(p, s, 2)) {
        m.advancedPassed = r >= 6;
        m.t += 8 * r;
        m.marked = true;
        if (defended || frontCover) m.t += 4 * r;
    }
    return m;
}

// Endgame: the phase. Lost pawns (the opponent to move wins them for nothing) are scored
// before, and have no other term.
template <Colour C>
void endgamePawnTerm(Scratch& x, const PieceSets& p, Square s) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    const uint8_t* own = S::pawnMap();
    const uint8_t* enemy = O::pawnMap();
    const PieceCode* board = core.Board;
    const Square front = Square(s + S::Forward);

    int t = PawnTable[S::Index][s];
    const int frontCover = pawnAttackers(own[front]);
    const int frontThreat = pawnAttackers(enemy[front]);
    const bool defended = pawnAttackers(own[s]) != 0;
    if (frontCover) t += 5;
    if (defended) t += 10;
    const int r = S::relativeRank(s);
    const int file = FileOfSquare[s];

    int support = 0;
    bool supported = true;
    if (clearPath<C>(p, s, 1)) {
        if (x.pawnEnding) {
            t += 8 * r;
            supported = false;
            // The rule of the square, by the file distance of the enemy king.
            int q = s;
            if (r == 2) q += S::Forward;
            if (x.sideToMove == S::SideAfterMove) q -= S::Forward;
            const Square k = O::kingSquare();
            // For a pawn on its first rank with the enemy to move, q is a border square: the
            // square tables give it rank and file 0.
            const int rq = S::IsWhite ? RankOfSquare[q] : 9 - RankOfSquare[q];
            const int rk = S::relativeRank(k);
            if (rq > rk || 9 - rq <= std::abs(int(FileOfSquare[k]) - int(FileOfSquare[q]))) t += 512 + 16 * r;
        } else {
            if (r >= 6 && isEmpty(board[front])) t += 128;
            t += 16 * r;
            x.fileMarks[S::Index] |= uint16_t(1 << file);
            support = 4 * r;
        }
    } else if (frontThreat > frontCover) {
        t -= 10;
        x.fileMarks[S::Index] |= uint16_t(1 << file);
        supported = false;
    } else {
        support = r;
    }
    if (supported) {
        if (defended) t += support;
        if (frontCover) t += support;
        else if (board[front] & S::Enemy) t -= support;
    }
    x.v += S::Sign * t;
}

template <Colour C>
void middlegamePawnTerm(Scratch& x, const PieceSets& p, Square s) {
    const MiddlegamePawn m = middlegamePawn<C>(p, s);
    int t = m.t;
    if (m.marked) x.fileMarks[Side<C>::Index] |= uint16_t(1 << FileOfSquare[s]);
    if (m.advancedPassed && isEmpty(core.Board[s + Side<C>::Forward])) t += 64;
    x.v += Side<C>::Sign * t;
}

template <Colour C>
int pawnFiles();

template <Colour C>
void fillPawnEntry(PawnEntry& e, const PieceSets& p) {
    using S = Side<C>;
    int sum = 0;
    forEachBit(p.bits[bucket<C>(Pawn)], [&](Square s) {
        const MiddlegamePawn m = middlegamePawn<C>(p, s);
        sum += m.t;
        if (m.marked) e.marked |= squareBit(s);
        if (m.advancedPassed) e.advancedPassed |= squareBit(s);
    });
    e.middlegame[S::Index] = sum;
    e.files[S::Index] = pawnFiles<C>();
}

PawnEntry computePawnEntry(const PieceSets& p) {
    PawnEntry e{};
    e.pawns[0] = p.bits[bucket<Colour::White>(Pawn)];
    e.pawns[1] = p.bits[bucket<Colour::Black>(Pawn)];
    fillPawnEntry<Colour::White>(e, p);
    fillPawnEntry<Colour::Black>(e, p);
    return e;
}

// Files 1..8 (bits 1..8) that hold a square of the set.
inline unsigned filesOf(uint64_t squares) {
    squares |= squares >> 32;
    squares |= squares >> 16;
    squares |= squares >> 8;
    return unsigned(squares & 0xFF) << 1;
}

// The middlegame pawn terms of a side from the pawn structure's entry: the lost pawns (which
// have no other term) taken out again, the advanced passed pawns with the square in front empty.
template <Colour C>
void cachedMiddlegamePawns(Scratch& x, const PieceSets& p, uint64_t pawns, uint64_t lost) {
    using S = Side<C>;
    const PawnEntry& e = *x.pawns;
    int t = e.middlegame[S::Index];
    forEachBit(lost, [&](Square s) { t -= middlegamePawn<C>(p, s).t; });
    const uint64_t advanced = e.advancedPassed & pawns;
    const uint64_t fronts = S::IsWhite ? advanced >> 8 : advanced << 8;
    const uint64_t occupied = p.bits[bucket<Colour::White>(NoPiece)] | p.bits[bucket<Colour::Black>(NoPiece)];
    t += 64 * std::popcount(fronts & ~occupied);
    x.fileMarks[S::Index] |= uint16_t(filesOf(e.marked & pawns));
    x.v += S::Sign * t;
}

// A knight or bishop in front of its own d- or e-pawn on the third rank.
template <Colour C>
bool blocksOwnCentrePawn(Square s) {
    using S = Side<C>;
    const uint8_t* own = S::pawnMap();
    return (s == S::rel(D3) && (own[S::rel(D2)] & S::PawnBit)) || (s == S::rel(E3) && (own[S::rel(E2)] & S::PawnBit));
}

// A knight or bishop in front of the enemy's d- or e-pawn on its second rank.
template <Colour C>
bool blocksEnemyCentrePawn(Square s) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    const uint8_t* enemy = O::pawnMap();
    return (s == S::rel(D6) && (enemy[S::rel(D7)] & O::PawnBit)) ||
           (s == S::rel(E6) && (enemy[S::rel(E7)] & O::PawnBit));
}

template <Colour C>
void knightTerm(Scratch& x, Square s) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    int t = KnightTable[S::Index][s];
    if (blocksOwnCentrePawn<C>(s)) t -= 12;
    const int outpost = KnightOutpostTable[S::Index][s];
    if (outpost && pawnAttackers(O::pawnMap()[s]) == 0) {
        if (blocksEnemyCentrePawn<C>(s)) t += 12;
        const int defenders = pawnAttackers(S::pawnMap()[s]);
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
    using O = Side<Other<C>>;
    int t = BishopTable[S::Index][s];
    if (blocksOwnCentrePawn<C>(s)) t -= 12;
    else if (pawnAttackers(O::pawnMap()[s]) == 0 && blocksEnemyCentrePawn<C>(s)) t += 12;
    x.bishopColours[S::Index] |= colourBit(s);
    x.v += S::Sign * t;
}

// An enemy bishop anywhere on the two diagonals ahead of the queen, through all pieces.
template <Colour C>
bool enemyBishopAhead(const PieceSets& p, Square s) {
    return onForwardDiagonals<C>(p, enemyBucket<C>(Bishop), s) != 0;
}

template <Colour C>
void queenTerm(Scratch& x, const PieceSets& p, Square s) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    int t = QueenTable[S::Index][s];
    if (enemyBishopAhead<C>(p, s)) t -= 16;
    const Square k = O::kingSquare();
    t -= 2 * (std::abs(int(FileOfSquare[s]) - int(FileOfSquare[k])) +
              std::abs(int(RankOfSquare[s]) - int(RankOfSquare[k])));
    if (game.GamePly <= 12 && s != S::rel(D1)) t -= 16;
    x.v += S::Sign * t;
}

// Eight bytes at a time: one bit (the byte's top bit) per square that qualifies.
constexpr uint64_t bytesOf(uint8_t b) { return 0x0101010101010101ull * b; }
constexpr uint64_t zeroBytes(uint64_t w) {
    const uint64_t low7 = bytesOf(0x7F);
    return ~(((w & low7) + low7) | w | low7);
}
// How many bytes of a word of top bits are marked.
constexpr int countMarked(uint64_t tops) { return int(((tops >> 7) * bytesOf(1)) >> 56); }

// Pawns of the set with enemy pieces other than pawns on both squares diagonally in front.
template <Colour C>
uint64_t forks(const PieceSets& p, uint64_t pawns) {
    constexpr int Enemy = enemyBucket<C>(NoPiece);
    const uint64_t e = p.bits[Enemy | Knight] | p.bits[Enemy | Bishop] | p.bits[Enemy | Rook] | p.bits[Enemy | Queen] |
                       p.bits[Enemy | King];
    pawns &= ~(FileA | FileH);
    if constexpr (C == Colour::White) return pawns & (e << 7) & (e << 9);
    else return pawns & (e >> 7) & (e >> 9);
}

// Calls term(square) for every square of a set, and for every piece of one bucket.
template <class Term>
inline void forEachBit(uint64_t m, Term term) {
    for (; m; m &= m - 1) term(SquareOfBit[std::countr_zero(m)]);
}
template <class Term>
inline void forEach(const PieceSets& p, int b, Term term) {
    forEachBit(p.bits[b], term);
}

// The terms are additive, so the order of the pieces does not matter.
template <Colour C>
void pieceTerms(Scratch& x, const PieceSets& p) {
    uint64_t pawns = p.bits[bucket<C>(Pawn)];
    if (x.endgame) {
        forEachBit(pawns, [&](Square s) { endgamePawnTerm<C>(x, p, s); });
    } else {
        // In the middlegame a pawn the opponent, to move, takes for nothing counts as lost.
        if (x.sideToMove == Side<C>::SideAfterMove) {
            // With the pawn structure cached, each side has its one king on its king square.
            const uint64_t lost = x.pawns ? hanging<C, true>(p, pawns) : hanging<C>(p, pawns);
            forEachBit(lost, [&](Square) { x.v -= Side<C>::Sign * 100; });
            pawns &= ~lost;
        }
        if (x.pawns) cachedMiddlegamePawns<C>(x, p, pawns, p.bits[bucket<C>(Pawn)] & ~pawns);
        else forEachBit(pawns, [&](Square s) { middlegamePawnTerm<C>(x, p, s); });
    }
    forEachBit(forks<C>(p, pawns), [&](Square) { x.v += Side<C>::Sign * 80; });
    forEach(p, bucket<C>(Knight), [&](Square s) { knightTerm<C>(x, s); });
    forEach(p, bucket<C>(Bishop), [&](Square s) { bishopTerm<C>(x, s); });
    int rooks = 0;
    forEach(p, bucket<C>(Rook), [&](Square s) { rooks += RookTable[Side<C>::Index][s]; });
    x.v += Side<C>::Sign * rooks;
    forEach(p, bucket<C>(Queen), [&](Square s) { queenTerm<C>(x, p, s); });
}

// ---- File pass -----------------------------------------------------------------------------

// Files 1..8 of a pawns-per-file array as one word, file 1 in the low byte; `shift` -1 or +1
// gives each file its neighbour's count (the arrays have zero bytes before file 1 and after 8).
inline uint64_t fileWord(const uint8_t* perFile, int shift = 0) {
    uint64_t w;
    std::memcpy(&w, perFile + 1 + shift, sizeof w);
    return w;
}

// Files 1..8 as bits 1..8 whose byte in the word is not zero.
inline unsigned fileBits(uint64_t w) {
    const uint64_t tops = zeroBytes(w) ^ bytesOf(0x80);
    return unsigned((((tops >> 7) * 0x0102040810204080ull) >> 56) & 0xFF) << 1;
}

// Isolated and doubled pawns of one side, and doubled pawns on the rook files.
template <Colour C>
int pawnFiles() {
    const uint8_t* own = Side<C>::pawnsOnFile();
    const uint64_t here = fileWord(own);
    const uint64_t occupied = zeroBytes(here) ^ bytesOf(0x80);
    const uint64_t isolated = occupied & zeroBytes(fileWord(own, -1)) & zeroBytes(fileWord(own, 1));
    const uint64_t doubled = zeroBytes(here & bytesOf(0xFE)) ^ bytesOf(0x80);
    return -32 * countMarked(isolated) - 20 * countMarked(doubled) - (own[1] > 1 ? 16 : 0) - (own[8] > 1 ? 16 : 0);
}

// Rooks on open and half-open files and beside marked pawns. `enemyMarks` are the enemy's
// file marks as this side's pass sees them.
template <Colour C>
int rookFiles(unsigned rookFileBits, unsigned doubledRookBits, unsigned ownMarks, unsigned enemyMarks) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    const uint8_t* own = S::pawnsOnFile();
    const uint8_t* enemy = O::pawnsOnFile();
    const int enemyKingFile = O::kingFile();
    int t = 0;
    for (unsigned files = rookFileBits; files; files &= files - 1) {
        const int f = std::countr_zero(files);
        const unsigned bit = 1u << f;
        if (doubledRookBits & bit) t += 10;
        if (ownMarks & bit) t += 10;
        if (own[f] == 0) {
            t += 10;
            if (f == enemyKingFile) t += 8;
            if (enemyMarks & bit) t += 10;
            if (enemy[f] == 0) {
                t += 8;
                if (f == enemyKingFile) t += 8;
            }
        }
    }
    return t;
}

// The files of a side's rooks, and those holding two or more.
template <Colour C>
void rookFileBits(const PieceSets& p, unsigned& files, unsigned& doubled) {
    files = doubled = 0;
    for (uint64_t rooks = p.bits[bucket<C>(Rook)]; rooks; rooks &= rooks - 1) {
        const unsigned bit = 2u << (std::countr_zero(rooks) & 7);  // file 1..8 of the square's bit
        doubled |= files & bit;
        files |= bit;
    }
}

// White's files first, then Black's. White's pass clears White's marks except on files with
// a white rook and no white pawn, so those are all Black's pass can see of them.
void filePass(Scratch& x, const PieceSets& p) {
    unsigned whiteRooks, whiteDoubled, blackRooks, blackDoubled;
    rookFileBits<Colour::White>(p, whiteRooks, whiteDoubled);
    rookFileBits<Colour::Black>(p, blackRooks, blackDoubled);
    const unsigned whiteMarks = x.fileMarks[0], blackMarks = x.fileMarks[1];
    const unsigned whitePawnFiles = fileBits(fileWord(core.WhitePawnsOnFile));
    const unsigned whiteMarksLeft = whiteMarks & whiteRooks & ~whitePawnFiles;
    const int whitePawnTerms = x.pawns ? x.pawns->files[0] : pawnFiles<Colour::White>();
    const int blackPawnTerms = x.pawns ? x.pawns->files[1] : pawnFiles<Colour::Black>();
    x.v += rookFiles<Colour::White>(whiteRooks, whiteDoubled, whiteMarks, blackMarks) + whitePawnTerms;
    x.v -= rookFiles<Colour::Black>(blackRooks, blackDoubled, blackMarks, whiteMarksLeft) + blackPawnTerms;
}

// ---- Minor pieces --------------------------------------------------------------------------

template <Colour C>
int outpostAgainstMinors(const Scratch& x, const PieceSets& p) {
    using S = Side<C>;
    const uint8_t outposts = x.outpostColours[S::Index];
    const int enemy = 1 - S::Index;
    if (outposts == 0 || p.bits[enemyBucket<C>(Knight)] != 0) return 0;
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
    const auto& table = KbnCornerTable[(kbnFlag & DarkSquareFlag) ? 1 : 0];
    if (kbnFlag & 0x02) return 8 * table[core.BlackKingSquare];  // White's piece count 3, not 1
    return -8 * table[core.WhiteKingSquare];
}

// Everything past the lazy exit, kept out of line so that the exit stays cheap. `UseCache`
// only where evaluationIsCacheable: the pawn structure's terms come from its cache.
template <bool UseCache>
[[gnu::noinline]] int positional(bool endgame, bool pawnEnding) {
    Scratch x;
    x.endgame = endgame;
    x.pawnEnding = pawnEnding;
    x.sideToMove = core.SideToMove;
    const PieceSets& p = core.Pieces[core.Ply];
    if constexpr (UseCache) x.pawns = &cachedPawnEntry(p, computePawnEntry);
    if (!endgame) {
        x.v += kingMiddlegame<Colour::White>(p) + kingMiddlegame<Colour::Black>(p);
    } else {
        x.v += KingEndgameTable[0][core.WhiteKingSquare] + opposition(x) - KingEndgameTable[1][core.BlackKingSquare];
    }
    pieceTerms<Colour::White>(x, p);
    pieceTerms<Colour::Black>(x, p);
    filePass(x, p);
    x.v += bishopPair(x);
    x.v += outpostAgainstMinors<Colour::White>(x, p) + outpostAgainstMinors<Colour::Black>(x, p);
    return x.v;
}

template <bool UseCache>
int cachedPositional(bool endgame, bool pawnEnding) {
    if constexpr (!UseCache) {
        return positional<false>(endgame, pawnEnding);
    } else {
        return cachedPositionalSum([&] { return positional<true>(endgame, pawnEnding); },
                                   [&] { return positional<false>(endgame, pawnEnding); });
    }
}

template <bool UseCache>
Score evaluateWith() {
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

    const bool pawnEnding = whitePieces - 1 == whitePawns && blackPieces - 1 == blackPawns;
    const Score v = plus(material, search.KbnFlag != NoKbnEnding ? kbnCorner(search.KbnFlag)
                                                                 : cachedPositional<UseCache>(endgame, pawnEnding));
    return whiteToMove ? v : negate(v);
}

}  // namespace

Score evaluate() { return evaluateWith<true>(); }
Score evaluateFromScratch() { return evaluateWith<false>(); }

bool isHanging(Square s, Colour owner) {
    PieceSets p;
    computePieceSets(p);
    const uint64_t square = 1ull << BitOfSquare[s];
    return (owner == Colour::White ? hanging<Colour::White>(p, square) : hanging<Colour::Black>(p, square)) != 0;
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
