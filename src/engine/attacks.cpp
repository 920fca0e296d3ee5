#include "engine/attacks.h"

#include <array>
#include <bit>
#include <cstring>

namespace korvane {

namespace {

struct WhiteSide {
    static constexpr uint8_t Own = WhiteFlag;
    static constexpr int Bucket = 0;                       // of the attackers' piece sets
    static constexpr uint8_t Stop = BlackFlag | OffBoard;  // ends a ray for a white attacker
    static constexpr int PawnSource1 = 9, PawnSource2 = 11;
    static Square king() { return core.WhiteKingSquare; }
};
struct BlackSide {
    static constexpr uint8_t Own = BlackFlag;
    static constexpr int Bucket = 8;
    static constexpr uint8_t Stop = WhiteFlag | OffBoard;
    static constexpr int PawnSource1 = -9, PawnSource2 = -11;
    static Square king() { return core.BlackKingSquare; }
};

constexpr AttackResult result(int type, int square) { return AttackResult(type << 8 | square); }

// First piece along the ray from s: its square when it is an attacker of the side (one of
// the two types given), else 0.
template <class Side, int Step>
inline int rayAttacker(int s, int typeA, int typeB) {
    for (int t = s + Step;; t += Step) {
        const PieceCode b = core.Board[t];
        if ((b & PieceOrBorder) == 0) continue;  // empty
        if (b & Side::Stop) return 0;
        const int type = b & PieceTypeMask;
        return (type == typeA || type == typeB) ? t : 0;
    }
}

// By square bit: the squares from it along one step up to the border, and those a knight
// reaches.
constexpr uint64_t rayFrom(int s, int step) {
    uint64_t m = 0;
    for (int t = s + step; isPlayingSquare(t); t += step) m |= squareBit(t);
    return m;
}
template <int Step>
inline constexpr auto Ray = [] {
    std::array<uint64_t, 64> m{};
    for (int i = 0; i < 64; ++i) m[i] = rayFrom(SquareOfBit[i], Step);
    return m;
}();
inline constexpr auto KnightReach = [] {
    std::array<uint64_t, 64> m{};
    for (int i = 0; i < 64; ++i)
        for (int d : {-21, -19, -12, -8, 8, 12, 19, 21})
            if (isPlayingSquare(SquareOfBit[i] + d)) m[i] |= squareBit(SquareOfBit[i] + d);
    return m;
}();

// With the piece sets, a ray is walked only when an attacker of its kind stands on it; the
// first attacker found is the same.
template <class Side, bool Sets, int Step>
inline int rayAttackerIf(uint64_t candidates, int s, int typeA, int typeB) {
    if constexpr (Sets)
        if (!(Ray<Step>[BitOfSquare[s]] & candidates)) return 0;
    return rayAttacker<Side, Step>(s, typeA, typeB);
}

template <class Side, bool Sets>
AttackResult attackedBy(Square s) {
    constexpr uint8_t own = Side::Own;
    // 1. Pawn squares; a bishop or queen there attacks as well.
    for (int from : {s + Side::PawnSource1, s + Side::PawnSource2}) {
        const PieceCode b = core.Board[from];
        if ((b & (own | OffBoard)) == own) {
            const int type = b & PieceTypeMask;
            if (type == Pawn || type == Bishop || type == Queen) return result(type, from);
        }
    }
    const PieceSets& sets = core.Pieces[core.Ply];
    const uint64_t queens = Sets ? sets.bits[Side::Bucket | Queen] : 0;
    const uint64_t diagonal = Sets ? sets.bits[Side::Bucket | Bishop] | queens : 0;
    const uint64_t straight = Sets ? sets.bits[Side::Bucket | Rook] | queens : 0;
    // 2. Knights.
    if (!Sets || (KnightReach[BitOfSquare[s]] & sets.bits[Side::Bucket | Knight]))
        for (int from : {s - 21, s - 19, s - 8, s - 12, s + 8, s + 12, s + 19, s + 21})
            if ((core.Board[from] & (own | OffBoard | PieceTypeMask)) == (own | Knight)) return result(Knight, from);
    // 3. Diagonals, then 4. lines.
    int t;
    if ((t = rayAttackerIf<Side, Sets, 9>(diagonal, s, Bishop, Queen)) ||
        (t = rayAttackerIf<Side, Sets, 11>(diagonal, s, Bishop, Queen)) ||
        (t = rayAttackerIf<Side, Sets, -9>(diagonal, s, Bishop, Queen)) ||
        (t = rayAttackerIf<Side, Sets, -11>(diagonal, s, Bishop, Queen)) ||
        (t = rayAttackerIf<Side, Sets, 10>(straight, s, Rook, Queen)) ||
        (t = rayAttackerIf<Side, Sets, -10>(straight, s, Rook, Queen)) ||
        (t = rayAttackerIf<Side, Sets, -1>(straight, s, Rook, Queen)) ||
        (t = rayAttackerIf<Side, Sets, 1>(straight, s, Rook, Queen)))
        return result(core.Board[t] & PieceTypeMask, t);
    // 5. The king, by its square variable alone.
    const Square k = Side::king();
    const uint8_t d = k > s ? uint8_t(k - s) : uint8_t(s - k);
    if (d == 1 || d == 9 || d == 10 || d == 11) return result(King, k);
    return 0;
}

template <int Step>
inline void markRay(int s, uint8_t bit) {
    for (int t = s + Step;; t += Step) {
        if (t < 0 || t >= 120) __builtin_unreachable();  // every ray ends on the border
        core.AttackMap[t] |= bit;
        if (core.Board[t] & PieceOrBorder) return;  // a piece of either colour, or the border
    }
}

inline void markDiagonals(int s, uint8_t bit) {
    markRay<-11>(s, bit), markRay<-9>(s, bit), markRay<9>(s, bit), markRay<11>(s, bit);
}
inline void markLines(int s, uint8_t bit) {
    markRay<-10>(s, bit), markRay<-1>(s, bit), markRay<1>(s, bit), markRay<10>(s, bit);
}
inline void markSteps(int s, uint8_t bit, const int (&steps)[8]) {
    for (int d : steps) core.AttackMap[s + d] |= bit;
}

constexpr int KnightSteps[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr int KingSteps[8] = {-11, -10, -9, -1, 1, 9, 10, 11};

}  // namespace

AttackResult isAttackedByWhite(Square s) { return core.AttackWord = attackedBy<WhiteSide, false>(s); }
AttackResult isAttackedByBlack(Square s) { return core.AttackWord = attackedBy<BlackSide, false>(s); }
AttackResult isAttackedByWhiteInSearch(Square s) { return core.AttackWord = attackedBy<WhiteSide, true>(s); }
AttackResult isAttackedByBlackInSearch(Square s) { return core.AttackWord = attackedBy<BlackSide, true>(s); }

void rebuildAttackMap() {
    std::memset(core.AttackMap + 20, 0, 80);  // the playing squares, and border entries nobody reads
    const PieceSets& sets = core.Pieces[core.Ply];
    for (uint64_t pieces = sets.bits[pieceBucket(false, NoPiece)] | sets.bits[pieceBucket(true, NoPiece)]; pieces;
         pieces &= pieces - 1) {
        const int s = SquareOfBit[std::countr_zero(pieces)];
        const PieceCode b = core.Board[s];
        const bool black = b & BlackFlag;
        switch (b & PieceTypeMask) {
            case Pawn:
                if (black) core.AttackMap[s + 9] |= BlackPawnAttack, core.AttackMap[s + 11] |= BlackPawnAttack;
                else core.AttackMap[s - 9] |= WhitePawnAttack, core.AttackMap[s - 11] |= WhitePawnAttack;
                break;
            case Knight: markSteps(s, black ? BlackMinorAttack : WhiteMinorAttack, KnightSteps); break;
            case Bishop: markDiagonals(s, black ? BlackMinorAttack : WhiteMinorAttack); break;
            case Rook: markLines(s, black ? BlackRookAttack : WhiteRookAttack); break;
            case Queen:
                markDiagonals(s, black ? BlackRookAttack : WhiteRookAttack);
                markLines(s, black ? BlackRookAttack : WhiteRookAttack);
                break;
            case King: markSteps(s, black ? BlackKingAttack : WhiteKingAttack, KingSteps); break;
        }
    }
}

}  // namespace korvane
