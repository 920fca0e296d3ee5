// Where the program draws each picture and where it looks for clicks, written out here on
// their own so that the tests do not borrow the numbers of the tool they check.
#pragma once

#include <array>
#include <string>

#include "picture_reader.h"

namespace picture_test {

struct Place {
    const char* file;
    int x, y;  // screen position of the picture's top-left corner
};

inline constexpr std::array<Place, 22> Places{{
    {"Back.jpg", 0, 0},        {"Board.jpg", 10, 109},   {"KingW.bmp", 0, 0},   {"KingS.bmp", 0, 0},
    {"QueenW.bmp", 0, 0},      {"QueenS.bmp", 0, 0},     {"RookW.bmp", 0, 0},   {"RookS.bmp", 0, 0},
    {"BishopW.bmp", 0, 0},     {"BishopS.bmp", 0, 0},    {"KnightW.bmp", 0, 0}, {"KnightS.bmp", 0, 0},
    {"PawnW.bmp", 0, 0},       {"PawnS.bmp", 0, 0},      {"Cursor.bmp", 0, 0},  {"Umwandlungw.bmp", 0, 0},
    {"Umwandlungs.bmp", 0, 0}, {"CursorM.bmp", 200, 40}, {"Menue.bmp", 10, 0},  {"Menueback.bmp", 10, 0},
    {"Stellein.bmp", 40, 665}, {"Stback.bmp", 0, 660},
}};

// Piece positions: column and row corners; the last row entry is the bottom edge.
inline constexpr std::array<int, 8> ColumnX{43, 107, 171, 235, 299, 363, 427, 491};
inline constexpr std::array<int, 9> RowY{144, 205, 267, 328, 389, 451, 512, 573, 634};

struct Range {
    int first, last;  // inclusive
};

// Menu rows by the pointer's y.
inline constexpr std::array<Range, 4> MenuRow{{{17, 26}, {33, 42}, {49, 58}, {65, 74}}};

// One menu item: its rectangle, and the parts of it that choose different things.
struct MenuItem {
    const char* what;
    Range x;
    int row;
    std::array<Range, 2> zones;  // empty zones have first > last
};
inline constexpr Range None{1, 0};
inline constexpr std::array<MenuItem, 16> MenuItems{{
    {"close", {20, 100}, 0, {None, None}},
    {"engine colour", {20, 100}, 1, {{{20, 39}, {40, 100}}}},
    {"move now", {20, 100}, 2, {None, None}},
    {"exit", {20, 100}, 3, {None, None}},
    {"flip board", {123, 187}, 0, {None, None}},
    {"set up", {123, 187}, 1, {None, None}},
    {"new game", {208, 272}, 0, {None, None}},
    {"take back", {208, 272}, 2, {None, None}},
    {"side to move", {208, 272}, 3, {{{208, 221}, {236, 245}}}},
    {"test position", {299, 387}, 0, {None, None}},
    {"null move", {409, 496}, 0, {{{463, 470}, {487, 496}}}},
    {"information", {409, 496}, 1, {{{434, 441}, {458, 466}}}},
    {"sound", {409, 496}, 2, {{{452, 459}, {476, 484}}}},
    {"analysis", {530, 596}, 0, {None, None}},
    {"5 minutes", {530, 596}, 1, {None, None}},
    {"60 minutes", {530, 596}, 2, {None, None}},
}};

// Set-up palette ranges by the pointer's x, counted when its y is 666..695.
inline constexpr Range PaletteRows{666, 695};
struct PaletteItem {
    const char* what;
    Range x;
};
inline constexpr std::array<PaletteItem, 8> PaletteItems{{{"pawn", {45, 89}},
                                                          {"knight", {111, 154}},
                                                          {"bishop", {176, 219}},
                                                          {"rook", {241, 284}},
                                                          {"queen", {306, 349}},
                                                          {"king", {371, 414}},
                                                          {"clear", {426, 490}},
                                                          {"finish", {491, 520}}}};

inline std::string runFile(const std::string& name) { return runDir() + "/" + name; }

}  // namespace picture_test
