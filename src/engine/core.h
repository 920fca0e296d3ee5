// The engine core's position model: the 10 x 12 mailbox, the derived position state, the
// per-ply arrays through which moves are taken back, and the move lists. All of it is one
// global instance (`core`): the game position is simply this position at Ply 0.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace korvane {

using Square = uint8_t;
using PieceCode = uint8_t;
using Move = uint16_t;
using Score = uint16_t;
using AttackResult = uint16_t;

// Piece types (PieceCode bits 0-2).
enum PieceType : uint8_t { NoPiece = 0, Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };

constexpr uint8_t PieceTypeMask = 0x07;
constexpr uint8_t OffBoard = 0x08;
constexpr uint8_t WhiteFlag = 0x10;
constexpr uint8_t MovedFlag = 0x20;
constexpr uint8_t DarkSquareFlag = 0x40;
constexpr uint8_t BlackFlag = 0x80;

// Masks of a Board byte.
constexpr uint8_t ColourAndType = BlackFlag | WhiteFlag | PieceTypeMask;  // the piece without its marks
constexpr uint8_t PieceOrBorder = ColourAndType | OffBoard;               // 0 on an empty playing square
constexpr uint8_t TypeOrBorder = PieceTypeMask | OffBoard;                // the same by the type bits
constexpr uint8_t WhiteOrBorder = WhiteFlag | OffBoard;                   // a white piece or the border
constexpr uint8_t BlackOrBorder = BlackFlag | OffBoard;                   // a black piece or the border

// AttackMap bits: which of a colour's pieces attack a square (a queen marks the rook bit).
constexpr uint8_t WhitePawnAttack = 0x01, WhiteMinorAttack = 0x02, WhiteRookAttack = 0x04, WhiteKingAttack = 0x08;
constexpr uint8_t BlackPawnAttack = 0x10, BlackMinorAttack = 0x20, BlackRookAttack = 0x40, BlackKingAttack = 0x80;
constexpr uint8_t AttackedByWhite = WhitePawnAttack | WhiteMinorAttack | WhiteRookAttack | WhiteKingAttack;
constexpr uint8_t AttackedByBlack = BlackPawnAttack | BlackMinorAttack | BlackRookAttack | BlackKingAttack;

// Pawn map bits: a pawn of the map's colour stands here; the bits below count its attackers.
constexpr uint8_t WhitePawnHere = 0x10;
constexpr uint8_t BlackPawnHere = 0x80;
constexpr uint8_t PawnAttackerCount = 0x03;

// SideToMove values.
constexpr uint8_t WhiteToMove = 0x00;
constexpr uint8_t BlackToMove = 0x80;

// Toggles a 0 / 0x80 flag the way the program does: an 8-bit addition of 0x80, carry dropped.
constexpr uint8_t toggledFlag(uint8_t flag) { return uint8_t(flag + 0x80); }

constexpr Square NullSquare = 121;

// The playing squares by name, rank 8 first as the Board stores them.
// clang-format off
constexpr Square A8 = 21, B8 = 22, C8 = 23, D8 = 24, E8 = 25, F8 = 26, G8 = 27, H8 = 28;
constexpr Square A7 = 31, B7 = 32, C7 = 33, D7 = 34, E7 = 35, F7 = 36, G7 = 37, H7 = 38;
constexpr Square A6 = 41, B6 = 42, C6 = 43, D6 = 44, E6 = 45, F6 = 46, G6 = 47, H6 = 48;
constexpr Square A5 = 51, B5 = 52, C5 = 53, D5 = 54, E5 = 55, F5 = 56, G5 = 57, H5 = 58;
constexpr Square A4 = 61, B4 = 62, C4 = 63, D4 = 64, E4 = 65, F4 = 66, G4 = 67, H4 = 68;
constexpr Square A3 = 71, B3 = 72, C3 = 73, D3 = 74, E3 = 75, F3 = 76, G3 = 77, H3 = 78;
constexpr Square A2 = 81, B2 = 82, C2 = 83, D2 = 84, E2 = 85, F2 = 86, G2 = 87, H2 = 88;
constexpr Square A1 = 91, B1 = 92, C1 = 93, D1 = 94, E1 = 95, F1 = 96, G1 = 97, H1 = 98;
// clang-format on
// Board bytes a8..h1 in a row, border columns between the ranks included.
constexpr int PlayingSpan = H1 - A8 + 1;

constexpr Move EndOfList = 0xFFFF;
constexpr Move GenerateQuiet = 0xFFFE;
constexpr Move NullMove = 0x7979;

