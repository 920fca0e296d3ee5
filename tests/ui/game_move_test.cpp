// Moves on the game board: flags kept and set, castling with its rook, en passant, the
// engine's promotion, the key of a game move, and the text the engine's move shows.
#include "engine/game_move.h"

#include "engine/fen.h"
#include "ui/notation.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

// The tests compare raw board bytes: 0x80 is Black, 0x10 White, 0x20 a piece that has moved, 0x40
// a dark square, and the low bits give the type. The 0x40 belongs to the square and does not
// travel: a white pawn going from d2 to d4 leaves 0x40 behind and arrives as 0x71, while on light
// e4 it is 0x31.
class GameMoveTest : public UiTest {
protected:
    // The key update first, as the callers make it, then the move.
    void engineMove(Square from, Square to, PieceCode promotion = 0) {
        game.HumanTurn = EngineToPlay;
        game.GameMoveFrom = core.LastMoveFrom = from;
        game.GameMoveTo = core.LastMoveTo = to;
        core.PromotionPiece = promotion;
        // Reads the piece from its start square, so this has to run before the move empties it.
        // For a promotion the key gets the new piece, the one that will stand on the target
        // square.
        updateKeyForGameMove(from, to, promotion ? promotion : core.Board[from]);
        playEngineMove();
    }
    static void expectKeyFromScratch() {
        // computePositionKey stores its result in core.PositionKey, so the step-by-step key must
        // be copied first or it would be compared with itself.
        const KeyPair updated = core.PositionKey;
        computePositionKey();
        EXPECT_EQ(updated, core.PositionKey);
    }
};

TEST_F(GameMoveTest, PawnMovesKeepDarkSquareFlagsAndSetTheMovedFlag) {
    game.HumanTurn = HumanToPlay;
    game.GameMoveFrom = E2;
    game.GameMoveTo = E4;
    executeGameMove();
    EXPECT_EQ(core.Board[E2], 0x00);
    EXPECT_EQ(core.Board[E4], 0x31);
    game.GameMoveFrom = D2;
    game.GameMoveTo = D4;
    executeGameMove();
    EXPECT_EQ(core.Board[D2], 0x40);
    EXPECT_EQ(core.Board[D4], 0x71);
    EXPECT_EQ(game.EnPassantDone, 0);
}

