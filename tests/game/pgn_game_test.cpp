// korvane --pgn: the real program on the headless backend keeps its games. A game played to
// mate (capture, en passant, check, promotion, castling on both sides), a test position with
// SetUp/FEN and the engine's comment, a game left by a new game, a take-back, and no file
// at all when no game was played.
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "game/pgn_log.h"
#include "game/test_positions.h"
#include "game_fixture.h"
#include "menu_fixture.h"

namespace korvane::testing {
namespace {

// The PGN form of the local date, 2026.12.18.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::ostringstream text;
    text << std::put_time(std::localtime(&now), "%Y.%m.%d");
    return text.str();
}

// A half-move entered into the game as the engine plays its own (a promotion's piece whole).
void enter(const char* from, const char* to, PieceType promotion = NoPiece) {
    const Square f = squareOf(from), t = squareOf(to);
    const PieceCode placed =
        promotion ? PieceCode((core.Board[f] & (WhiteFlag | BlackFlag)) | promotion) : core.Board[f];
    updateKeyForGameMove(f, t, placed);
    playGameMove(f, t, promotion ? placed : 0);
    game.EnPassantDone = 0;
    game.GamePly = uint16_t(game.GamePly + 1);
    recordHalfMove(f, t, presentation.MovePanel[0]);
    core.SideToMove ^= BlackToMove;
    game.HumanTurn ^= 0x80;
    recomputePositionState();
}

class PgnGame : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        file_ = std::filesystem::current_path() / "games.pgn";
        ASSERT_EQ(keepGamesIn(file_.string()), "");
    }
    void TearDown() override {
        keepGamesIn("");
        GameRun::TearDown();
    }
    std::string written() const {
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path file_;
};

TEST_F(PgnGame, AGamePlayedToMateIsWrittenWithItsResult) {
    // Up to 11. a5 entered from inside the first search; the human takes Black and mates.
    onRightButton([] {
        unwindSearch();
        const char* moves[][2] = {{"e2", "e4"}, {"d7", "d5"}, {"e4", "e5"}, {"f7", "f5"}, {"e5", "f6"},
                                  {"a7", "a6"}, {"f1", "b5"}, {"c8", "d7"}, {"f6", "g7"}, {"b8", "c6"}};
        for (auto& m : moves) enter(m[0], m[1]);
        enter("g7", "h8", Queen);
        const char* more[][2] = {{"e7", "e5"}, {"g1", "e2"}, {"d8", "e7"}, {"e1", "g1"}, {"e8", "c8"},
                                 {"a2", "a3"}, {"d7", "h3"}, {"a3", "a4"}, {"e7", "g5"}, {"a4", "a5"}};
        for (auto& m : more) enter(m[0], m[1]);
        game.EngineColour = 0;
        game.HumanTurn = 0x80;
        refreshBoard();
        continueWith({startThinkingStep});
    });
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    // Black at the bottom now: g5-g2 is where b4-b7 is from White's side.
    then([] { return humanToMove() && game.GamePly == 21; }, drag("b4", "b7"));
    endWhen([] { return engineIdle(); });
    const std::string dayBefore = today();
    ASSERT_EQ(run(), 0);
    // The day the game began (the run may cross midnight).
    std::string text = written();
    const size_t date = text.find("[Date \"") + 7;
    ASSERT_LT(date, text.size());
    EXPECT_TRUE(text.compare(date, 10, dayBefore) == 0 || text.compare(date, 10, today()) == 0) << text;
    text.replace(date, 10, "YYYY.MM.DD");
    EXPECT_EQ(text,
              "[Event \"Korvane game\"]\n[Site \"Korvane\"]\n[Date \"YYYY.MM.DD"
              "\"]\n[Round \"-\"]\n[White \"Korvane\"]\n[Black \"Player\"]\n[Result \"0-1\"]\n"
              "[TimeControl \"1/10\"]\n\n"
              "1. e4 d5 2. e5 f5 3. exf6 a6 4. Bb5+ Bd7 5. fxg7 Nc6 6. gxh8=Q e5 7. Ne2 Qe7\n"
              "8. O-O O-O-O 9. a3 Bh3 10. a4 Qg5 11. a5 Qxg2# 0-1\n\n");
}