// NullMoveSlot: the search asks for the null move at the head of the next capture list; the
// capture stage marks it placed while it orders the moves behind it, then clears the slot.
constexpr uint8_t NullMoveNotAsked = 0x00;
constexpr uint8_t NullMoveAsked = 0xFF;
constexpr uint8_t NullMovePlaced = 0xFE;

constexpr int MaxPly = 32;
constexpr int ListSize = 219;
constexpr int RandomTableSize = 3168;

enum class Colour : uint8_t { White, Black };

constexpr Move makeMoveWord(Square from, uint8_t toByte) { return Move(from | (toByte << 8)); }
constexpr Square moveFrom(Move m) { return Square(m & 0xFF); }
constexpr uint8_t moveToByte(Move m) { return uint8_t(m >> 8); }

struct KeyPair {
    uint32_t low = 0;
    uint32_t high = 0;
    bool operator==(const KeyPair&) const = default;
};

// The pieces of a position by colour and type, one bit per playing square, a8 the lowest
// and h1 the highest. Bucket (colour 0 White, 8 Black) | type; buckets 0 and 8 hold all the
// pieces of that colour. No piece has type 7, so bucket 15 would stay empty: its place holds
// a key of the placement for the evaluation's caches, which PositionKey, with its 22-bit
// numbers, cannot serve. The sets stay 128 bytes, copied at every move.
struct PieceSets {
    uint64_t bits[15];
    uint64_t key;  // the XOR of PlacementKeys[bucket][square] over the pieces
    bool operator==(const PieceSets&) const = default;
};
static_assert(sizeof(PieceSets) == 128);
constexpr int pieceBucket(bool black, int type) { return (black ? 8 : 0) | type; }

