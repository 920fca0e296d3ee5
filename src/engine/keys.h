// Position keys: a random pair per (square, colour, piece type), XOR-ed over the placement.
#pragma once

#include "engine/core.h"

namespace korvane {

constexpr uint32_t RandomSeed = 9;
constexpr uint32_t RandomModulus = 3926389;
constexpr int RandomFileBytes = RandomTableSize * 4;

void generateRandomTable();

// Fills RandomTable from the file's first 12,672 bytes (little-endian numbers; a short file
// fills the leading entries, the rest are 0). Returns false, after filling the table from
// the generator, when the file cannot be opened. Then computes the key.
bool loadRandomTable(const char* path = "zufzahl.txt");

// Fills RandomTable from bytes already read (the same layout as the file).
void fillRandomTable(const uint8_t* bytes, int count);

void computePositionKey();

// colour: 0 White, 1 Black.
inline void xorPieceKey(Square s, int colour, int type) {
    const uint32_t* pair = &core.RandomTable[32 * s + 16 * colour + type];
    core.PositionKey.low ^= pair[0];
    core.PositionKey.high ^= pair[8];
}

// The key change of one move for the mover's colour (0 White, 1 Black): its piece of
// `movedType` leaves `from`, a piece of `placedType` (the mover, or the new piece of a
// promotion) arrives on `to`, and the captured piece leaves: the pawn behind `to` for an
// en-passant capture, otherwise whatever `captured` held on `to`.
void xorMoveKey(int colour, Square from, Square to, int movedType, int placedType, PieceCode captured, bool enPassant);

// The change of the move recorded at the current Ply (MoveFrom, MovedPiece, MoveTo,
// CapturedPiece, EnPassantFlag; PromotionPiece for a pawn reaching the last rank).
template <Colour C>
void updateKeyForMove();

}  // namespace korvane
