/*
 * Lists, orders, plays and takes back moves on the shared core state. generateCaptures fills a
 * node's list and closes it with GenerateQuiet or EndOfList; pickMove walks the list, calls
 * generateQuiet on reaching GenerateQuiet, and plays the next move with makeMove one ply higher.
 * The moves are pseudo-legal, so the caller tests the mover's king after a pick and takes the move
 * back with unmakeMove in either case. Piece sets, counts and material are stored per ply, while
 * the board, pawn maps, pawn files and king squares are single copies that unmakeMove must
 * reverse.
 */
#include "engine/movegen.h"

#include <array>
#include <bit>
#include <cstring>

#include "engine/attacks.h"
#include "engine/keys.h"
#include "engine/side.h"

namespace korvane {

// Named rather than anonymous: the exported generators' lambdas hold these types.
namespace generation {

// One file is a step of 1 and one rank a step of 10, so 21 is two ranks and one file. The order of
// the steps is also the order in which moves enter the list.
constexpr int KnightDirections[8] = {-21, -19, -8, -12, 8, 12, 19, 21};
constexpr int BishopDirections[4] = {-11, 9, 11, -9};
constexpr int RookDirections[4] = {-1, -10, 1, 10};
constexpr int KingDirections[8] = {-11, 9, 11, -9, -1, 1, -10, 10};

// Room per list: the last entry is kept for the closing word. Before each piece the
// generators check whether its largest possible batch still fits; only when it may not (a
// set-up position with very many pieces) does that piece go through the checked writer,
// which drops the moves beyond the list instead of overwriting the next ply's list.
constexpr int ListRoom = ListSize - 1;
constexpr int MostCapturesOfOnePiece = 12;  // a pawn's promotions: 3 destinations x 4 pieces
constexpr int MostQuietsOfOnePiece = 27;    // a queen in the middle of an empty board
constexpr int MostKingQuiets = 10;          // eight steps and two castlings

inline Move* moveList() { return core.MoveListArea; }

// A pawn's pawn-map entries: the presence bit on its square, the attack counts in front.
template <Colour C>
inline void togglePawn(int s, int delta) {
    using S = Side<C>;
    uint8_t* map = S::pawnMap();
    // The presence bit is toggled, not set, and shares its map with the counts. Calls must
    // therefore pair up: a -1 takes back one earlier +1 on the same square, or both stay wrong for
    // later positions.
    map[s] ^= S::PawnBit;
    map[s + S::CaptureLeft] += delta;
    map[s + S::CaptureRight] += delta;
}

template <bool Checked>
struct CaptureWriter {
    // A reference to the generator's cursor, so the fast and the checked writer can take turns in
    // one list, each continuing where the other stopped.
    Move*& w;
    Move* const limit;
    void add(int from, int to) {
        if constexpr (Checked)
            if (w >= limit) return;
        *w++ = makeMoveWord(Square(from), uint8_t(to));
    }
    // Queen, rook, bishop, knight: to-byte = destination + 100 + 4 x type.
    void promotions(int from, int to) {
        // A queen (type 5) adds 120 and a knight (type 2) adds 108. One pawn's destinations lie at
        // most 2 apart and the types 4 apart, so its twelve bytes stay distinct once the from
        // square is known. makeMove takes bytes above 122 for promotions.
        for (int type : {Queen, Rook, Bishop, Knight}) add(from, to + 100 + 4 * type);
    }
};

// By square bit: the squares reached from it stepping by each offset of a list (one word per
// offset, up to the border), and all of them together.
template <int N>
struct StepMasks {
    uint64_t each[N][64];
    uint64_t all[64];
};
template <int N>
constexpr StepMasks<N> stepMasks(const int (&dirs)[N], bool slide) {
    StepMasks<N> m{};
    for (int i = 0; i < 64; ++i) {
        const int s = SquareOfBit[i];
        for (int k = 0; k < N; ++k) {
            // The masks ignore the pieces on the board, so a ray runs on through blockers. They
            // can rule a capture out, but finding one still takes the walk over Board.
            for (int t = s + dirs[k]; isPlayingSquare(t); t += dirs[k]) {
                m.each[k][i] |= squareBit(t);
                if (!slide) break;
            }
            m.all[i] |= m.each[k][i];
        }
    }
    return m;
}
inline constexpr StepMasks<4> BishopRays = stepMasks(BishopDirections, true);
inline constexpr StepMasks<4> RookRays = stepMasks(RookDirections, true);
inline constexpr StepMasks<8> KnightSteps = stepMasks(KnightDirections, false);
inline constexpr StepMasks<8> KingSteps = stepMasks(KingDirections, false);

// The enemy's pieces, king included: what the capture stage can take.
template <Colour C>
inline uint64_t enemyPieces() {
    return core.Pieces[core.Ply].bits[Side<Other<C>>::Bucket];
}

// Only rays with an enemy piece on them are walked; the others give no capture.
template <Colour C, class Out>
inline void slideCaptures(Out& out, int s, const int* dirs, const StepMasks<4>& rays) {
    using S = Side<C>;
    const int bit = BitOfSquare[s];
    const uint64_t enemy = enemyPieces<C>();
    if (!(rays.all[bit] & enemy)) return;
    for (int i = 0; i < 4; ++i) {
        if (!(rays.each[i][bit] & enemy)) continue;
        // An enemy on the ray may stand behind one of our own pieces, hence the colour test on the
        // square where the walk stops.
        int t = s + dirs[i];
        while ((core.Board[t] & PieceOrBorder) == 0) t += dirs[i];
        if (core.Board[t] & S::Enemy) out.add(s, t);
    }
}

template <Colour C, class Out>
inline void pieceCaptures(Out& out, int s, int type) {
    using S = Side<C>;
    switch (type) {
        case Pawn: {
            const int ahead = s + S::Forward;
            const bool promoting = S::onSeventhRank(s);
            // The border bit counts as occupied: a set-up pawn on its last rank has the border
            // ahead, and must not promote onto it.
            if (promoting && (core.Board[ahead] & TypeOrBorder) == 0) out.promotions(s, ahead);
            for (int to : {s + S::CaptureLeft, s + S::CaptureRight})
                if (core.Board[to] & S::Enemy) {
                    if (promoting) out.promotions(s, to);
                    else out.add(s, to);
                }
            // En passant: the enemy pawn beside us has just made its double step.
            constexpr uint8_t enemyPawn = S::Enemy | Pawn;
            // With our White pawn on e5 and Black's d7-d5 just played, n is d5, two steps forward
            // from it is d7, which equals LastMoveFrom, and the capture goes to d6. One last move
            // can match only one neighbour, so the loop stops.
            for (int n : {S::IsWhite ? s + 1 : s - 1, S::IsWhite ? s - 1 : s + 1})
                if (n == core.LastMoveTo && (core.Board[n] & ColourAndType) == enemyPawn &&
                    core.LastMoveFrom == n + 2 * S::Forward) {
                    out.add(s, n + S::Forward);
                    break;
                }
            break;
        }
        case Knight:
            if (!(KnightSteps.all[BitOfSquare[s]] & enemyPieces<C>())) break;
            for (int d : KnightDirections)
                if (core.Board[s + d] & S::Enemy) out.add(s, s + d);
            break;
        case Bishop: slideCaptures<C>(out, s, BishopDirections, BishopRays); break;
        case Rook: slideCaptures<C>(out, s, RookDirections, RookRays); break;
        case Queen:
            slideCaptures<C>(out, s, BishopDirections, BishopRays);
            slideCaptures<C>(out, s, RookDirections, RookRays);
            break;
    }
}

// The safety groups of the quiet stage: the ordinary group is written in place, the
// tried-last group collects in `tail` and is appended at the end, which gives the same order
// as inserting each ordinary move in front of the tried-last group.
template <bool Checked>
struct QuietWriter {
    Move*& w;
    Move* const tail;
    Move* const limit;
    // Both groups count, because the tail is later copied behind w: with w at entry 5 and 3 moves
    // in the tail, the next move needs entry 8 to lie below the limit.
    bool room() const { return !Checked || w + core.TailSize < limit; }
    void ordinary(Move m) {
        if (room()) *w++ = m;
    }
    void last(Move m) {
        if (room()) tail[core.TailSize++] = m;
    }
};

template <Colour C, class Out>
inline void addPlainQuiet(Out& out, int from, int to) {
    using S = Side<C>;
    const uint8_t a = core.AttackMap[to];
    const Move m = makeMoveWord(Square(from), Square(to));
    if (!(a & S::OwnAttack) && (a & S::EnemyAttack)) out.last(m);
    else out.ordinary(m);
}

template <Colour C, class Out>
inline void addPieceQuiet(Out& out, int from, int to) {
    using S = Side<C>;
    // At plies 0 and 1 piece moves are not split by safety. Deeper, a square attacked by an enemy
    // pawn puts the move last even when we defend it, whereas addPlainQuiet puts only undefended
    // attacked squares last.
    if (core.Ply <= 1) out.ordinary(makeMoveWord(Square(from), Square(to)));
    else if (core.AttackMap[to] & S::EnemyPawnAttack) out.last(makeMoveWord(Square(from), Square(to)));
    else addPlainQuiet<C>(out, from, to);
}

template <Colour C, class Out>
inline void slideQuiets(Out& out, int s, const int* dirs, int count) {
    // Emptiness is tested by mask, not by comparing with 0, because the byte of an empty square
    // can still hold the dark-square flag.
    for (int i = 0; i < count; ++i)
        for (int t = s + dirs[i]; (core.Board[t] & TypeOrBorder) == 0; t += dirs[i]) addPieceQuiet<C>(out, s, t);
}

template <Colour C, class Out>
inline void pieceQuiets(Out& out, int s, int type) {
    using S = Side<C>;
    switch (type) {
        case Pawn: {
            const int ahead = s + S::Forward;
            // A step from the seventh rank is left out because the capture stage has already
            // listed it as promotions. The double step sits inside this test, so a blocked first
            // square rules out both.
            if ((core.Board[ahead] & TypeOrBorder) == 0 && !S::onSeventhRank(s)) {
                addPlainQuiet<C>(out, s, ahead);
                if (S::onStartRank(s) && (core.Board[ahead + S::Forward] & TypeOrBorder) == 0)
                    addPlainQuiet<C>(out, s, ahead + S::Forward);
            }
            break;
        }
        case Knight:
            for (int d : KnightDirections)
                if ((core.Board[s + d] & TypeOrBorder) == 0) addPieceQuiet<C>(out, s, s + d);
            break;
        case Bishop: slideQuiets<C>(out, s, BishopDirections, 4); break;
        case Rook: slideQuiets<C>(out, s, RookDirections, 4); break;
        case Queen:
            slideQuiets<C>(out, s, BishopDirections, 4);
            slideQuiets<C>(out, s, RookDirections, 4);
            break;
    }
}

template <Colour C, class Out>
inline void kingQuiets(Out& out) {
    using S = Side<C>;
    const int k = S::kingSquare();
    for (int d : KingDirections)
        if ((core.Board[k + d] & TypeOrBorder) == 0) addPlainQuiet<C>(out, k, k + d);

    const int e = S::KingStart;
    // Castling rights live in the board bytes: makeMove sets MovedFlag on the piece it moves, so a
    // king or rook that left and came back no longer equals its start byte. A king in check cannot
    // castle. Below, the squares tested for attack are those it crosses and lands on, f1 and g1
    // for White's short side.
    if (k != e || core.Board[e] != S::KingStartByte || isAttackedBy<Other<C>>(Square(e)) != 0) return;
    if ((core.Board[e + 1] & TypeOrBorder) == 0 && (core.Board[e + 2] & TypeOrBorder) == 0 &&
        core.Board[S::ShortRook] == S::ShortRookByte && isAttackedBy<Other<C>>(Square(e + 1)) == 0 &&
        isAttackedBy<Other<C>>(Square(e + 2)) == 0)
        addPlainQuiet<C>(out, e, e + 2);
    // The b-file square must be empty but may be attacked.
    if ((core.Board[e - 1] & TypeOrBorder) == 0 && (core.Board[e - 2] & TypeOrBorder) == 0 &&
        (core.Board[e - 3] & TypeOrBorder) == 0 && core.Board[S::LongRook] == S::LongRookByte &&
        isAttackedBy<Other<C>>(Square(e - 1)) == 0 && isAttackedBy<Other<C>>(Square(e - 2)) == 0)
        addPlainQuiet<C>(out, e, e - 2);
}

// Scan order: White from h1 down, Black from a8 up; `visit` gets each own piece but the king.
template <Colour C, class Visit>
inline void forEachPiece(Visit&& visit) {
    using S = Side<C>;
    const PieceSets& sets = core.Pieces[core.Ply];
    // bits[Bucket] holds the whole colour, bits[Bucket | type] one type. Squares come from these
    // sets and types from Board, so the two must agree.
    uint64_t pieces = sets.bits[S::Bucket] & ~sets.bits[S::Bucket | King];
    while (pieces) {
        int bit;
        if constexpr (S::IsWhite) {
            bit = 63 - std::countl_zero(pieces);
            pieces &= ~(1ull << bit);
        } else {
            bit = std::countr_zero(pieces);
            pieces &= pieces - 1;
        }
        const int s = SquareOfBit[bit];
        visit(s, core.Board[s] & PieceTypeMask);
    }
}

// One found-move swap of the ordering pass: the first entry equal to m from `front` on. No
// list holds the word 0 (an empty killer or line slot), so that needs no search.
inline void bringForward(Move* end, Move m, Move*& f) {
    if (m == 0) return;
    // Starting at f means a move already brought forward is not found again, so a killer that
    // repeats the table move changes nothing. The displaced entry takes the found move's place:
    // with f at A in A B C D, bringing C gives C B A D and leaves f at B.
    for (Move* i = f; i < end; ++i)
        if (*i == m) {
            *i = *f;
            *f++ = m;
            return;
        }
}

}  // namespace generation

using namespace generation;

namespace {

constexpr auto AllPositive = [] {
    std::array<int16_t, MaxPly> depth{};
    depth.fill(1);
    return depth;
}();
constexpr Move NoKillers[MaxPly][2] = {};
constexpr Move NoLine[MaxPly + 1] = {};
uint8_t noTableMove() { return 0xFF; }

}  // namespace

// Both constant-initialized, so the search's installation at start-up always comes after.
extern constexpr OrderingHints NoOrderingHints = {AllPositive.data(), NoKillers, NoKillers, NoLine, noTableMove};
constinit OrderingHints orderingHints = NoOrderingHints;

void orderFront(int first, int end, const Move killers[2]) {
    Move* const list = moveList();
    Move* f = list + first;
    Move* const stop = list + end;
    // The table gives only a destination byte, so several moves can match, and each is moved up.
    // These stay ahead of the killers and the PV move, because later passes start behind them.
    const uint8_t h = orderingHints.tableMoveDestination();
    if (h != 0xFF)
        for (Move* i = f; i < stop; ++i)
            if (moveToByte(*i) == h) {
                const Move m = *i;
                *i = *f;
                *f++ = m;
            }
    bringForward(stop, killers[0], f);
    bringForward(stop, killers[1], f);
    bringForward(stop, orderingHints.PvLine[core.Ply], f);
}

template <Colour C>
void generateCaptures() {
    using S = Side<C>;
    Move* const list = moveList();
    Move* w = list + core.ListBase;
    core.PickCursor[core.Ply] = 0;
    // The null move goes in ahead of `first`, so ordering cannot shift it from the head of the
    // list. The request is used up by one generation.
    if (core.NullMoveSlot == NullMoveAsked) {
        *w++ = NullMove;
        core.NullMoveSlot = NullMovePlaced;
    }
    Move* const first = w;
    CaptureWriter<false> fast{w, nullptr};
    CaptureWriter<true> checked{w, list + core.ListBase + ListRoom};

    const int k = S::kingSquare();
    if (KingSteps.all[BitOfSquare[k]] & enemyPieces<C>())
        for (int d : KingDirections)
            if (core.Board[k + d] & S::Enemy) fast.add(k, k + d);

    forEachPiece<C>([&](int s, int type) {
        if (w + MostCapturesOfOnePiece <= checked.limit) pieceCaptures<C>(fast, s, type);
        else [[unlikely]] pieceCaptures<C>(checked, s, type);
    });

    // With three captures and no null move, the captures take entries 0 to 2 of this list and the
    // closing word entry 3. generateQuiet later starts at that same entry and overwrites the word.
    const int closing = int(w - list);
    core.QuietStart[core.Ply] = uint16_t(closing);
    *w = orderingHints.Depth[core.Ply] > 0 ? GenerateQuiet : EndOfList;
    orderFront(int(first - list), closing, orderingHints.CaptureKillers[core.Ply]);
    core.NullMoveSlot = NullMoveNotAsked;
}

template <Colour C>
void generateQuiet() {
    // Make and unmake do not maintain AttackMap, so it must be rebuilt before the writers sort
    // moves by it. This runs in the middle of picking, when the captures have been taken back and
    // the board is the node's again.
    rebuildAttackMap();
    core.TailSize = 0;
    Move* const list = moveList();
    const int start = core.QuietStart[core.Ply];
    Move* w = list + start;
    Move tail[ListSize];  // written before it is read: no need to clear it
    QuietWriter<false> fast{w, tail, nullptr};
    QuietWriter<true> checked{w, tail, list + core.ListBase + ListRoom};
    auto fits = [&](int most) { return w + core.TailSize + most <= checked.limit; };

    forEachPiece<C>([&](int s, int type) {
        if (fits(MostQuietsOfOnePiece)) pieceQuiets<C>(fast, s, type);
        else [[unlikely]] pieceQuiets<C>(checked, s, type);
    });
    if (fits(MostKingQuiets)) kingQuiets<C>(fast);
    else [[unlikely]] kingQuiets<C>(checked);

    std::memcpy(w, tail, core.TailSize * sizeof(Move));
    Move* const closing = w + core.TailSize;
    *closing = EndOfList;
    orderFront(start, int(closing - list), orderingHints.QuietKillers[core.Ply]);
}

template <Colour C>
bool pickMove() {
    const int p = core.Ply;
    for (;;) {
        const Move m = core.MoveListArea[core.ListBase + core.PickCursor[p]++];
        if (m == GenerateQuiet) {
            // Step back onto the closing word: generateQuiet writes from that very entry, so the
            // next read gives the first quiet move, or EndOfList when there is none.
            --core.PickCursor[p];
            generateQuiet<C>();
            continue;
        }
        // No move was played, so a false result must not be followed by an unmake. The cursor is
        // now past the end, and a further call at this node would read stale entries.
        if (m == EndOfList) return false;
        // Ply goes up before makeMove, which records under the new ply and copies the totals from
        // the one below. Raising ListBase gives the child its own list and keeps this one intact
        // for later picks.
        ++core.Ply;
        core.SideToMove = Side<C>::SideAfterMove;
        core.ListBase += ListSize;
        if (core.Ply > core.MaxPlyReached) ++core.MaxPlyReached;
        makeMove<C>(m);
        return true;
    }
}

// Expects Ply to be raised already. The caller also sets SideToMove for a White move, while for a
// Black one it is written here.
template <Colour C>
void makeMove(Move m) {
    using S = Side<C>;
    using O = Side<Other<C>>;
    Core& c = core;
    const int p = c.Ply;
    const int f = moveFrom(m);
    const uint8_t r = moveToByte(m);

    c.MoveFrom[p] = uint8_t(f);
    c.LastMoveFrom = uint8_t(f);
    c.LastMoveRawTo = r;
    int d = r;
    if (r > 122) {
        const DecodedTo decoded = decodeToByte(Square(f), r, C);
        d = decoded.destination;
        c.PromotionPiece = decoded.promotion;
    }
    c.MoveTo[p] = uint8_t(d);
    c.LastMoveTo = uint8_t(d);
    c.EnPassantFlag = 0;
    if constexpr (!S::IsWhite) c.SideToMove = WhiteToMove;

    // The full byte is saved, flags included, so that unmakeMove can restore a piece that had not
    // moved before.
    c.MovedPiece[p] = c.Board[f];
    const PieceCode moving = c.Board[f] & (S::Own | PieceTypeMask);
    c.Board[f] = 0;
    c.CapturedPiece[p] = c.Board[d];
    c.Board[d] = moving | MovedFlag;

    c.WhitePieceCount[p] = c.WhitePieceCount[p - 1];
    c.BlackPieceCount[p] = c.BlackPieceCount[p - 1];
    c.WhitePawnCount[p] = c.WhitePawnCount[p - 1];
    c.BlackPawnCount[p] = c.BlackPawnCount[p - 1];
    c.WhiteMaterial[p] = c.WhiteMaterial[p - 1];
    c.BlackMaterial[p] = c.BlackMaterial[p - 1];
    c.SavedKeyLow[p] = c.PositionKey.low;
    c.SavedKeyHigh[p] = c.PositionKey.high;
    PieceSets& sets = c.Pieces[p];
    sets = c.Pieces[p - 1];

    // A null move has NullSquare at both ends. It leaves only after the copies, so the new ply
    // holds valid totals and the key stays unchanged.
    if (d == NullSquare) return;

    const uint64_t fromBit = squareBit(f), toBit = squareBit(d);
    const int type = moving & PieceTypeMask;
    sets.bits[S::Bucket | type] ^= fromBit | toBit;  // a promotion moves the new piece below
    sets.bits[S::Bucket] ^= fromBit | toBit;
    sets.key ^= PlacementKeys[S::Bucket | type][f] ^ PlacementKeys[S::Bucket | type][d];
    const int captured = c.CapturedPiece[p] & PieceTypeMask;
    if (captured) {
        sets.bits[O::Bucket | captured] &= ~toBit;
        sets.bits[O::Bucket] &= ~toBit;
        sets.key ^= PlacementKeys[O::Bucket | captured][d];
        --O::pieceCount()[p];
        if (captured == Pawn) {
            --O::pawnCount()[p];
            togglePawn<Other<C>>(d, -1);
            --O::pawnsOnFile()[fileOf(Square(d))];
        }
        O::material()[p] -= PieceValue[captured];
    }

    if (type == Pawn) {
        togglePawn<C>(f, -1);
        // The pawn was put on d above, so it comes out of the sets and the key as the new piece
        // goes in. togglePawn is not called for d, since the new piece gives no pawn attacks;
        // unmakeMove relies on this.
        if (S::isPromotionSquare(d)) {
            c.Board[d] = c.PromotionPiece | S::Own;
            sets.bits[S::Bucket | Pawn] &= ~toBit;
            sets.bits[S::Bucket | c.PromotionPiece] |= toBit;
            sets.key ^= PlacementKeys[S::Bucket | Pawn][d] ^ PlacementKeys[S::Bucket | c.PromotionPiece][d];
            --S::pawnCount()[p];
            --S::pawnsOnFile()[fileOf(Square(f))];
            S::material()[p] += PieceValue[c.PromotionPiece] - PieceValue[Pawn];
        } else {
            togglePawn<C>(d, +1);
            // Straight pushes give 10 or 20 here, diagonal steps 9 or 11. A diagonal step onto an
            // empty square is therefore en passant, and only diagonal steps change the pawn's
            // file.
            const int diagonal = S::IsWhite ? f - d : d - f;
            if (captured || diagonal == 9 || diagonal == 11) {
                if (!captured) {
                    // En passant: the enemy pawn stands behind the destination.
                    const int victim = d - S::Forward;
                    c.Board[victim] &= DarkSquareFlag;
                    sets.bits[O::Bucket | Pawn] &= ~squareBit(victim);
                    sets.bits[O::Bucket] &= ~squareBit(victim);
                    sets.key ^= PlacementKeys[O::Bucket | Pawn][victim];
                    c.EnPassantFlag = uint8_t(d);
                    --O::pieceCount()[p];
                    --O::pawnCount()[p];
                    O::material()[p] -= PieceValue[Pawn];
                    togglePawn<Other<C>>(victim, -1);
                    --O::pawnsOnFile()[fileOf(Square(d))];
                }
                ++S::pawnsOnFile()[fileOf(Square(d))];
                --S::pawnsOnFile()[fileOf(Square(f))];
            }
        }
    } else if (type == King) {
        S::kingSquare() = Square(d);
        S::kingFile() = fileOf(Square(d));
        // Two files from the start square means castling; unmakeMove makes the same test. Two
        // pieces move, so the key takes four XORs here: for White's short side, king off e1 and
        // onto g1, rook off h1 and onto f1. The return skips updateKeyForMove, which would apply
        // the king's move again.
        if (f == S::KingStart && (d == f + 2 || d == f - 2)) {
            const bool kingSide = d == f + 2;
            const int rookFrom = kingSide ? S::ShortRook : S::LongRook;
            const int rookTo = kingSide ? f + 1 : f - 1;
            c.Board[rookFrom] = 0;
            c.Board[rookTo] = S::Own | Rook;  // the king carries the moved flag
            const uint64_t rookBits = squareBit(rookFrom) | squareBit(rookTo);
            sets.bits[S::Bucket | Rook] ^= rookBits;
            sets.bits[S::Bucket] ^= rookBits;
            sets.key ^= PlacementKeys[S::Bucket | Rook][rookFrom] ^ PlacementKeys[S::Bucket | Rook][rookTo];
            xorPieceKey(Square(f), S::Index, King);
            xorPieceKey(Square(d), S::Index, King);
            xorPieceKey(Square(rookFrom), S::Index, Rook);
            xorPieceKey(Square(rookTo), S::Index, Rook);
            S::castled() = uint8_t(d);
            return;
        }
    }
    updateKeyForMove<C>();
}

// Lowering Ply brings back the earlier sets, counts and material. LastMoveFrom and LastMoveTo are
// not restored, so a node must generate its captures, en passant among them, before it plays its
// first move.
template <Colour C>
void unmakeMove() {
    using S = Side<C>;
    using O = Side<Other<C>>;
    Core& c = core;
    const int p = c.Ply;
    const int f = c.MoveFrom[p];
    const int d = c.MoveTo[p];

    c.ListBase -= ListSize;
    c.SideToMove = S::IsWhite ? WhiteToMove : BlackToMove;
    c.Ply = uint8_t(p - 1);
    c.PositionKey = {c.SavedKeyLow[p], c.SavedKeyHigh[p]};

    const PieceCode captured = c.CapturedPiece[p];
    // d is written before f: for a null move both are NullSquare, and the second write puts back
    // the byte that stood there.
    c.Board[d] = captured;
    if ((captured & PieceTypeMask) == Pawn) {
        togglePawn<Other<C>>(d, +1);
        ++O::pawnsOnFile()[fileOf(Square(d))];
    }
    const PieceCode moved = c.MovedPiece[p];
    c.Board[f] = moved;
    if (f == NullSquare) return;

    const int type = moved & PieceTypeMask;
    if (type == Pawn) {
        togglePawn<C>(f, +1);
        if (S::isPromotionSquare(d)) {
            ++S::pawnsOnFile()[fileOf(Square(f))];
            return;
        }
        togglePawn<C>(d, -1);
        const int diagonal = S::IsWhite ? f - d : d - f;
        const bool capture = captured & PieceTypeMask;
        if (capture || diagonal == 9 || diagonal == 11) {
            if (!capture) {
                // The pawn taken en passant had just made its double step.
                const int victim = d - S::Forward;
                // CapturedPiece holds the empty square d, not this pawn, so its byte has to be
                // built anew.
                c.Board[victim] = O::Own | MovedFlag | Pawn | (EmptyBoard[victim] & DarkSquareFlag);
                togglePawn<Other<C>>(victim, +1);
                ++O::pawnsOnFile()[fileOf(Square(d))];
            }
            ++S::pawnsOnFile()[fileOf(Square(f))];
            --S::pawnsOnFile()[fileOf(Square(d))];
        }
    } else if (type == King) {
        S::kingSquare() = Square(f);
        S::kingFile() = fileOf(Square(f));
        if (f == S::KingStart && (d == f + 2 || d == f - 2)) {
            const bool kingSide = d == f + 2;
            const int rookTo = kingSide ? f + 1 : f - 1;
            // makeMove saves no rook byte. Castling is generated only when the rook equals its
            // start byte, so that constant can be put back.
            c.Board[rookTo] = EmptyBoard[rookTo];
            c.Board[kingSide ? S::ShortRook : S::LongRook] = kingSide ? S::ShortRookByte : S::LongRookByte;
            S::castled() = 0;
        }
    }
}

template void generateCaptures<Colour::White>();
template void generateCaptures<Colour::Black>();
template void generateQuiet<Colour::White>();
template void generateQuiet<Colour::Black>();
template bool pickMove<Colour::White>();
template bool pickMove<Colour::Black>();
template void makeMove<Colour::White>(Move);
template void makeMove<Colour::Black>(Move);
template void unmakeMove<Colour::White>();
template void unmakeMove<Colour::Black>();

}  // namespace korvane