TEST_F(GameMoveTest, EngineCastlesShortWithBlackMovingTheRookAndKeepingTheKey) {
    core.Board[F8] = 0x40;  // f8 and g8 emptied
    core.Board[G8] = 0x00;
    // The board was changed by hand, so the key is rebuilt here; the update builds on it, and a
    // stale start would fail the final comparison.
    computePositionKey();
    game.HumanTurn = EngineToPlay;
    game.GameMoveFrom = core.LastMoveFrom = E8;
    game.GameMoveTo = core.LastMoveTo = G8;
    // Gets the king's squares alone, yet the comparison at the end also covers the rook's step
    // from h8 to f8.
    updateKeyForGameMove(E8, G8, core.Board[E8]);
    executeGameMove();
    EXPECT_EQ(core.Board[E8], 0x00);
    EXPECT_EQ(core.Board[G8], 0xA6);
    EXPECT_EQ(core.Board[H8], 0x40);
    EXPECT_EQ(core.Board[F8], 0xE4);
    EXPECT_EQ(core.BlackCastled, G8);
    EXPECT_EQ(game.GameMoveFrom, H8) << "the rook's squares are left behind";
    EXPECT_EQ(game.GameMoveTo, F8);
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, WhiteCastlesLongWithTheRookOfA1) {
    ASSERT_EQ(loadFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"), "");
    game.HumanTurn = HumanToPlay;
    game.GameMoveFrom = E1;
    game.GameMoveTo = C1;
    updateKeyForGameMove(E1, C1, core.Board[E1]);
    executeGameMove();
    // c1 is dark, yet plain colour and type are expected, because pieceOn gives the piece without
    // such flags. The raw bytes below include them.
    EXPECT_EQ(pieceOn(core.Board, "c1"), WhiteFlag | King);
    EXPECT_EQ(core.Board[D1], WhiteFlag | MovedFlag | Rook);  // d1 is light
    EXPECT_EQ(core.Board[A1], 0x40);
    EXPECT_EQ(core.WhiteCastled, C1);
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, EnPassantRemovesThePawnBehindAndMarksTheText) {
    ASSERT_EQ(loadFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"), "");
    computePositionKey();
    engineMove(E5, D6);
    // The captured pawn stands on d5, not on the target square d6, so overwriting the target would
    // not remove it.
    EXPECT_EQ(core.Board[D5], 0x00);
    EXPECT_EQ(core.Board[D6], 0x71);
    EXPECT_EQ(core.Board[E5], 0x40);  // e5 is dark
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(presentation.MoveText), 6), "e5:d6 ");
    // Column 5 is for the piece letter, blank for a pawn. The six bytes of MoveText start at
    // column 6 and "e.p." follows them.
    EXPECT_EQ(panelLine(0).substr(6, 10), "e5:d6 e.p.");
    EXPECT_EQ(game.EnPassantDone, 0) << "the panel writer takes the report back";
    EXPECT_EQ(game.ReversibleMoveCount, 0);
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, EnginePromotesWithACaptureToAQueen) {
    ASSERT_EQ(loadFen("4k3/8/8/8/8/8/4p3/3RK3 b - - 7 40"), "");
    core.SideToMove = BlackToMove;
    computePositionKey();
    game.ReversibleMoveCount = 7;
    engineMove(E2, D1, BlackFlag | Queen);
    // 0x80 for Black and 5 for the queen: the new piece arrives without the moved flag.
    EXPECT_EQ(core.Board[D1], 0x85);
    EXPECT_EQ(core.Board[E2], 0x00);  // e2 light, the flag kept
    EXPECT_EQ(panelLine(0).substr(25, 6), "e2:d1D");
    // The D stands in the panel but is gone from MoveText, so it cannot leak into the text of the
    // next move.
    EXPECT_EQ(presentation.MoveText[5], ' ');
    EXPECT_EQ(game.ReversibleMoveCount, 0);
    expectKeyFromScratch();
    // The record of the move kept the pieces as they stood before it.
    EXPECT_EQ(core.MovedPiece[0] & ColourAndType, BlackFlag | Pawn);
    EXPECT_EQ(core.CapturedPiece[0] & ColourAndType, WhiteFlag | Rook);
}

TEST_F(GameMoveTest, QuietEngineMoveCountsTowardsTheFiftyMoveRule) {
    game.ReversibleMoveCount = 4;
    engineMove(G1, F3);  // Sg1-f3
    EXPECT_EQ(game.ReversibleMoveCount, 5);
    EXPECT_EQ(core.Board[F3], WhiteFlag | MovedFlag | Knight);  // f3 is light
    EXPECT_EQ(panelLine(0).substr(6, 6), "g1-f3 ");
    const TextRecord r = drawnTwice(700, 500);
    EXPECT_EQ(r.text, panelLine(0)) << "the move line is drawn without fill";
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, HumansPromotionIsPlacedAsAPawn) {
    ASSERT_EQ(loadFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"), "");
    game.HumanTurn = HumanToPlay;
    core.PromotionPiece = WhiteFlag | Queen;  // left over: not used for the human's move
    game.GameMoveFrom = B7;
    game.GameMoveTo = B8;
    game.ReversibleMoveCount = 3;
    executeGameMove();
    EXPECT_EQ(pieceOn(core.Board, "b8"), WhiteFlag | Pawn);
    EXPECT_EQ(core.Board[B8] & MovedFlag, MovedFlag);
    // The engine's promotion above sets the counter back from 7 to 0; a plain executeGameMove
    // leaves it at 3.
    EXPECT_EQ(game.ReversibleMoveCount, 3) << "the human's move path keeps the counter";
}

}  // namespace
}  // namespace korvane::testing
