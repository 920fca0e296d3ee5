// korvane --pgn: the real program on the headless backend keeps its games. A game played to
// mate (capture, en passant, check, promotion, castling on both sides), a test position with
// SetUp/FEN and the engine's comment, a game left by a new game or a test position, a
// take-back, and no file at all when no game was played. A game that does not fit is not
// written at all and told each time, on a full filesystem and with writes that fail half-way.
#if !defined(_WIN32)
#include <sys/mount.h>
#endif
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "game/options.h"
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
    game.EnPassantDone = NoEnPassant;
    game.GamePly = uint16_t(game.GamePly + 1);
    recordHalfMove(f, t, presentation.MovePanel[0]);
    core.SideToMove ^= BlackToMove;
    game.HumanTurn ^= 0x80;
    recomputePositionState();
}

// keepGamesIn names the file for the games to come and returns an empty string, or a message when
// the path cannot be used. TearDown clears the name before the base class cleans up, so no later
// test writes there.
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
        // The callback runs inside a search of the starting position; that search has to be left
        // before the board is changed under it.
        unwindSearch();
        const char* moves[][2] = {{"e2", "e4"}, {"d7", "d5"}, {"e4", "e5"}, {"f7", "f5"}, {"e5", "f6"},
                                  {"a7", "a6"}, {"f1", "b5"}, {"c8", "d7"}, {"f6", "g7"}, {"b8", "c6"}};
        for (auto& m : moves) enter(m[0], m[1]);
        // Entered on its own because it promotes. With ten half-moves before it and ten after it
        // GamePly stands at 21, which the step for the mating drag waits for.
        enter("g7", "h8", Queen);
        const char* more[][2] = {{"e7", "e5"}, {"g1", "e2"}, {"d8", "e7"}, {"e1", "g1"}, {"e8", "c8"},
                                 {"a2", "a3"}, {"d7", "h3"}, {"a3", "a4"}, {"e7", "g5"}, {"a4", "a5"}};
        for (auto& m : more) enter(m[0], m[1]);
        // EngineColour 0 gives the engine White, hence Korvane as White and Player as Black in the
        // tags.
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
    // The date is the one part that varies; with it replaced, the whole file can be compared
    // literally. The moves up to 11. a5 carry no comments in braces, because they were entered and
    // not searched.
    text.replace(date, 10, "YYYY.MM.DD");
    EXPECT_EQ(text,
              "[Event \"Korvane game\"]\n[Site \"Korvane\"]\n[Date \"YYYY.MM.DD"
              "\"]\n[Round \"-\"]\n[White \"Korvane\"]\n[Black \"Player\"]\n[Result \"0-1\"]\n"
              "[TimeControl \"1/10\"]\n\n"
              "1. e4 d5 2. e5 f5 3. exf6 a6 4. Bb5+ Bd7 5. fxg7 Nc6 6. gxh8=Q e5 7. Ne2 Qe7\n"
              "8. O-O O-O-O 9. a3 Bh3 10. a4 Qg5 11. a5 Qxg2# 0-1\n\n");
}

TEST_F(PgnGame, ATestPositionGetsSetUpAndFenAndTheEnginesMoveItsScore) {
    // The file has to be there before the click loads it: the typed name mate leads to
    // tests/mate.epd under the current folder.
    std::filesystem::create_directories("tests");
    std::ofstream("tests/mate.epd") << "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8#; id \"back rank\";\n";
    onRightButton([] {
        fillKeyMap();
        queueTyping("mate");
        headless::queueKeys({28});
        headless::queueKeys({});
        ASSERT_TRUE(loadTestPosition());
        game.TimeMode = 0xFE;  // a second a move instead of the analysis
        // The limit of one second shows up as 1/1 in the TimeControl tag, against 1/10 in the
        // other games.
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
    // The first tag line has Event at offset 1, so a hit from offset 10 on would mean a second
    // game.
    EXPECT_EQ(text.find("Event", 10), std::string::npos) << "the game at start-up had no move: not written";
}

// The steps run in order: e4 and the engine's answer, the right click that starts a new game, then
// d4 once the count and ply 0 show that the second game is on.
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
        // head ends in the move number, a dot and a space; stepping back over these three
        // characters makes the line begin at the number, and substr(3, 2) then gives e4 or d4.
        const size_t line = at + head.size() - 3, end = text.find('\n', line);
        const std::string moves = text.substr(line, end - line);
        firsts.push_back(moves.substr(3, 2));
        EXPECT_NE(moves.find(" {"), std::string::npos) << moves;
        EXPECT_EQ(moves.substr(moves.size() - 3), "} *") << moves;
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"e4", "d4"})) << text;
}

