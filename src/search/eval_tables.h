// The evaluation's tables. Each is written once, for White, as it looks from White's side
// (rank 8 first, files a to h); Black's version is derived at compile time by mirroring the
// ranks. Everything is indexed by Board square (a8 = 21 ... h1 = 98).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core.h"

namespace korvane {

template <typename T>
using SquareTable = std::array<T, 120>;

// [0] White's table, [1] Black's (ranks mirrored).
template <typename T>
using ColourTables = std::array<SquareTable<T>, 2>;

namespace evaltables {

template <typename T>
using Grid = T[8][8];  // rank 8 first, files a..h

template <typename T>
constexpr SquareTable<T> fromGrid(const Grid<T>& g) {
    SquareTable<T> t{};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) t[(row + 2) * 10 + col + 1] = g[row][col];
    return t;
}

template <typename T>
constexpr SquareTable<T> mirrorRanks(const SquareTable<T>& w) {
    SquareTable<T> t{};
    for (int s = 0; s < 120; ++s)
        if (isPlayingSquare(s)) t[s] = w[mirrorSquare(Square(s))];
    return t;
}

template <typename T>
constexpr ColourTables<T> bothColours(const Grid<T>& white) {
    const SquareTable<T> w = fromGrid(white);
    return {w, mirrorRanks(w)};
}

template <typename T>
constexpr SquareTable<T> perSquare(T (*f)(Square)) {
    SquareTable<T> t{};
    for (int s = 0; s < 120; ++s)
        if (isPlayingSquare(s)) t[s] = f(Square(s));
    return t;
}

constexpr int16_t KingMiddlegame[8][8] = {
    {-41, -41, -41, -41, -41, -41, -41, -41}, {-34, -34, -34, -34, -34, -34, -34, -34},
    {-28, -28, -28, -28, -28, -28, -28, -28}, {-22, -22, -22, -22, -22, -22, -22, -22},
    {-22, -22, -22, -22, -22, -22, -22, -22}, {-22, -22, -22, -22, -22, -22, -22, -22},
    {-9, -9, -9, -9, -9, -9, -9, -9},         {0, 10, 9, -9, -9, 5, 10, 0},
};

constexpr int16_t KingEndgame[8][8] = {
    {-50, -30, -30, -30, -30, -30, -30, -50}, {-30, -30, 0, 0, 0, 0, -30, -30},
    {-30, -10, 30, 40, 40, 30, -10, -30},     {-30, -10, 30, 40, 40, 30, -10, -30},
    {-30, -10, 20, 30, 30, 20, -10, -30},     {-30, -10, 0, 26, 26, 0, -10, -30},
    {-30, -20, -10, 0, 0, -10, -20, -30},     {-50, -40, -30, -20, -20, -30, -40, -50},
};

// Largest in the light corners a8 and h1.
constexpr uint8_t KbnCornerLight[8][8] = {
    {255, 204, 128, 64, 16, 8, 0, 0}, {204, 204, 128, 32, 8, 4, 0, 0},  {128, 128, 64, 16, 0, 0, 4, 8},
    {64, 32, 16, 0, 0, 0, 8, 16},     {16, 8, 0, 0, 0, 16, 32, 64},     {8, 4, 0, 0, 16, 64, 128, 128},
    {0, 0, 4, 8, 32, 128, 204, 204},  {0, 0, 8, 16, 64, 128, 204, 255},
};

constexpr int16_t Pawn[8][8] = {
    {0, 0, 19, 25, 25, 19, 0, 0}, {16, 19, 22, 28, 28, 22, 19, 16}, {0, 0, 19, 25, 25, 19, 0, 0},
    {0, 0, 16, 22, 22, 16, 0, 0}, {0, 0, 13, 19, 19, 13, 0, 0},     {6, 6, 6, 0, 0, 6, 6, 9},
    {6, 6, 6, -9, -9, 9, 13, 13}, {0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr int16_t Knight[8][8] = {
    {-16, -16, -8, -8, -8, -8, -16, -16}, {-16, -16, 4, 4, 4, 4, -16, -16}, {-8, 2, 6, 6, 6, 6, 2, -8},
    {-8, 2, 6, 6, 6, 6, 2, -8},           {-8, 2, 4, 4, 4, 4, 2, -8},       {-8, 2, 2, 2, 2, 2, 2, -8},
    {-8, -8, 0, 0, 0, 0, -8, -8},         {-8, -8, -8, -8, -8, -8, -8, -8},
};

constexpr int16_t Bishop[8][8] = {
    {-16, -16, 0, 0, 0, 0, -16, -16}, {-16, 2, 4, 4, 4, 4, 2, -16},         {-4, 2, 6, 6, 6, 6, 2, -4},
    {-4, 2, 6, 6, 6, 6, 2, -4},       {-4, 2, 4, 4, 4, 4, 2, -4},           {-4, 2, 2, 2, 2, 2, 2, -4},
    {-16, 2, 0, 0, 0, 0, 2, -16},     {-16, -16, -8, -8, -8, -8, -16, -16},
};

constexpr uint8_t Rook[8][8] = {
    {32, 32, 32, 32, 32, 32, 32, 32}, {32, 32, 32, 32, 32, 32, 32, 32}, {12, 12, 12, 12, 12, 12, 12, 12},
    {0, 1, 2, 3, 3, 3, 2, 1},         {0, 1, 2, 3, 3, 3, 2, 1},         {0, 1, 2, 3, 3, 3, 2, 1},
    {0, 1, 2, 3, 3, 3, 2, 1},         {5, 9, 12, 20, 20, 12, 9, 5},
};

constexpr int16_t Queen[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},     {-15, 0, 4, 5, 5, 4, 0, -15},     {0, 2, 4, 10, 10, 4, 2, 0},
    {0, 2, 10, 12, 12, 10, 2, 0}, {-10, 2, 10, 12, 12, 10, 2, -10}, {-10, -10, 4, 10, 10, 4, -10, -10},
    {-10, 2, 8, 8, 8, 8, 2, -10}, {-10, -8, 0, 0, 0, 0, -8, -10},
};

// Non-zero only on c7-f7, c6-f6, c5-f5, d4 and e4.
constexpr uint8_t KnightOutpost[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 4, 8, 8, 4, 0, 0}, {0, 0, 12, 20, 20, 12, 0, 0}, {0, 0, 12, 16, 16, 12, 0, 0},
    {0, 0, 0, 6, 6, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace evaltables

// 0x40 on dark squares (a1, c1, ..., b8, d8, ...), 0 on light squares and the border. The
// search does not keep the dark-square bit on the Board, so square colours are read here.
inline constexpr SquareTable<uint8_t> SquareColourTable = evaltables::perSquare(squareColour);

// File and rank 1..8 of each playing square (0 on the border).
inline constexpr SquareTable<uint8_t> FileOfSquare = evaltables::perSquare(fileOf);
inline constexpr SquareTable<uint8_t> RankOfSquare = evaltables::perSquare(rankOf);

inline constexpr ColourTables<int16_t> KingMiddlegameTable = evaltables::bothColours(evaltables::KingMiddlegame);
inline constexpr ColourTables<int16_t> KingEndgameTable = evaltables::bothColours(evaltables::KingEndgame);
inline constexpr ColourTables<int16_t> PawnTable = evaltables::bothColours(evaltables::Pawn);
inline constexpr ColourTables<int16_t> KnightTable = evaltables::bothColours(evaltables::Knight);
inline constexpr ColourTables<int16_t> BishopTable = evaltables::bothColours(evaltables::Bishop);
inline constexpr ColourTables<uint8_t> RookTable = evaltables::bothColours(evaltables::Rook);
inline constexpr ColourTables<int16_t> QueenTable = evaltables::bothColours(evaltables::Queen);
inline constexpr ColourTables<uint8_t> KnightOutpostTable = evaltables::bothColours(evaltables::KnightOutpost);

// [0] for a bishop on a light square, [1] on a dark one: the light table with the ranks
// mirrored, so the bare king is driven to a corner the bishop can cover.
inline constexpr ColourTables<uint8_t> KbnCornerTable = evaltables::bothColours(evaltables::KbnCornerLight);

// By the side's own pawn count 0..8.
inline constexpr std::array<int16_t, 9> BishopPairBonus = {24, 24, 24, 24, 24, 24, 24, 24, 24};

}  // namespace korvane
