/*
 * Settles the draws that a material sum alone cannot. Within the search, drawTests passes on the
 * cases of two minor pieces; 0 means a draw and ScoreEqual means go on. At the root, the board
 * after a move is compared with the game record, and the verdict says whether to search the move,
 * score it as a draw or claim.
 */
#include "search/draw.h"

#include "engine/game_state.h"
#include "engine/movegen.h"

namespace korvane {

Score drawTestsMinorPieces(uint16_t material) {
    const int p = core.Ply;
    if (core.WhitePieceCount[p] == core.BlackPieceCount[p]) return 0;  // one minor piece each

    if (material == MaterialKnightAndBishop) {
        search.KbnFlag = kbnFlagForPosition();
        return ScoreEqual;
    }

    // Two bishops of one side: only bishops of one square colour cannot mate.
    int colours[2];
    int found = 0;
    for (Square s = A8; s <= H1 && found < 2; ++s)
        if ((core.Board[s] & TypeOrBorder) == Bishop) colours[found++] = squareColour(s);
    // Two bishops on dark squares give 0; one on each colour gives ScoreEqual.
    return found == 2 && colours[0] == colours[1] ? 0 : ScoreEqual;
}

uint8_t kbnFlagForPosition() {
    const int p = core.Ply;
    if (core.WhiteMaterial[p] + core.BlackMaterial[p] != MaterialKnightAndBishop) return NoKbnEnding;
    if (core.WhitePieceCount[p] == core.BlackPieceCount[p]) return NoKbnEnding;  // one minor piece each
    // The counts differ here, so White's count tells which side holds both pieces.
    for (Square s = A8; s <= H1; ++s)
        if ((core.Board[s] & TypeOrBorder) == Bishop)
            return uint8_t(squareColour(s) + uint8_t(core.WhitePieceCount[p]));
    return NoKbnEnding;
}

RootRepetition rootRepetitionTest(uint16_t legalRootMoves) {
    if (game.HumanTurn != EngineToPlay || game.GamePly <= 5) return RootRepetition::Search;

    // Every earlier line counts, from the one two before the line the next half-move fills.
    int count = 1;
    int line = game.MoveRecordOffset / RecordLineSize - 2;
    if (line > RecordLines - 1) line = RecordLines - 1;
    for (; line >= 0; --line) {
        const uint8_t* stored = &game.GameRecord[line * RecordLineSize + RecordBoardOffset];
        bool same = true;
        // The square-colour bit is masked out, so only the remaining bits of each square must
        // agree.
        for (int i = 0; i < PlayingSpan && same; ++i)
            same = ((stored[i] ^ core.Board[A8 + i]) & uint8_t(~DarkSquareFlag)) == 0;
        count += same;
    }
    // The stored byte stops at 255, while the tests below use the full count.
    game.RepetitionCount = uint8_t(count > 255 ? 255 : count);

    // With count 3, a better-standing engine that has another move scores this one as a draw; with
    // a single legal move it claims.
    const bool engineBetterWithChoice = legalRootMoves > 1 && search.EngineViewScore > ScoreEqual;
    if (count >= 3) return engineBetterWithChoice ? RootRepetition::ScoreAsDraw : RootRepetition::ClaimDraw;
    if (game.ReversibleMoveCount >= 99 && !engineBetterWithChoice) return RootRepetition::ClaimDraw;
    if (count >= 2 && search.EngineViewScore >= ScoreEqual) return RootRepetition::ScoreAsDraw;
    return RootRepetition::Search;
}

void scoreRootMoveAsDraw() {
    search.NodeScore[1] = ScoreEqual;
    search.PvTable[1][0] = 0;
    unmakeLastMove();
}

}  // namespace korvane
