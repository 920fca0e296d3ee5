// Node entry and the draw tests: illegal positions, check, material that cannot win, the
// king-bishop-knight ending, repetitions along the search path and against the game record.
#pragma once

#include "engine/attacks.h"
#include "engine/core.h"
#include "search/search_state.h"

namespace korvane {

// 0x40 on dark squares (a1, c1, ..., b8), 0 on light ones.
constexpr uint8_t squareColour(Square s) { return ((s % 10) + (10 - s / 10)) % 2 == 0 ? DarkSquareFlag : 0; }

// Material sums that decide the draw test (pawns 100, knight 325, bishop 326).
constexpr uint16_t MaterialKnightAndBishop = 651;
constexpr uint16_t MaterialTwoBishops = 652;

// The rare material cases: two bishops, knight and bishop (sets KbnFlag). 0 = draw.
Score drawTestsMinorPieces(uint16_t material);

// 0 = draw (material or a repetition on the search path), else 0x8000 (go on).
inline Score drawTests() {
    const int p = core.Ply;
    const uint16_t material = uint16_t(core.WhiteMaterial[p] + core.BlackMaterial[p]);
    if (material <= MaterialTwoBishops) {
        switch (material) {
        case 0:        // bare kings
        case 325:      // one knight
        case 326:      // one bishop
        case 650:      // two knights
            return 0;
        case MaterialKnightAndBishop:
        case MaterialTwoBishops:
            if (drawTestsMinorPieces(material) == 0) return 0;
            break;
        default:
            break;
        }
    }
    // Positions with the same side to move: plies p - 2, p - 4, ... down to 0; only the
    // high key half is compared.
    const uint32_t high = core.PositionKey.high;
    for (int i = p - 1; i >= 1; i -= 2)
        if (core.SavedKeyHigh[i] == high) return 0;
    return ScoreEqual;
}

// Whether the move that led to this ply certainly left the mover's king unattacked, so the
// point test can be saved: the mover was not in check before it (its node's check result,
// known from ply 1 on), the king did not move, nothing was taken en passant, and the
// from-square shares no rank, file or diagonal with the king, so no line can have opened.
inline bool moverKingCertainlySafe(Square moverKing) {
    const int p = core.Ply;
    if (p < 2 || search.CheckInfo[p - 1] != 0 || core.EnPassantFlag != 0) return false;
    const Square from = core.MoveFrom[p];
    if (from == NullSquare) return true;
    if ((core.MovedPiece[p] & PieceTypeMask) == King) return false;
    const int df = SquareNameTable[from][0] - SquareNameTable[moverKing][0];
    const int dr = SquareNameTable[from][1] - SquareNameTable[moverKing][1];
    return df != 0 && dr != 0 && df != dr && df != -dr;
}

// C is the side to move. Counts the node; returns 0xF532 - Ply when the side that just moved
// left its king attacked, else the result of drawTests. The check on the side to move's king
// is left in core.AttackWord (0 when not in check).
template <Colour C>
inline Score nodeEntry() {
    search.NodesThisSecond += 1;
    search.NodeCount += 1;
    search.KbnFlag = 0xFF;
    if constexpr (C == Colour::White) {
        if (!moverKingCertainlySafe(core.BlackKingSquare) && isAttackedByWhite(core.BlackKingSquare))
            return Score(ScorePlusInfinity - core.Ply);
        core.AttackWord = isAttackedByBlack(core.WhiteKingSquare);
    } else {
        if (!moverKingCertainlySafe(core.WhiteKingSquare) && isAttackedByBlack(core.WhiteKingSquare))
            return Score(ScorePlusInfinity - core.Ply);
        core.AttackWord = isAttackedByWhite(core.BlackKingSquare);
    }
    return drawTests();
}

inline Score nodeEntry() {
    return core.SideToMove == WhiteToMove ? nodeEntry<Colour::White>() : nodeEntry<Colour::Black>();
}

enum class RootRepetition : uint8_t {
    Search,       // search the root move normally
    ScoreAsDraw,  // give it 0x8000 without searching it
    ClaimDraw,    // claim the draw and stop the search
};

// After a root move has been made (Ply 1): the repetition against the game record and the
// fifty-move counter. Applies only on the engine's turn after more than 5 half-moves; sets
// game.RepetitionCount when it counts.
RootRepetition rootRepetitionTest(uint16_t legalRootMoves);

}  // namespace korvane