// 64-bit numbers by bucket (colour | type) and Board square (rows of 128 for a cheap index;
// only playing squares are used), fixed at compile time (a SplitMix64 sequence), so no random
// file changes them.
inline constexpr auto PlacementKeys = [] {
    std::array<std::array<uint64_t, 128>, 16> keys{};
    uint64_t x = 0x4B6F7276616E65ull;
    for (auto& bucket : keys)
        for (uint64_t& k : bucket) {
            uint64_t z = (x += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            k = z ^ (z >> 31);
        }
    return keys;
}();

struct Core {
    PieceCode Board[122];
    uint8_t SideToMove;
    uint8_t Ply;

    Square WhiteKingSquare, BlackKingSquare;
    uint8_t WhiteKingFile, BlackKingFile;
    uint8_t WhitePawnMap[120];
    uint8_t BlackPawnMap[120];
    uint8_t WhitePawnsOnFile[10];
    uint8_t BlackPawnsOnFile[10];
    uint8_t WhiteCastled, BlackCastled;
    Square LastMoveFrom, LastMoveTo;
    uint8_t LastMoveRawTo;
    uint8_t PromotionPiece;
    uint8_t EnPassantFlag;
    uint8_t MaxPlyReached;

    KeyPair PositionKey;
    uint32_t RandomTable[RandomTableSize];

    uint8_t AttackMap[120];
    AttackResult AttackWord;  // the last point test's result, left for callers that read it

    // Per-ply arrays (entry p: the move that led to ply p, or the position at ply p).
    uint16_t WhitePieceCount[MaxPly], BlackPieceCount[MaxPly];
    uint16_t WhitePawnCount[MaxPly], BlackPawnCount[MaxPly];
    uint16_t WhiteMaterial[MaxPly + 1], BlackMaterial[MaxPly + 1];
    uint8_t MoveFrom[MaxPly], MoveTo[MaxPly];
    uint8_t MovedPiece[MaxPly], CapturedPiece[MaxPly];
    uint32_t SavedKeyLow[MaxPly], SavedKeyHigh[MaxPly];
    uint16_t PickCursor[MaxPly];
    uint16_t QuietStart[MaxPly];

    // Entry p: the pieces at ply p. makeMove copies the parent's sets and applies the move.
    alignas(64) PieceSets Pieces[MaxPly];

    Move MoveListArea[MaxPly * ListSize];
    uint16_t ListBase;
    uint16_t TailSize;
    uint8_t NullMoveSlot;
};

extern Core core;

constexpr uint8_t fileOf(Square s) { return uint8_t(s % 10); }
constexpr uint8_t rankOf(Square s) { return uint8_t(10 - s / 10); }
constexpr Square squareAt(int file, int rank) { return Square((10 - rank) * 10 + file); }
constexpr bool isPlayingSquare(int s) { return s >= A8 && s <= H1 && s % 10 >= 1 && s % 10 <= 8; }
// DarkSquareFlag on dark squares (a1, c1, ..., b8), 0 on light ones.
constexpr uint8_t squareColour(Square s) { return (fileOf(s) + rankOf(s)) % 2 == 0 ? DarkSquareFlag : 0; }
// The square on the same file, rank r going to rank 9 - r.
constexpr Square mirrorSquare(Square s) { return Square((11 - s / 10) * 10 + s % 10); }

// The bit of a playing square in a PieceSets word (0 on the border).
constexpr int bitOfSquare(int s) { return (s / 10 - 2) * 8 + s % 10 - 1; }
inline constexpr std::array<uint8_t, 120> BitOfSquare = [] {
    std::array<uint8_t, 120> t{};
    for (int s = 0; s < 120; ++s)
        if (isPlayingSquare(s)) t[s] = uint8_t(bitOfSquare(s));
    return t;
}();
inline constexpr std::array<Square, 64> SquareOfBit = [] {
    std::array<Square, 64> t{};
    for (int i = 0; i < 64; ++i) t[i] = Square((i >> 3) * 10 + (i & 7) + 21);
    return t;
}();
constexpr uint64_t squareBit(int s) { return 1ull << BitOfSquare[s]; }

using BoardImage = std::array<PieceCode, 120>;

// The board without pieces: border bytes and the dark squares' flag only.
inline constexpr BoardImage EmptyBoard = [] {
    BoardImage image{};
    for (int s = 0; s < 120; ++s) image[s] = isPlayingSquare(s) ? squareColour(Square(s)) : OffBoard;
    return image;
}();

// The start position as a new game copies it into Board 0..119: the pieces by rank, a to h,
// on the empty board's bytes.
inline constexpr BoardImage StartBoard = [] {
    // clang-format off
    constexpr PieceCode Ranks[8][8] = {
        {BlackFlag | Rook, BlackFlag | Knight, BlackFlag | Bishop, BlackFlag | Queen, BlackFlag | King, BlackFlag | Bishop, BlackFlag | Knight, BlackFlag | Rook},  // rank 8
        {BlackFlag | Pawn, BlackFlag | Pawn,   BlackFlag | Pawn,   BlackFlag | Pawn,  BlackFlag | Pawn, BlackFlag | Pawn,   BlackFlag | Pawn,   BlackFlag | Pawn},  // rank 7
        {}, {}, {}, {},                                                                                                                                          // ranks 6 to 3
        {WhiteFlag | Pawn, WhiteFlag | Pawn,   WhiteFlag | Pawn,   WhiteFlag | Pawn,  WhiteFlag | Pawn, WhiteFlag | Pawn,   WhiteFlag | Pawn,   WhiteFlag | Pawn},  // rank 2
        {WhiteFlag | Rook, WhiteFlag | Knight, WhiteFlag | Bishop, WhiteFlag | Queen, WhiteFlag | King, WhiteFlag | Bishop, WhiteFlag | Knight, WhiteFlag | Rook},  // rank 1
    };
    // clang-format on
    BoardImage image = EmptyBoard;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) image[squareAt(file, rank)] |= Ranks[8 - rank][file - 1];
    return image;
}();

inline constexpr uint16_t PieceValue[7] = {0, 100, 325, 326, 500, 975, 0};

// File 1..8 and rank 1..8 of every playing square; 0, 0 on the border.
inline constexpr std::array<std::array<uint8_t, 2>, 120> SquareNameTable = [] {
    std::array<std::array<uint8_t, 2>, 120> names{};
    for (int s = 0; s < 120; ++s)
        if (isPlayingSquare(s)) names[s] = {fileOf(Square(s)), rankOf(Square(s))};
    return names;
}();

// Decodes a to-byte into its destination and, for a promotion, the new piece's type (else 0).
struct DecodedTo {
    Square destination;
    uint8_t promotion;
};
DecodedTo decodeToByte(Square from, uint8_t toByte, Colour mover);

// Reports an incremental structure that differs from its from-scratch value and aborts. The
// checks that call it are built with KORVANE_CHECK_INCREMENTAL.
[[noreturn]] void incrementalMismatch(const char* what);

// Resets the engine core to the start position (Board, side, derived state, key, lists).
void setStartPosition();
void recomputePositionState();

// The piece sets of the Board, computed from scratch.
void computePieceSets(PieceSets& out);

}  // namespace korvane
