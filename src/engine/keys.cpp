#include "engine/keys.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/side.h"

namespace korvane {

void generateRandomTable() {
    uint32_t x = RandomSeed;
    for (uint32_t& entry : core.RandomTable) {
        x = (x * x) % RandomModulus;  // the square wraps at 32 bits before the division
        entry = x;
    }
}

void fillRandomTable(const uint8_t* bytes, int count) {
    std::memset(core.RandomTable, 0, sizeof core.RandomTable);
    if (count > RandomFileBytes) count = RandomFileBytes;
    for (int i = 0; i < RandomTableSize; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) {
            const int at = 4 * i + b;
            if (at < count) v |= uint32_t(bytes[at]) << (8 * b);
        }
        core.RandomTable[i] = v;
    }
}

bool loadRandomTable(const char* path) {
    bool opened = false;
    // Only a regular file: a FIFO would block in the open, a folder or a device would give
    // a table of zeros, and every position the same key.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        generateRandomTable();
    } else if (FILE* file = std::fopen(path, "rb")) {
        static uint8_t bytes[RandomFileBytes];
        const size_t count = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
        fillRandomTable(bytes, int(count));
        opened = true;
    } else {
        generateRandomTable();
    }
    computePositionKey();
    return opened;
}

void computePositionKey() {
    core.PositionKey = {};
    for (int s = H1; s >= A8; --s) {
        const PieceCode piece = core.Board[s];
        if (piece & ColourAndType) xorPieceKey(Square(s), (piece & BlackFlag) ? 1 : 0, piece & PieceTypeMask);
    }
}

void xorMoveKey(int colour, Square from, Square to, int movedType, int placedType, PieceCode captured, bool enPassant) {
    xorPieceKey(from, colour, movedType);
    xorPieceKey(to, colour, placedType);
    if (enPassant) xorPieceKey(Square(colour == 0 ? to + 10 : to - 10), 1 - colour, Pawn);
    else if (captured & PieceTypeMask) xorPieceKey(to, 1 - colour, captured & PieceTypeMask);
}

template <Colour C>
void updateKeyForMove() {
    const int p = core.Ply;
    const Square to = core.MoveTo[p];
    // Taken from the move record, not the Board, so game moves can update before the Board.
    const int moved = core.MovedPiece[p] & PieceTypeMask;
    const bool promotion = moved == Pawn && (to <= H8 || to >= A1);
    const int placed = promotion ? core.PromotionPiece & PieceTypeMask : moved;
    xorMoveKey(Side<C>::Index, core.MoveFrom[p], to, moved, placed, core.CapturedPiece[p], core.EnPassantFlag != 0);
}

template void updateKeyForMove<Colour::White>();
template void updateKeyForMove<Colour::Black>();

}  // namespace korvane
