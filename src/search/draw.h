// Node entry and the draw tests: illegal positions, check, material that cannot win, the
// king-bishop-knight ending, repetitions along the search path and against the game record.
#pragma once

#include <array>

#include "engine/attacks.h"
#include "engine/core.h"
#include "search/search_state.h"

namespace korvane {

// Material sums that decide the draw test (pawns 100, knight 325, bishop 326).
constexpr uint16_t MaterialKnightAndBishop = 651;
constexpr uint16_t MaterialTwoBishops = 652;

// The rare material cases: two bishops, knight and bishop (sets KbnFlag). 0 = draw.
Score drawTestsMinorPieces(uint16_t material);

// The KbnFlag for the current position: in king, bishop and knight against king the bishop's
// square colour (0x40 dark) plus the low byte of WhitePieceCount, else NoKbnEnding.
uint8_t kbnFlagForPosition();

// 0 = draw (material or a repetition on the search path), else 0x8000 (go on).
inline Score drawTests() {
    const int p = core.Ply;
    const uint16_t material = uint16_t(core.WhiteMaterial[p] + core.BlackMaterial[p]);
    if (material <= MaterialTwoBishops) {
        switch (material) {
            case 0:    // bare kings
            case 325:  // one knight
            case 326:  // one bishop
            case 650:  // two knights
                return 0;
            case MaterialKnightAndBishop:
            case MaterialTwoBishops:
                if (drawTestsMinorPieces(material) == 0) return 0;
                break;
            default: break;
        }
    }
    // Positions with the same side to move: plies p - 2, p - 4, ... down to 0; only the
    // high key half is compared.
    const uint32_t high = core.PositionKey.high;
    for (int i = p - 1; i >= 1; i -= 2)
        if (core.SavedKeyHigh[i] == high) return 0;
    return ScoreEqual;
}

// The step from a toward b when they share a rank, a file or a diagonal, else 0.
constexpr int computeStepToward(Square a, Square b) {
    const int df = SquareNameTable[b][0] - SquareNameTable[a][0];
    const int dr = SquareNameTable[b][1] - SquareNameTable[a][1];
    const int diff = int(b) - int(a);
    if (df == 0) return dr == 0 ? 0 : diff / (dr > 0 ? dr : -dr);
    if (dr == 0 || df == dr || df == -dr) return diff / (df > 0 ? df : -df);
    return 0;
}

// Node entry asks up to three times a node: a table instead of the divisions.
inline constexpr auto StepTowardTable = [] {
    std::array<std::array<int8_t, 120>, 120> t{};
    for (int a = 0; a < 120; ++a)
        for (int b = 0; b < 120; ++b)
            if (isPlayingSquare(a) && isPlayingSquare(b)) t[a][b] = int8_t(computeStepToward(Square(a), Square(b)));
    return t;
}();

inline int stepToward(Square a, Square b) { return StepTowardTable[a][b]; }

// The first occupied square (or border) from s along step.
inline Square firstPieceAlong(Square s, int step) {
    int t = s + step;
    while ((core.Board[t] & PieceOrBorder) == 0) t += step;
    return Square(t);
}

// Whether the first piece from the king along step is a piece of `enemy` that slides that way.
inline bool sliderAlong(Square king, int step, uint8_t enemy) {
    const PieceCode b = core.Board[firstPieceAlong(king, step)];
    if (!(b & enemy)) return false;
    const int type = b & PieceTypeMask;
    const bool straight = step == 1 || step == -1 || step == 10 || step == -10;
    return type == Queen || type == (straight ? Rook : Bishop);
}

inline bool knightApart(Square a, Square b) {
    const int d = a > b ? a - b : b - a;
    return d == 8 || d == 12 || d == 19 || d == 21;
}

// The two point tests of node entry can often be answered from the move that led here. From
// ply 2 on, both kings were safe before that move: the mover's, because the node the move was
// made from was in check or not as CheckInfo says; the other king, because that node's entry
// found the side that had moved into it legal. Castling and en passant move or remove a second
// piece and always get the full test, as does every case the shortcuts cannot rule out.
inline bool moveIsPlain(int p) {
    if (p < 2 || core.EnPassantFlag != 0) return false;
    const Square from = core.MoveFrom[p], to = core.MoveTo[p];
    if ((core.MovedPiece[p] & PieceTypeMask) != King) return true;
    return !(to == from + 2 || from == to + 2);
}

// The mover's king stays safe when it was not in check, did not move, and no enemy slider
// stands behind the from-square on the line from the king.
inline bool moverKingCertainlySafe(Square moverKing, uint8_t enemy) {
    const int p = core.Ply;
    if (!moveIsPlain(p) || search.CheckInfo[p - 1] != 0) return false;
    const Square from = core.MoveFrom[p];
    if (from == NullSquare) return true;
    if ((core.MovedPiece[p] & PieceTypeMask) == King) return false;
    const int step = stepToward(moverKing, from);
    return step == 0 || !sliderAlong(moverKing, step, enemy);
}

// The other king is not in check when the move uncovered no slider of the mover's toward it
// and the moved piece does not stand first on a line from it or a knight's jump away.
inline bool kingCertainlyNotInCheck(Square king, uint8_t mover) {
    const int p = core.Ply;
    if (!moveIsPlain(p)) return false;
    const Square from = core.MoveFrom[p], to = core.MoveTo[p];
    if (from == NullSquare) return true;
    const int fromStep = stepToward(king, from);
    if (fromStep != 0 && sliderAlong(king, fromStep, mover)) return false;
    const int toStep = stepToward(king, to);
    if (toStep != 0 && firstPieceAlong(king, toStep) == to) return false;
    return !(knightApart(to, king) && (core.Board[to] & PieceTypeMask) == Knight);
}

// C is the side to move. Counts the node; returns 0xF532 - Ply when the side that just moved
// left its king attacked, else the result of drawTests. The check on the side to move's king
// is left in core.AttackWord (0 when not in check).
template <Colour C>
inline Score nodeEntry() {
    search.NodesThisSecond += 1;
    search.NodeCount += 1;
    search.KbnFlag = NoKbnEnding;
    if constexpr (C == Colour::White) {
        if (!moverKingCertainlySafe(core.BlackKingSquare, WhiteFlag) && isAttackedByWhiteInSearch(core.BlackKingSquare))
            return Score(ScorePlusInfinity - core.Ply);
        core.AttackWord = kingCertainlyNotInCheck(core.WhiteKingSquare, BlackFlag)
                              ? 0
                              : isAttackedByBlackInSearch(core.WhiteKingSquare);
    } else {
        if (!moverKingCertainlySafe(core.WhiteKingSquare, BlackFlag) && isAttackedByBlackInSearch(core.WhiteKingSquare))
            return Score(ScorePlusInfinity - core.Ply);
        core.AttackWord = kingCertainlyNotInCheck(core.BlackKingSquare, WhiteFlag)
                              ? 0
                              : isAttackedByWhiteInSearch(core.BlackKingSquare);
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

// RootRepetition::ScoreAsDraw carried out: the root move just made scores 0x8000 and is taken
// back. Nothing was searched behind it, so the line at ply 1 belongs to an earlier move.
void scoreRootMoveAsDraw();

}  // namespace korvane
