// What mirrors between the colours, for the templates on the colour: flags, directions,
// start squares, the colour's own counters in the engine core. Where the two differ in more
// than a constant, the code asks `IsWhite`.
#pragma once

#include "engine/core.h"

namespace korvane {

template <Colour C>
constexpr Colour Other = C == Colour::White ? Colour::Black : Colour::White;

template <Colour C>
struct Side;

template <>
struct Side<Colour::White> {
    static constexpr bool IsWhite = true;
    static constexpr int Index = 0;   // of the per-colour tables and the key's colour
    static constexpr int Bucket = 0;  // of the colour's PieceSets words
    static constexpr int Sign = 1;    // of White's view of a score
    static constexpr uint8_t Own = WhiteFlag;
    static constexpr uint8_t Enemy = BlackFlag;
    static constexpr uint8_t OwnOrBorder = WhiteOrBorder;
    static constexpr int Forward = -10;
    static constexpr int CaptureLeft = -9, CaptureRight = -11;  // first and second capture tried
    static constexpr uint8_t SideAfterMove = BlackToMove;
    static constexpr uint8_t KingStart = E1, KingStartByte = StartBoard[E1];
    static constexpr uint8_t ShortRook = H1, ShortRookByte = StartBoard[H1];
    static constexpr uint8_t LongRook = A1, LongRookByte = StartBoard[A1];
    // Safety groups: own attack bits, enemy attack bits, enemy pawn bit of the AttackMap.
    static constexpr uint8_t OwnAttack = AttackedByWhite, EnemyAttack = AttackedByBlack,
                             EnemyPawnAttack = BlackPawnAttack;
    static constexpr uint8_t PawnBit = WhitePawnHere;  // a pawn's presence in the own pawn map

    static constexpr bool onSeventhRank(int s) { return s <= H7; }
    static constexpr bool onStartRank(int s) { return s >= A2; }
    static constexpr bool isPromotionSquare(int d) { return d <= H8; }
    // Squares up to the enemy's second rank (rank 7): the last square a passed pawn must clear.
    static constexpr bool beforeLastRank(int s) { return s >= A7; }
    // The square that plays White's square for this colour, and a square's rank as seen from it.
    static constexpr Square rel(Square whiteSquare) { return whiteSquare; }
    static constexpr int relativeRank(Square s) { return rankOf(s); }

    static uint16_t* pieceCount() { return core.WhitePieceCount; }
    static uint16_t* pawnCount() { return core.WhitePawnCount; }
    static uint16_t* material() { return core.WhiteMaterial; }
    static uint8_t* pawnMap() { return core.WhitePawnMap; }
    static uint8_t* pawnsOnFile() { return core.WhitePawnsOnFile; }
    static Square& kingSquare() { return core.WhiteKingSquare; }
    static uint8_t& kingFile() { return core.WhiteKingFile; }
    static uint8_t& castled() { return core.WhiteCastled; }
};

template <>
struct Side<Colour::Black> {
    static constexpr bool IsWhite = false;
    static constexpr int Index = 1;
    static constexpr int Bucket = 8;
    static constexpr int Sign = -1;
    static constexpr uint8_t Own = BlackFlag;
    static constexpr uint8_t Enemy = WhiteFlag;
    static constexpr uint8_t OwnOrBorder = BlackOrBorder;
    static constexpr int Forward = 10;
    static constexpr int CaptureLeft = 9, CaptureRight = 11;
    static constexpr uint8_t SideAfterMove = WhiteToMove;
    static constexpr uint8_t KingStart = E8, KingStartByte = StartBoard[E8];
    static constexpr uint8_t ShortRook = H8, ShortRookByte = StartBoard[H8];
    static constexpr uint8_t LongRook = A8, LongRookByte = StartBoard[A8];
    static constexpr uint8_t OwnAttack = AttackedByBlack, EnemyAttack = AttackedByWhite,
                             EnemyPawnAttack = WhitePawnAttack;
    static constexpr uint8_t PawnBit = BlackPawnHere;

    static constexpr bool onSeventhRank(int s) { return s >= A2; }
    static constexpr bool onStartRank(int s) { return s <= H7; }
    static constexpr bool isPromotionSquare(int d) { return d >= A1; }
    static constexpr bool beforeLastRank(int s) { return s <= H2; }
    static constexpr Square rel(Square whiteSquare) { return mirrorSquare(whiteSquare); }
    static constexpr int relativeRank(Square s) { return 9 - rankOf(s); }

    static uint16_t* pieceCount() { return core.BlackPieceCount; }
    static uint16_t* pawnCount() { return core.BlackPawnCount; }
    static uint16_t* material() { return core.BlackMaterial; }
    static uint8_t* pawnMap() { return core.BlackPawnMap; }
    static uint8_t* pawnsOnFile() { return core.BlackPawnsOnFile; }
    static Square& kingSquare() { return core.BlackKingSquare; }
    static uint8_t& kingFile() { return core.BlackKingFile; }
    static uint8_t& castled() { return core.BlackCastled; }
};

}  // namespace korvane
