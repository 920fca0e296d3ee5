// A reported game in which the engine announced a mate and played a longer one, and the table
// entry its earlier searches left behind.
#pragma once

#include <cstdint>

#include "../support/squares.h"
#include "engine/core.h"
#include "engine/game_move.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "search/search_state.h"
#include "search/ttable.h"

namespace korvane::testing {

// The game at 10 s a move, the human White: 1.e4 e6 2.Nf3 Be7 3.Bc4 d5 4.O-O dxc4 5.Qe2 b5 6.a4 c6
// 7.axb5 cxb5 8.g4 h5 9.g5 Bxg5 10.Nh4 Bxh4 11.Qh5 Rxh5 12.Re1 Qf6 13.Rxa7 Qxf2+ 14.Kh1 Qf3+;
// White's only move is then 15.Kg1, after which Th5-g5 mates.
constexpr const char* MatingGameMoves[] = {
    "e2e4", "e7e6", "g1f3", "f8e7", "f1c4", "d7d5", "e1g1", "d5c4", "d1e2", "b7b5", "a2a4", "c7c6", "a4b5", "c6b5",
    "g2g4", "h7h5", "g4g5", "e7g5", "f3h4", "g5h4", "e2h5", "h8h5", "f1e1", "d8f6", "a1a7", "f6f2", "g1h1", "f2f3"};

// The entry of the position that `moves` ("h4f2", ...) lead to from the game position: a lower
// bound of `score` at depth 63, as a cut-off stores it. The game position stays as it was.
inline void storeLowerBoundAfter(std::initializer_list<const char*> moves, Score score) {
    static Core savedCore;
    static GameState savedGame;
    savedCore = core;
    savedGame = game;
    for (const char* m : moves) {
        const Square from = squareOf(m), to = squareOf(m + 2);
        updateKeyForGameMove(from, to, core.Board[from]);
        playGameMove(from, to, 0);
        core.SideToMove ^= BlackToMove;
    }
    uint8_t* e = currentTableEntry();
    for (int b = 0; b < 4; ++b) e[b] = uint8_t(core.PositionKey.high >> (8 * b));
    e[4] = uint8_t(score);
    e[5] = uint8_t(score >> 8);
    e[6] = 63 | 2 << 6;  // depth 63, lower bound
    e[7] = 0;
    core = savedCore;
    game = savedGame;
}

// What the searches of that game left in the table, with 15.Kg1 played: after 15...Lh4-f2+ 16.Kf1
// Black mates, seen deeper in an earlier search, so the score says a mate at ply 8. A search
// after 15.Kg1 meets this longer mate first: Lh4-f2+ is the first root move.
inline void rememberTheLongerMate() { storeLowerBoundAfter({"h4f2", "g1f1"}, ScorePlusInfinity - 9); }

}  // namespace korvane::testing