TEST_F(PgnGame, ATestPositionGetsSetUpAndFenAndTheEnginesMoveItsScore) {
    std::filesystem::create_directories("tests");
    std::ofstream("tests/mate.epd") << "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8#; id \"back rank\";\n";
    onRightButton([] {
        fillKeyMap();
        queueTyping("mate");
        headless::queueKeys({28});
        headless::queueKeys({});
        ASSERT_TRUE(loadTestPosition());
        game.TimeMode = 0xFE;  // a second a move instead of the analysis
        game.MoveTimeHard = game.MoveTimeSoft = 1;
        showTestId();
        continueWith({startFromBoard});
    });
    then([] { return humanToMove(); }, {rightClick(), {300, 300, 0}});
    endWhen([] { return engineIdle(); });
    ASSERT_EQ(run(), 0);
    const std::string text = written();
    EXPECT_NE(text.find("[White \"Korvane\"]\n[Black \"Player\"]\n[Result \"1-0\"]\n[TimeControl \"1/1\"]\n"
                        "[SetUp \"1\"]\n[FEN \"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\"]\n\n"),
              std::string::npos)
        << text;
    // The mate with the engine's score, a mate in one, and the depth it saw it at.
    const size_t moves = text.find("\n\n1. Ra8# {+M1/");
    ASSERT_NE(moves, std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find('}', moves)), "} 1-0\n\n") << text;
    EXPECT_EQ(text.find("Event", 10), std::string::npos) << "the game at start-up had no move: not written";
}

TEST_F(PgnGame, AGameLeftForANewGameEndsUnfinishedAndTheNextFollows) {
    int newGames = 0;
    onRightButton([&] {
        ++newGames;
        game.CustomStart = 0;
        continueWith({startNewGame});
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
    then([&] { return newGames == 1 && humanToMove() && game.GamePly == 0; }, drag("d2", "d4"));
    endWhen([] { return humanToMove() && game.GamePly == 2; });
    ASSERT_EQ(run(), 0);
    const std::string text = written();
    // Each game unfinished, its White move, Black's answer with the engine's comment.
    std::vector<std::string> firsts;
    const std::string head = "[Result \"*\"]\n[TimeControl \"1/10\"]\n\n1. ";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t line = at + head.size() - 3, end = text.find('\n', line);
        const std::string moves = text.substr(line, end - line);
        firsts.push_back(moves.substr(3, 2));
        EXPECT_NE(moves.find(" {"), std::string::npos) << moves;
        EXPECT_EQ(moves.substr(moves.size() - 3), "} *") << moves;
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"e4", "d4"})) << text;
}

TEST_F(PgnGame, ATakenBackMoveIsNotWritten) {
    int takenBack = 0;
    onRightButton([&] {
        if (!takeBack()) return;
        ++takenBack;
        continueWith({continueAfterTakeBack});
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return takenBack == 1; });
    ASSERT_EQ(run(), 0);
    const std::string text = written();
    EXPECT_NE(text.find("\n\n1. e4 *\n\n"), std::string::npos) << text;
}

TEST_F(PgnGame, NothingPlayedNothingWritten) {
    endWhen([] { return humanToMove(); }, false);
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(std::filesystem::exists(file_)) << "the file is opened only for a game";
}

#if !defined(_WIN32)  // Windows keeps no FIFOs in its file system
TEST_F(PgnGame, APipeNobodyReadsDoesNotHoldTheGameUp) {
    std::filesystem::remove(file_);
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    ASSERT_EQ(keepGamesIn(file_.string()), "");
    then([] { return humanToMove(); }, drag("e2", "e4"));
    endWhen([] { return humanToMove() && game.GamePly == 2; });
    ASSERT_EQ(run(), 0) << "ESC ended the program with the game unwritten";
    EXPECT_TRUE(std::filesystem::is_fifo(file_));
}
#endif

TEST(PgnFile, WhatCannotBeWrittenIsToldWithoutCreatingAnything) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "korvane-pgn-file";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(keepGamesIn(""), "");
    EXPECT_EQ(keepGamesIn((dir / "new.pgn").string()), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.pgn"));
    EXPECT_EQ(keepGamesIn(dir.string()), dir.string() + ": it is a folder");
    EXPECT_EQ(keepGamesIn((dir / "no" / "such" / "folder.pgn").string()),
              (dir / "no" / "such" / "folder.pgn").string() + ": No such file or directory");
#if defined(_WIN32)
    const bool privileged = false;  // a read-only file is read-only to everyone
#else
    const bool privileged = ::geteuid() == 0;
#endif
    if (!privileged) {
        std::ofstream(dir / "locked.pgn") << "";
        std::filesystem::permissions(dir / "locked.pgn", std::filesystem::perms::owner_read);
        EXPECT_EQ(keepGamesIn((dir / "locked.pgn").string()), (dir / "locked.pgn").string() + ": Permission denied");
        // Windows removes no read-only file.
        std::filesystem::permissions(dir / "locked.pgn", std::filesystem::perms::owner_all);
    }
    keepGamesIn("");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvane::testing
