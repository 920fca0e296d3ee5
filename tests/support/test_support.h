// Helpers common to the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "search/search_state.h"

namespace korvane::testing {

// A program's output taken apart into its lines.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A clean engine on the built-in random numbers, holding the given position.
inline void setUpPosition(const std::string& fen = StartFen) {
    core = Core{};
    search = SearchState{};
    generateRandomTable();
    const std::string error = loadFen(fen);
    ASSERT_EQ(error, "") << fen;
}

// A clean engine holding a placement as the set-up editor and test-position files leave it:
// nothing checked (a pawn may stand on its last rank, a king may be missing or doubled),
// dark-square flags on, no moved flags, nobody castled. `placement` is a FEN's first field.
inline void setUpPlacement(const std::string& placement, bool whiteToMove = true) {
    setUpPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    std::memcpy(core.Board, EmptyBoard.data(), EmptyBoard.size());
    int s = 21;
    for (const char c : placement) {
        if (c == '/') s += 2;
        else if (c >= '1' && c <= '8') s += c - '0';
        else if (isPlayingSquare(s)) {
            const PieceCode colour = (c >= 'a') ? BlackFlag : WhiteFlag;
            core.Board[s] = PieceCode(colour | pieceTypeOfLetter(c) | (EmptyBoard[s] & DarkSquareFlag));
            ++s;
        }
    }
    core.SideToMove = whiteToMove ? WhiteToMove : BlackToMove;
    core.LastMoveFrom = core.LastMoveTo = 0;
    recomputePositionState();
    computePositionKey();
}

// Plays the move written in UCI form at the current ply through the picker, as the search
// does; returns false, with nothing made, when the list holds no such move.
inline bool playInSearch(const std::string& text) {
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    search.Depth[core.Ply] = 1;
    generateCapturesForSideToMove();
    while (pickMoveForSideToMove()) {
        const Move m = core.MoveListArea[core.ListBase - ListSize + core.PickCursor[core.Ply - 1] - 1];
        if (moveToUci(m, mover) == text) return true;
        unmakeLastMove();
    }
    return false;
}

inline std::string dataFile(const std::string& name) { return std::string(KORVANE_DATA_DIR) + "/" + name; }

}  // namespace korvane::testing
