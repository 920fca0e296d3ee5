// The record as PGN: SAN with English letters read from the record's positions, the check and
// mate marks, disambiguation, set-up positions, a side handed over without a move, and an
// outside reader (Debian's pgn-extract) that replays the text into the moves played.
#include "engine/pgn.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "../support/test_support.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "uci/replay.h"

namespace korvane::testing {
namespace {

// Every test begins on a fresh record at the start position. A test that needs another position
// calls start again, which drops the record so far and opens a new one.
class PgnTest : public ::testing::Test {
protected:
    void SetUp() override { start(StartFen); }
    // An empty string from loadFen means the FEN was accepted, and the ply it hands back is where
    // the record's numbering begins. A failed ASSERT here or in play leaves only the helper: the
    // body of the calling test runs on.
    void start(const std::string& fen) {
        game = GameState{};
        setUpPosition(fen);
        int ply = 0;
        ASSERT_EQ(loadFen(fen, &ply), "");
        startGameRecord(ply, 0);
    }
    // Each word is looked up among the legal moves of the position reached so far, so the order
    // matters and an illegal move comes back as 0. Moves are added to the current record, so calls
    // can follow one another.
    void play(const std::string& moves) {
        std::istringstream in(moves);
        for (std::string uci; in >> uci;) {
            const Move m = findLegalMove(uci);
            ASSERT_NE(m, 0) << uci;
            playRecordedGameMove(m);
        }
    }
    // The movetext of the only game, without tags.
    static std::string moves(const RecordAsPgn& r, std::string_view result = "*") {
        const std::string text = pgnText(r, PgnTags{}, result);
        const size_t body = text.find("\n\n");
        // The 4 is the blank line before the movetext plus the two newlines that end the game. For
        // "1. e4 *" the text is body + 2 + 7 + 2 long, which leaves 7 characters.
        return text.substr(body + 2, text.size() - body - 4);
    }
};

// Capture, en passant, check, a promotion taking a rook, castling on both sides and a mate.
constexpr const char* GameMoves =
    "e2e4 d7d5 e4e5 f7f5 e5f6 a7a6 f1b5 c8d7 f6g7 b8c6 g7h8q e7e5 g1e2 d8e7 e1g1 e8c8 a2a3 d7h3 a3a4 e7g5 a4a5 "
    "g5g2";
// The same 22 half-moves: e5f6 is written exf6 with no mark for en passant, g7h8q becomes gxh8=Q,
// and e1g1 and e8c8 become O-O and O-O-O.
constexpr const char* GameSan =
    "1. e4 d5 2. e5 f5 3. exf6 a6 4. Bb5+ Bd7 5. fxg7 Nc6 6. gxh8=Q e5 7. Ne2 Qe7 8. O-O O-O-O 9. a3 Bh3 10. a4 "
    "Qg5 11. a5 Qxg2# 0-1";

// A wrapped line has its newline where a space would stand, so this swap gives back the unwrapped
// movetext.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

TEST_F(PgnTest, AGameWithEveryKindOfMoveInSan) {
    play(GameMoves);
    const RecordAsPgn r = readRecordAsPgn();
    EXPECT_EQ(r.halfMoves, 22);
    EXPECT_TRUE(r.mate);
    // Black's g5g2 was the last half-move, so White is to move and is the side mated, which fits
    // the 0-1 passed in below.
    EXPECT_TRUE(r.whiteToMove);
    ASSERT_EQ(r.stretches.size(), 1u);
    EXPECT_EQ(r.stretches[0].fen, "") << "the start position needs no FEN";
    EXPECT_EQ(oneLine(moves(r, "0-1")), GameSan);
}

TEST_F(PgnTest, ReadingLeavesTheEngineAsItWas) {
    play("e2e4 e7e5 g1f3");
    // Values that differ from a fresh state, so that a reader which reset the ply or left
    // generated moves in the list would show up in the comparison.
    core.Ply = 3;
    core.MoveListArea[5] = 0x1234;
    const Core before = core;
    readRecordAsPgn();
    EXPECT_EQ(std::memcmp(&before, &core, sizeof core), 0);
}

TEST_F(PgnTest, TakeBackDropsTheHalfMove) {
    play("e2e4 e7e5 g1f3");
    ASSERT_GE(takeBackHalfMove(), 0);
    // The half-move taken back was White's second, so White has the turn again before d2d4 is
    // looked up.
    core.SideToMove = WhiteToMove;
    EXPECT_EQ(moves(readRecordAsPgn()), "1. e4 e5 *");
    play("d2d4");
    // The new move takes number 2, the place g1f3 had, instead of coming after it.
    EXPECT_EQ(moves(readRecordAsPgn()), "1. e4 e5 2. d4 *");
}

// The file letter is tried first (Rad1), then the rank when the rival stands on the same file
// (R1a2). The queen on a4 shares its file with the one on a1 and its rank with the one on g4, so
// it needs both: Qa4d1.
TEST_F(PgnTest, PiecesThatCouldGoToTheSameSquareAreToldApart) {
    struct Case {
        const char* fen;
        const char* move;
        const char* san;
    } cases[] = {
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "1. Rad1 *"},
        {"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "a1a2", "1. R1a2 *"},
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "b1d2", "1. Nbd2 *"},
        {"4k3/8/8/8/7Q/8/8/3K3Q w - - 0 1", "h4e4", "1. Q4e4+ *"},
        {"5k2/8/8/8/Q5Q1/8/8/Q3K3 w - - 0 1", "a4d1", "1. Qa4d1 *"},
        // A pinned knight cannot go there, so no letter is needed.
        {"4k3/8/8/8/1b6/6N1/3N4/4K3 w - - 0 1", "g3e4", "1. Ne4 *"},
        {"4k3/8/8/8/8/6N1/3N4/4K3 w - - 0 1", "g3e4", "1. Nge4 *"},
        {"4k3/8/8/8/8/2b5/8/1N1NK3 w - - 0 1", "b1c3", "1. Nbxc3 *"},
        // Promotions to each piece, with and without capture, and a stalemate has no mark.
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "1. axb8=N *"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r", "1. a8=R+ *"},
        {"k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", "e1e2", "1. Ke2 *"},
        {"4k3/8/8/8/8/8/q7/4K3 b - - 0 1", "a2b1", "1... Qb1+ *"},
        {"k7/8/8/8/8/8/1Q6/4K3 w - - 0 1", "b2b7", "1. Qb7+ *"},
        {"k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", "g1g8", "1. Qg8# *"},
    };
    for (const Case& c : cases) {
        start(c.fen);
        play(c.move);
        const RecordAsPgn r = readRecordAsPgn();
        // The result stays "*" even after Qg8#, because it is the caller's argument; the mate mark
        // comes from the position.
        EXPECT_EQ(moves(r), c.san) << c.fen;
    }
}

TEST_F(PgnTest, ASetUpPositionGetsSetUpAndFen) {
    start("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    play("e8g8 e1c1");
    const RecordAsPgn r = readRecordAsPgn();
    ASSERT_EQ(r.stretches.size(), 1u);
    EXPECT_EQ(r.stretches[0].fen, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    const std::string text = pgnText(r, PgnTags{}, "*");
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\"]\n"), std::string::npos) << text;
    // Black moves first, so the game opens with "1..." and White's castling already carries number
    // 2.
    EXPECT_EQ(moves(r), "1... O-O 2. O-O-O *");
}

TEST_F(PgnTest, TheTagsComeInTheirOrderAndQuotesAreEscaped) {
    play("e2e4");
    PgnTags tags;
    tags.event = "A \"quoted\" event";
    tags.site = "Here";
    tags.date = "2026.12.18";
    tags.round = "-";
    tags.white = "Player";
    tags.black = "Korvane";
    tags.timeControl = "1/10";
    // The whole text is compared, which fixes the tag order, the backslash before each quote and
    // the two closing newlines that the moves helper counts on. Result is filled from the
    // argument, not from the tags.
    EXPECT_EQ(pgnText(readRecordAsPgn(), tags, "*"),
              "[Event \"A \\\"quoted\\\" event\"]\n[Site \"Here\"]\n[Date \"2026.12.18\"]\n[Round \"-\"]\n"
              "[White \"Player\"]\n[Black \"Korvane\"]\n[Result \"*\"]\n[TimeControl \"1/10\"]\n\n1. e4 *\n\n");
}

TEST_F(PgnTest, CommentsFollowTheirHalfMoveAndTheNextBlackMoveIsNumberedAgain) {
    play("e2e4 e7e5 g1f3");
    std::vector<std::string> comments(RecordLines);
    // The index is the number of the half-move, counted from 1: entry 1 follows e4 and entry 3
    // follows Nf3. Entry 2 is empty, so e5 gets no braces and White's next move is numbered as
    // usual.
    comments[1] = "+0.30/9";
    comments[3] = "-M2/12";
    const std::string text = pgnText(readRecordAsPgn(), PgnTags{}, "*", comments);
    EXPECT_NE(text.find("\n1. e4 {+0.30/9} 1... e5 2. Nf3 {-M2/12} *\n"), std::string::npos) << text;
}

TEST_F(PgnTest, ASideHandedOverWithoutAMoveStartsAGameOfItsOwn) {
    play("e2e4 e7e5");
    core.SideToMove = BlackToMove;  // the menu gives Black the move again
    play("g8f6 f1c4");
    const RecordAsPgn r = readRecordAsPgn();
    // Black moved last and now moves again, which one run of alternating moves cannot express, so
    // the record splits at that point.
    ASSERT_EQ(r.stretches.size(), 2u);
    // The result belongs to the last stretch only; the one before it ends with "*".
    const std::string text = pgnText(r, PgnTags{}, "1/2-1/2");
    EXPECT_NE(text.find("\n1. e4 e5 *\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2\"]"), std::string::npos)
        << text;
    // Numbering goes on from the full-move number 2 in the second FEN, hence "2... Nf6".
    EXPECT_NE(text.find("\n2... Nf6 3. Bc4 1/2-1/2\n"), std::string::npos) << text;
}

TEST_F(PgnTest, LongGamesWrapBefore80Columns) {
    // The knights are home again after each round of four half-moves, so the same string stays
    // legal 20 times and gives 80 half-moves, enough to need several lines.
    for (int i = 0; i < 20; ++i) play("g1f3 g8f6 f3g1 f6g8");
    const std::string text = pgnText(readRecordAsPgn(), PgnTags{}, "*");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 79u) << line;
}

