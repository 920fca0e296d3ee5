/*
 * Holds the engine's one position and rebuilds what is derived from its Board. The Board bytes are
 * the source: recomputePositionState scans them into counts, material, pawn maps and king squares,
 * and computePieceSets turns them into bitboards and a placement key. Results go to entry 0 of the
 * per-ply arrays, so the Board must be written first, as setStartPosition does before it refreshes
 * the position key.
 */
#include "engine/core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/keys.h"

namespace korvane {

Core core;

// A promotion byte is 100 + the square straight ahead + 4 * type + the sideways step (-1, 0 or 1).
// White e7 (35) taking on f8 as a queen is 100 + 25 + 20 + 1 = 146: v is 21, 21 & 3 is 1, giving
// square 26 and type 5.
DecodedTo decodeToByte(Square from, uint8_t toByte, Colour mover) {
    if (toByte <= 122) return {toByte, 0};
    const int ahead = mover == Colour::White ? from - 10 : from + 10;
    const uint8_t v = uint8_t(toByte - 100 - ahead);
    switch (v & 3) {
        case 0: return {Square(ahead), uint8_t(v / 4)};
        case 1: return {Square(ahead + 1), uint8_t((v - 1) / 4)};
        // Step -1 leaves remainder 3: a knight gives v = 7, and (7 + 1) / 4 = 2.
        default: return {Square(ahead - 1), uint8_t((v + 1) / 4)};
    }
}

void recomputePositionState() {
    Core& c = core;
    c.WhitePieceCount[0] = c.BlackPieceCount[0] = 0;
    c.WhitePawnCount[0] = c.BlackPawnCount[0] = 0;
    c.WhiteMaterial[0] = c.BlackMaterial[0] = 0;
    // Entries 20 to 99 are enough: the outermost pawn attacks are a7 - 11 = 20 and h2 + 11 = 99.
    std::memset(c.WhitePawnMap + 20, 0, 80);
    std::memset(c.BlackPawnMap + 20, 0, 80);
    c.WhiteKingFile = c.BlackKingFile = 0;
    // A set-up position may lack a king: the generators still step from the king square, so
    // a missing king stands on its start square (never a border square or a stale one).
    c.WhiteKingSquare = E1;
    c.BlackKingSquare = E8;
    std::memset(c.WhitePawnsOnFile + 1, 0, 8);
    std::memset(c.BlackPawnsOnFile + 1, 0, 8);

    // One colour's tables, so the scan below serves both.
    struct Tables {
        uint16_t &pieces, &pawns, &material;
        uint8_t* pawnMap;
        uint8_t presence;
        int attackA, attackB;
        uint8_t* pawnsOnFile;
        Square& kingSquare;
        uint8_t& kingFile;
    };
    Tables white{c.WhitePieceCount[0], c.WhitePawnCount[0], c.WhiteMaterial[0], c.WhitePawnMap, WhitePawnHere, -9, -11,
                 c.WhitePawnsOnFile,   c.WhiteKingSquare,   c.WhiteKingFile};
    Tables black{c.BlackPieceCount[0], c.BlackPawnCount[0], c.BlackMaterial[0], c.BlackPawnMap, BlackPawnHere, 9, 11,
                 c.BlackPawnsOnFile,   c.BlackKingSquare,   c.BlackKingFile};

    for (int s = A8; s <= H1; ++s) {
        const PieceCode piece = c.Board[s];
        // Border bytes hold only OffBoard, which this mask leaves out, so they are skipped like
        // empty squares.
        if ((piece & ColourAndType) == 0) continue;
        Tables& t = (piece & BlackFlag) ? black : white;
        const int type = piece & PieceTypeMask;
        const uint8_t file = SquareNameTable[s][0];
        ++t.pieces;
        switch (type) {
            case Pawn:
                ++t.pawns;
                // The map was cleared and each square is visited once, so the XOR sets the bit; at
                // most two attackers are counted below it.
                t.pawnMap[s] ^= t.presence;
                ++t.pawnMap[s + t.attackA];
                ++t.pawnMap[s + t.attackB];
                ++t.pawnsOnFile[file];
                t.material += PieceValue[Pawn];
                break;
            // A king counts as a piece but adds no material.
            case King:
                t.kingSquare = Square(s);
                t.kingFile = file;
                break;
            default: t.material += PieceValue[type];
        }
    }
    computePieceSets(c.Pieces[0]);
}

void computePieceSets(PieceSets& out) {
    out = {};
    for (int s = A8; s <= H1; ++s) {
        const PieceCode b = core.Board[s];
        if (!(b & (WhiteFlag | BlackFlag))) continue;
        const bool black = b & BlackFlag;
        const int bucket = pieceBucket(black, b & PieceTypeMask);
        out.bits[bucket] |= squareBit(s);
        out.bits[pieceBucket(black, NoPiece)] |= squareBit(s);
        // XOR makes the key independent of the scan order.
        out.key ^= PlacementKeys[bucket][s];
    }
}

void incrementalMismatch(const char* what) {
    std::fprintf(stderr, "incremental state differs from the position: %s\n", what);
    std::abort();
}

void setStartPosition() {
    std::memcpy(core.Board, StartBoard.data(), 120);
    // StartBoard ends at 119; entry 121 is NullSquare, which must read as empty.
    core.Board[120] = core.Board[121] = 0;
    core.SideToMove = WhiteToMove;
    core.Ply = 0;
    core.ListBase = 0;
    core.WhiteCastled = core.BlackCastled = 0;
    core.LastMoveFrom = core.LastMoveTo = 0;
    recomputePositionState();
    computePositionKey();
}

}  // namespace korvane
