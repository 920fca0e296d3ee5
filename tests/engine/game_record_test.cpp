// The one game record both front ends write: the game move's counters, the record's bound, the
// repetition count and take-back of a line.
#include "engine/game_record.h"

#include "../support/test_support.h"
#include "engine/game_move.h"
#include "uci/replay.h"

namespace korvane::testing {
namespace {

// Every test begins with a reset game, the start position and a record that holds just the start
// line, so MoveRecordOffset is one line long before the first move. The position is set up before
// the record is started.
class GameRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = GameState{};
        setUpPosition();
        startGameRecord(0, 0);
    }
    // Goes through the game's own path, so the board, the counters and the record move on
    // together. findLegalMove gives 0 when the text matches no legal move.
    void play(const char* uci) {
        const Move m = findLegalMove(uci);
        ASSERT_NE(m, 0) << uci;
        playRecordedGameMove(m);
    }
};

TEST_F(GameRecordTest, ReversibleCountRisesForQuietMovesAndCastlingAndRestartsOnPawnsAndCaptures) {
    struct Step {
        const char* move;
        int count;
    } steps[] = {{"g1f3", 1}, {"g8f6", 2}, {"e2e4", 0}, {"f6e4", 0}, {"f1e2", 1},
                 {"b8c6", 2}, {"e1g1", 3}, {"e4d2", 0}, {"c1d2", 0}};
    for (const Step& s : steps) {
        play(s.move);
        EXPECT_EQ(game.ReversibleMoveCount, s.count) << s.move;
    }
}

TEST_F(GameRecordTest, EveryLineHoldsTheMoveThePositionAndTheKey) {
    play("e2e4");
    play("e7e5");
    ASSERT_EQ(game.MoveRecordOffset, 3 * RecordLineSize);
    const uint8_t* line = recordLine(2);
    // Mailbox squares of the latest move: e7 is 35 and e5 is 55.
    EXPECT_EQ(line[0], 35);
    EXPECT_EQ(line[1], 55);
    EXPECT_EQ(std::memcmp(line + RecordBoardOffset, &core.Board[A8], PlayingSpan), 0);
    // The line keeps the low 16 bits of the key's low half, low byte first.
    EXPECT_EQ(line[RecordKeyLowOffset] | line[RecordKeyLowOffset + 1] << 8, int(core.PositionKey.low & 0xFFFF));
    EXPECT_EQ(latestRecordLine(), 2);
}

TEST_F(GameRecordTest, TakeBackRestoresTheLineBeforeAndRefusesAtTheStart) {
    const KeyPair start = core.PositionKey;
    play("g1f3");
    const KeyPair afterFirst = core.PositionKey;
    uint8_t board[78];
    std::memcpy(board, &core.Board[A8], PlayingSpan);
    play("b8c6");
    // The result is the game ply reached: 1 after the second move is undone, 0 at the start, and
    // -1 when there is nothing left to take back.
    EXPECT_EQ(takeBackHalfMove(), 1);
    EXPECT_EQ(game.GamePly, 1);
    EXPECT_EQ(game.MoveRecordOffset, 2 * RecordLineSize);
    EXPECT_EQ(core.PositionKey, afterFirst);
    EXPECT_EQ(std::memcmp(board, &core.Board[A8], PlayingSpan), 0);
    // The last move has to come back too, because en passant is judged by it.
    EXPECT_EQ(core.LastMoveFrom, G1);
    EXPECT_EQ(core.LastMoveTo, F3);
    EXPECT_EQ(takeBackHalfMove(), 0);
    EXPECT_EQ(core.PositionKey, start);
    EXPECT_EQ(takeBackHalfMove(), -1);
    EXPECT_EQ(game.MoveRecordOffset, RecordLineSize);
}

TEST_F(GameRecordTest, RepetitionsCountThePlacementWhoeverIsToMove) {
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}) play(m);
    // The count includes the position on the board: the placement after g1f3 arises at plies 1 and
    // 5, which gives 2, and again at ply 9, which gives 3.
    EXPECT_EQ(countRepetitions(), 2) << "the knights' moved flags do not tell the placements apart";
    for (const char* m : {"g8f6", "f3g1"}) play(m);
    EXPECT_EQ(countRepetitions(), 2);
    for (const char* m : {"f6g8", "g1f3"}) play(m);
    EXPECT_EQ(countRepetitions(), 3);
}

TEST_F(GameRecordTest, AFullRecordRefusesTheNextLineWithoutWritingBeyondIt) {
    // Jumps to the last usable line, so exactly one more half-move fits. The refused one must
    // leave the offset where it was.
    game.MoveRecordOffset = uint16_t((UsableRecordLines - 1) * RecordLineSize);
    EXPECT_FALSE(recordFull());
    const uint8_t panel[38] = {};
    EXPECT_TRUE(recordHalfMove(85, 65, panel));
    EXPECT_TRUE(recordFull());
    const uint16_t offset = game.MoveRecordOffset;
    EXPECT_FALSE(recordHalfMove(35, 55, panel));
    EXPECT_EQ(game.MoveRecordOffset, offset);
    EXPECT_LE(int(offset), 0xFFFF) << "the offset never wraps";
    EXPECT_LE(UsableRecordLines * RecordLineSize, int(sizeof game.GameRecord));
}

}  // namespace
}  // namespace korvane::testing