// Debian's PGN reader replays the text and writes the moves back in UCI form.
TEST_F(PgnTest, PgnExtractReplaysTheGameIntoTheMovesPlayed) {
#if defined(_WIN32)
    GTEST_SKIP() << "pgn-extract is a program of the build host";
#endif
    const char* reader = "/usr/games/pgn-extract";
    // Opened only to see whether the program is there; without it the test is skipped, not failed.
    if (std::FILE* probe = std::fopen(reader, "r")) std::fclose(probe);
    else GTEST_SKIP() << "pgn-extract is not installed (scripts/packages.txt)";
    play(GameMoves);
    // Taken before start replaces the record, as the first game could not be read afterwards.
    std::string text = pgnText(readRecordAsPgn(), PgnTags{}, "0-1");
    start("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    play("e8g8 e1c1");
    // Each game's text ends with a blank line, so two can simply be joined into one file.
    text += pgnText(readRecordAsPgn(), PgnTags{}, "*");
    const std::string dir = ::testing::TempDir();
    const std::string file = dir + "/korvane-pgn-test.pgn", out = dir + "/korvane-pgn-test.uci",
                      errors = dir + "/korvane-pgn-test.log";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the reader opens it.
    std::ofstream(file) << text;
    const std::string command =
        std::string(reader) + " -s -Wuci --nomovenumbers --notags -o " + out + " " + file + " 2> " + errors;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream log(errors);
    const std::string complaints((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // With -s the reader keeps quiet about its progress, so whatever lands in this log counts as a
    // complaint about the PGN.
    EXPECT_EQ(complaints, "");
    std::ifstream in(out);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Line breaks become spaces and letters lower case, so neither wrapping nor a capital
    // promotion letter hides a match with GameMoves. The cast is needed because tolower is
    // undefined for negative char values.
    for (char& c : all) c = c == '\n' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(all.find(std::string(GameMoves) + " 0-1"), std::string::npos) << all;
    EXPECT_NE(all.find("e8g8 e1c1 *"), std::string::npos) << all;
}

}  // namespace
}  // namespace korvane::testing