TEST_F(PgnGame, AGameLeftForATestPositionKeepsTheTimeControlItWasPlayedAt) {
    std::filesystem::create_directories("tests");
    std::ofstream("tests/mate.epd") << "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8#; id \"back rank\";\n";
    bool loaded = false;
    onRightButton([&] {
        fillKeyMap();
        queueTyping("mate");
        headless::queueKeys({28});
        headless::queueKeys({});
        ASSERT_TRUE(loadTestPosition());  // switches to analysis
        loaded = true;
        showTestId();
        continueWith({startFromBoard});
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return loaded && game.GamePly == 0; });
    ASSERT_EQ(run(), 0);
    const std::string text = written();
    EXPECT_NE(text.find("[Result \"*\"]\n[TimeControl \"1/10\"]\n\n1. e4 "), std::string::npos) << text;
}

TEST_F(PgnGame, AGameWhoseTimeControlChangedHasNoSingleOne) {
    int changes = 0;
    onRightButton([&] {
        if (++changes == 1) {
            chooseGameTime(300);  // after 1. e4 and the answer: the rest is blitz
            return;
        }
        game.CustomStart = 0;
        continueWith({startNewGame});
    });
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
    then([&] { return changes == 1 && humanToMove(); }, drag("d2", "d4"));
    then([] { return humanToMove() && game.GamePly == 4; }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return changes == 2 && humanToMove() && game.GamePly == 0; });
    ASSERT_EQ(run(), 0);
    const std::string text = written();
    EXPECT_NE(text.find("[Result \"*\"]\n[TimeControl \"?\"]\n\n1. e4 "), std::string::npos) << text;
}

TEST_F(PgnGame, ATakenBackMoveIsNotWritten) {
    int takenBack = 0;
    onRightButton([&] {
        if (!takeBack()) return;
        ++takenBack;
        continueWith({continueAfterTakeBack});
    });
    // On the human's turn the engine's answer to 2. d4 and 2. d4 itself go.
    then([] { return humanToMove(); }, drag("e2", "e4"));
    then([] { return humanToMove() && game.GamePly == 2; }, drag("d2", "d4"));
    then([] { return humanToMove() && game.GamePly == 4; }, {rightClick(), {300, 300, 0}});
    endWhen([&] { return takenBack == 1; });
    ASSERT_EQ(run(), 0);
    const std::string text = written();
    const size_t moves = text.find("\n\n1. e4 ");
    ASSERT_NE(moves, std::string::npos) << text;
    const std::string line = text.substr(moves + 2, text.find('\n', moves + 2) - moves - 2);
    EXPECT_EQ(line.find("2."), std::string::npos) << text;
    EXPECT_EQ(line.substr(line.size() - 3), "} *") << "the engine's answer with its comment, unfinished";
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

// Games left for a new game, one after the other, each with 1. e4 and the engine's answer;
// `beforeNewGame` runs as each is left (k = 1, 2, ...), before it is written.
class PgnGames : public PgnGame {
protected:
    void playGames(int count, std::function<void(int)> beforeNewGame) {
        onRightButton([this, beforeNewGame] {
            beforeNewGame(++left_);
            game.CustomStart = 0;
            continueWith({startNewGame});
        });
        for (int k = 0; k < count; ++k) {
            then([this, k] { return left_ == k && humanToMove() && game.GamePly == 0; }, drag("e2", "e4"));
            then([this, k] { return left_ == k && humanToMove() && game.GamePly == 2; }, {rightClick(), {300, 300, 0}});
        }
        endWhen([this, count] { return left_ == count && humanToMove(); });
        ::testing::internal::CaptureStderr();
        const int status = run();
        stderr_ = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0);
    }
    // The notices drawn at the top of the screen, one text per buffer drawn into.
    static std::vector<std::string> notices() {
        std::vector<std::string> texts;
        for (const TextRecord& r : headless::textLog())
            if (r.x == PgnNoticeX && r.y == PgnNoticeY)
                texts.push_back(r.text.substr(0, r.text.find_last_not_of(' ') + 1));
        return texts;
    }
    int left_ = 0;
    std::string stderr_;
};

