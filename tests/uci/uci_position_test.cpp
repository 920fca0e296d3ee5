// The UCI front end's position handling, move listing and perft, in-process.
#include <cstddef>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "engine/game_state.h"
#include "uci/uci.h"

namespace korvane {
namespace {

struct Session {
    std::ostringstream out;
    UciEngine engine{out};
    std::string send(const std::string& line) {
        out.str("");
        engine.handle(line);
        return out.str();
    }
    std::string fen() {
        const std::string d = send("d");
        const auto at = d.find("Fen: ");
        return d.substr(at + 5, d.find('\n', at) - at - 5);
    }
};

TEST(UciPosition, MovesAreReplayedOnTheGameBoard) {
    Session s;
    s.send(
        "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3 f8e7 d1d2 "
        "e8g8 e1c1");
    EXPECT_EQ(s.fen(), "rn1q1rk1/1p2bppp/p2pbn2/4p3/4P3/1NN1BP2/PPPQ2PP/2KR1B1R b - - 4 10");
    EXPECT_EQ(s.engine.gamePly(), 19);
    // Castled rooks carry the moved flag on the game board; dark-square flags stay.
    EXPECT_EQ(core.Board[D1], 0x34);  // d1 is light: white rook, moved
    EXPECT_EQ(core.Board[F8], 0xE4);  // f8 is dark: black rook, moved
    EXPECT_EQ(core.BlackCastled, G8);
    EXPECT_EQ(core.WhiteCastled, C1);
}

TEST(UciPosition, EnPassantAndPromotionMoves) {
    Session s;
    s.send("position fen 4k3/1P6/8/4pP2/8/8/8/4K3 w - e6 0 1 moves f5e6 e8f8 b7b8q");
    EXPECT_EQ(s.fen(), "1Q3k2/8/4P3/8/8/8/8/4K3 b - - 0 2");
}

TEST(UciPosition, BadInputKeepsThePreviousPosition) {
    Session s;
    s.send("position startpos moves e2e4");
    const std::string before = s.fen();
    for (const char* bad : {"position startpos moves e7e5 e2e4", "position startpos moves e2e5",
                            "position startpos moves e7e8x", "position fen 8/8/8 w - - 0 1", "position",
                            "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves a1a1"}) {
        const std::string answer = s.send(bad);
        EXPECT_EQ(answer.rfind("info string ", 0), 0u) << bad << ": " << answer;
        EXPECT_EQ(s.fen(), before) << bad;
    }
}

// What a game set-up leaves for the search: the board and derived state, the record and the
// counters the draw rules read.
struct GameSnapshot {
    std::unique_ptr<Core> core = std::make_unique<Core>(korvane::core);
    std::unique_ptr<GameState> game = std::make_unique<GameState>(korvane::game);
};

void expectSameGame(const GameSnapshot& a, const GameSnapshot& b, const std::string& what) {
    EXPECT_EQ(0, std::memcmp(a.core->Board, b.core->Board, sizeof a.core->Board)) << what;
    EXPECT_EQ(a.core->PositionKey.low, b.core->PositionKey.low) << what;
    EXPECT_EQ(a.core->PositionKey.high, b.core->PositionKey.high) << what;
    EXPECT_EQ(a.core->SideToMove, b.core->SideToMove) << what;
    EXPECT_EQ(a.core->LastMoveFrom, b.core->LastMoveFrom) << what;
    EXPECT_EQ(a.core->LastMoveTo, b.core->LastMoveTo) << what;
    EXPECT_EQ(a.game->GamePly, b.game->GamePly) << what;
    EXPECT_EQ(a.game->ReversibleMoveCount, b.game->ReversibleMoveCount) << what;
    ASSERT_EQ(a.game->MoveRecordOffset, b.game->MoveRecordOffset) << what;
    EXPECT_EQ(0, std::memcmp(a.game->GameRecord, b.game->GameRecord, a.game->MoveRecordOffset)) << what;
    // Everything else of the engine's position too, apart from the search's scratch plies.
    EXPECT_EQ(0, std::memcmp(a.core.get(), b.core.get(), offsetof(Core, MoveListArea))) << what;
}

TEST(UciPosition, OnlyTheMovesAddedToTheGameArePlayed) {
    // Knight moves to and fro, long enough for the record to drop its oldest lines, with a
    // pawn move now and then so that the counters start again.
    std::vector<std::string> game;
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"};
    for (int i = 0; i < 640; ++i) game.push_back(cycle[i % 8]);
    game.insert(game.begin() + 200, {"a2a3", "a7a6"});
    game.insert(game.begin() + 400, {"h2h3", "h7h6"});
    auto command = [&game](const std::string& start, size_t n, const std::string& changed = "") {
        std::string text = "position " + start + " moves";
        for (size_t i = 0; i < n; ++i) text += ' ' + (i + 1 == n && !changed.empty() ? changed : game[i]);
        return text;
    };
    struct Step {
        size_t plies;
        const char* changedLast;  // the last move replaced: another game with the same start
        uint64_t played;          // moves played for it
    };
    const Step steps[] = {
        {1, "", 1},     {2, "", 1},       {10, "", 8},    {10, "", 0},
        {300, "", 290}, {301, "", 1},     {299, "", 299},  // taken back: replayed from the start
        {300, "", 1},   {301, "b1c3", 1},                  // goes on from the held game
        {301, "", 301},                                    // another last move: replayed from the start
        {642, "", 341}, {643, "", 1},
    };
    Session incremental;
    Session full;
    for (const Step& step : steps) {
        const std::string position = command("startpos", step.plies, step.changedLast);
        const uint64_t before = incremental.engine.replayedMoves();
        EXPECT_EQ(incremental.send(position), "") << step.plies;
        EXPECT_EQ(incremental.engine.replayedMoves() - before, step.played) << step.plies;
        const GameSnapshot got;
        // A search in between must not change the game the next command goes on from.
        incremental.send("go depth 1");
        incremental.engine.waitForSearch();

        full.send("ucinewgame");
        full.send(position);
        expectSameGame(got, GameSnapshot{}, std::to_string(step.plies) + " plies " + step.changedLast);
    }
    // From a FEN, and back to the start position.
    const std::string fen = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 moves ";
    for (const std::string& position :
         {fen + "e1g1", fen + "e1g1 e8c8", fen + "e1g1 e8c8 d5e6", command("startpos", 3)}) {
        incremental.send(position);
        const GameSnapshot got;
        full.send("ucinewgame");
        full.send(position);
        expectSameGame(got, GameSnapshot{}, position);
    }
}

TEST(UciPosition, MovesListsTheGeneratorOrder) {
    Session s;
    s.send("position startpos");
    EXPECT_EQ(
        s.send("moves"),
        "moves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4\n");
    s.send("position fen r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const std::string moves = s.send("moves");
    EXPECT_EQ(moves.substr(0, 5 + 12 * 6),
              "moves b7b8q b7b8r b7b8b b7b8n b7c8q b7c8r b7c8b b7c8n b7a8q b7a8r b7a8b b7a8n");
}

TEST(UciPosition, PerftDividesByRootMove) {
    Session s;
    s.send("position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
    const std::string out = s.send("go perft 3");
    EXPECT_NE(out.find("b4b1: "), std::string::npos);
    EXPECT_NE(out.find("\nNodes searched: 2812\n"), std::string::npos);
    EXPECT_EQ(s.send("go perft 0").rfind("info string", 0), 0u);
}

}  // namespace
}  // namespace korvane
