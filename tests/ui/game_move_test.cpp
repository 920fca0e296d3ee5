// Moves on the game board: flags kept and set, castling with its rook, en passant, the
// engine's promotion, the key of a game move, and the text the engine's move shows.
#include "engine/game_move.h"

#include "engine/fen.h"
#include "ui/notation.h"
#include "ui_fixture.h"

namespace korvane::testing {
namespace {

class GameMoveTest : public UiTest {
protected:
    // The key update first, as the callers make it, then the move.
    void engineMove(Square from, Square to, PieceCode promotion = 0) {
        game.HumanTurn = EngineToPlay;
        game.GameMoveFrom = core.LastMoveFrom = from;
        game.GameMoveTo = core.LastMoveTo = to;
        core.PromotionPiece = promotion;
        // Before the move the piece still stands on its old square, so core.Board[from] gives the
        // key its piece; after playEngineMove it has left. A promotion passes the new piece
        // instead.
        updateKeyForGameMove(from, to, promotion ? promotion : core.Board[from]);
        playEngineMove();
    }
    static void expectKeyFromScratch() {
        // computePositionKey overwrites core.PositionKey, so the updated key is copied first and
        // then compared with the one built from the board.
        const KeyPair updated = core.PositionKey;
        computePositionKey();
        EXPECT_EQ(updated, core.PositionKey);
    }
};

TEST_F(GameMoveTest, PawnMovesKeepDarkSquareFlagsAndSetTheMovedFlag) {
    game.HumanTurn = HumanToPlay;
    game.GameMoveFrom = 85;
    game.GameMoveTo = 65;
    executeGameMove();
    // The flag 0x40 belongs to the dark square, not to the pawn: light e2 becomes 0x00, dark d2
    // becomes 0x40, and the pawn reaching dark d4 reads 0x40 + 0x31 = 0x71.
    EXPECT_EQ(core.Board[85], 0x00);
    EXPECT_EQ(core.Board[65], 0x31);
    game.GameMoveFrom = 84;
    game.GameMoveTo = 64;
    executeGameMove();
    EXPECT_EQ(core.Board[84], 0x40);
    EXPECT_EQ(core.Board[64], 0x71);
    EXPECT_EQ(game.EnPassantDone, 0);
}

TEST_F(GameMoveTest, EngineCastlesShortWithBlackMovingTheRookAndKeepingTheKey) {
    core.Board[26] = 0x40;  // f8 and g8 emptied
    core.Board[27] = 0x00;
    // The board was changed by hand, so the key is built anew; otherwise the update would start
    // from a key that still counts the bishop and the knight.
    computePositionKey();
    game.HumanTurn = EngineToPlay;
    game.GameMoveFrom = core.LastMoveFrom = 25;
    game.GameMoveTo = core.LastMoveTo = 27;
    updateKeyForGameMove(25, 27, core.Board[25]);
    executeGameMove();
    EXPECT_EQ(core.Board[25], 0x00);
    // Both pieces carry the moved flag 0x20. The king is 0x86 + 0x20 = 0xA6 on light g8, the rook
    // 0x84 + 0x20 + 0x40 = 0xE4 on dark f8.
    EXPECT_EQ(core.Board[27], 0xA6);
    EXPECT_EQ(core.Board[28], 0x40);
    EXPECT_EQ(core.Board[26], 0xE4);
    EXPECT_EQ(core.BlackCastled, 27);
    EXPECT_EQ(game.GameMoveFrom, 28) << "the rook's squares are left behind";
    EXPECT_EQ(game.GameMoveTo, 26);
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, WhiteCastlesLongWithTheRookOfA1) {
    ASSERT_EQ(loadFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"), "");
    game.HumanTurn = HumanToPlay;
    game.GameMoveFrom = 95;
    game.GameMoveTo = 93;
    updateKeyForGameMove(95, 93, core.Board[95]);
    executeGameMove();
    EXPECT_EQ(pieceOn(core.Board, "c1"), WhiteFlag | King);
    EXPECT_EQ(core.Board[94], WhiteFlag | MovedFlag | Rook);  // d1 is light
    EXPECT_EQ(core.Board[91], 0x40);
    EXPECT_EQ(core.WhiteCastled, 93);
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, EnPassantRemovesThePawnBehindAndMarksTheText) {
    ASSERT_EQ(loadFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"), "");
    computePositionKey();
    engineMove(55, 44);
    // The captured pawn stands on neither square of the move: it is one board row of ten beyond
    // the target, 44 + 10 = 54, which is d5.
    EXPECT_EQ(core.Board[54], 0x00);
    EXPECT_EQ(core.Board[44], 0x71);
    EXPECT_EQ(core.Board[55], 0x40);  // e5 is dark
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(presentation.MoveText), 6), "e5:d6 ");
    // Column 5 is the place of the piece letter, blank for a pawn, so the move text begins at
    // column 6.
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
    engineMove(85, 94, BlackFlag | Queen);
    EXPECT_EQ(core.Board[94], 0x85);
    EXPECT_EQ(core.Board[85], 0x00);  // e2 light, the flag kept
    EXPECT_EQ(panelLine(0).substr(25, 6), "e2:d1D");
    // The promotion letter D stands in the panel line but no longer in MoveText, where it could be
    // carried into the next move's text.
    EXPECT_EQ(presentation.MoveText[5], ' ');
    EXPECT_EQ(game.ReversibleMoveCount, 0);
    expectKeyFromScratch();
    // The record of the move kept the pieces as they stood before it.
    EXPECT_EQ(core.MovedPiece[0] & ColourAndType, BlackFlag | Pawn);
    EXPECT_EQ(core.CapturedPiece[0] & ColourAndType, WhiteFlag | Rook);
}

TEST_F(GameMoveTest, QuietEngineMoveCountsTowardsTheFiftyMoveRule) {
    game.ReversibleMoveCount = 4;
    engineMove(97, 76);  // Sg1-f3
    EXPECT_EQ(game.ReversibleMoveCount, 5);
    EXPECT_EQ(core.Board[76], WhiteFlag | MovedFlag | Knight);  // f3 is light
    EXPECT_EQ(panelLine(0).substr(6, 6), "g1-f3 ");
    const TextRecord r = drawnTwice(700, 500);
    EXPECT_EQ(r.text, panelLine(0)) << "the move line is drawn without fill";
    expectKeyFromScratch();
}

TEST_F(GameMoveTest, HumansPromotionIsPlacedAsAPawn) {
    ASSERT_EQ(loadFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"), "");
    game.HumanTurn = HumanToPlay;
    core.PromotionPiece = WhiteFlag | Queen;  // left over: not used for the human's move
    game.GameMoveFrom = 32;
    game.GameMoveTo = 22;
    // A start value other than 0 tells a kept counter from a reset one; the engine's pawn moves in
    // the tests above set it to 0.
    game.ReversibleMoveCount = 3;
    executeGameMove();
    EXPECT_EQ(pieceOn(core.Board, "b8"), WhiteFlag | Pawn);
    EXPECT_EQ(core.Board[22] & MovedFlag, MovedFlag);
    EXPECT_EQ(game.ReversibleMoveCount, 3) << "the human's move path keeps the counter";
}

}  // namespace
}  // namespace korvane::testing
