// Move generation in two stages (captures at node entry, quiet moves on demand), picking,
// make and unmake. Each operation exists per colour, one template on the colour.
#pragma once

#include "engine/attacks.h"
#include "engine/core.h"

namespace korvane {

template <Colour C>
void generateCaptures();
template <Colour C>
void generateQuiet();

// Where generation finds the search's ordering hints: the remaining depth per ply (positive:
// the quiet stage follows the captures), the capture and quiet killer pairs per ply, the
// principal variation (one move per ply) and the table's destination for the current
// position (0xFF when none). The search installs its own; without it, and during perft,
// both stages run and nothing is brought forward. The table is asked when each stage
// orders, as its entry may change while the captures are searched.
struct OrderingHints {
    const int16_t* Depth;
    const Move (*CaptureKillers)[2];
    const Move (*QuietKillers)[2];
    const Move* PvLine;
    uint8_t (*tableMoveDestination)();
};

extern OrderingHints orderingHints;

// The hints of a generation without a search: both stages, nothing brought forward.
extern const OrderingHints NoOrderingHints;

// Brings the table move, the two killers and the PV move to the front of entries [first, end).
void orderFront(int first, int end, const Move killers[2]);

template <Colour C>
bool pickMove();
template <Colour C>
void makeMove(Move m);
template <Colour C>
void unmakeMove();

// The side-to-move dispatch the search and the driver use.
inline bool pickMoveForSideToMove() {
    return core.SideToMove == WhiteToMove ? pickMove<Colour::White>() : pickMove<Colour::Black>();
}
inline void unmakeLastMove() {
    // After the move, SideToMove is the opponent of the colour that moved.
    if (core.SideToMove == WhiteToMove) unmakeMove<Colour::Black>();
    else unmakeMove<Colour::White>();
}
inline void generateCapturesForSideToMove() {
    if (core.SideToMove == WhiteToMove) generateCaptures<Colour::White>();
    else generateCaptures<Colour::Black>();
}

// True when the side that just moved left its own king attacked (the position is illegal).
inline bool moverLeftKingInCheck() {
    return core.SideToMove == BlackToMove ? isAttackedByBlack(core.WhiteKingSquare) != 0
                                          : isAttackedByWhite(core.BlackKingSquare) != 0;
}

}  // namespace korvane