TEST_F(PgnGames, AWriteFailingHalfWayLeavesTheFileAsItWasAndIsToldEachTime) {
    std::ofstream(file_) << "[Event \"before\"]\n\n1. d4 *\n\n";
    const std::string before = written();
    int calls = 0;
    playGames(3, [&](int k) {
        // The first two games: half of the text goes in, then the disk is full.
        if (k <= 2)
            writePgnWith([&](int fd, const char* data, size_t size) -> ssize_t {
                if (++calls % 2 == 0) {
                    errno = ENOSPC;
                    return -1;
                }
                return ::write(fd, data, size / 2);
            });
        else writePgnWith({});
    });
    writePgnWith({});
    const std::string text = written();
    ASSERT_EQ(text.substr(0, before.size()), before) << text;
    // Only the third game follows, whole.
    const std::string after = text.substr(before.size());
    EXPECT_EQ(after.rfind("[Event \"Korvane game\"]\n", 0), 0u) << text;
    EXPECT_EQ(after.find("[Event", 1), std::string::npos) << text;
    EXPECT_EQ(after.substr(after.size() - 5), "} *\n\n") << text;
    // Both failures told on standard error and on the screen, in both buffers.
    const std::string told = "The game could not be written to " + file_.string() + ": No space left on device";
    EXPECT_EQ(stderr_, "korvane: " + told + "\nkorvane: " + told + "\n");
    const std::vector<std::string> shown = notices();
    EXPECT_EQ(shown, std::vector<std::string>(4, told));
    std::vector<int> buffers;
    for (const TextRecord& r : headless::textLog())
        if (r.x == PgnNoticeX && r.y == PgnNoticeY) buffers.push_back(r.buffer);
    ASSERT_EQ(buffers.size(), 4u);
    EXPECT_NE(buffers[0], buffers[1]);
}

#if !defined(_WIN32)  // a small filesystem of its own needs Linux's mount
// A tmpfs of 64 KB filled but for 60 bytes at the end of the file: the game does not fit and
// nothing of it is written; once there is room again the next game is appended whole.
TEST_F(PgnGames, OnAFullFilesystemNothingOfTheGameIsWritten) {
    const std::filesystem::path disk = std::filesystem::current_path() / "disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): needs root and the right to mount";
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    file_ = disk / "games.pgn";
    ASSERT_EQ(keepGamesIn(file_.string()), "");
    // The file ends 60 bytes before its last page; a filler takes every other page.
    const std::string head = "[Event \"before\"]\n\n1. d4 *\n\n";
    std::ofstream(file_) << head << std::string(4036 - head.size() - 1, ';') << "\n";
    ASSERT_EQ(std::filesystem::file_size(file_), 4036u);
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string page(4096, 'x');
        while (filler.write(page.data(), std::streamsize(page.size())) && filler.flush()) {
        }
    }
    const std::string before = written();
    playGames(2, [&](int k) {
        if (k == 2) std::filesystem::remove(disk / "filler");
    });
    const std::string text = written();
    ASSERT_EQ(text.substr(0, before.size()), before) << "a fragment was left in the file";
    const std::string after = text.substr(before.size());
    EXPECT_EQ(after.rfind("[Event \"Korvane game\"]\n", 0), 0u) << after;
    EXPECT_EQ(after.find("[Event", 1), std::string::npos) << after;
    EXPECT_EQ(after.substr(after.size() - 5), "} *\n\n") << after;
    const std::string told = "The game could not be written to " + file_.string() + ": No space left on device";
    EXPECT_EQ(stderr_, "korvane: " + told + "\n");
    EXPECT_EQ(notices(), std::vector<std::string>(2, told));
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
