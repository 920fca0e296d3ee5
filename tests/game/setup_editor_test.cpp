// The set-up editor: the palette under both buttons, clearing, dropping only above y 580,
// and finishing.
#include "game/setup_editor.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/game_record.h"
#include "menu_fixture.h"
#include "search/ttable.h"

namespace korvane::testing {
namespace {

using SetupEditorTest = GameUnitTest;

constexpr int Left = headless::LeftButton, Right = headless::RightButton;

MouseState at(int x, int y, int buttons = 0) { return {x, y, buttons}; }

// One mouse reading of a script; `check` runs just before the editor takes it.
struct Step {
    MouseState reading;
    std::function<void()> check = nullptr;
};

// Runs the editor on the script; false when it was still open once the script was used up.
bool editOn(std::vector<Step> script) {
    size_t next = 0;
    headless::setMouseFeeder([&](MouseState& m) -> bool {
        if (next == script.size()) throw StillOpen{};
        if (script[next].check) script[next].check();
        m = script[next++].reading;
        return true;
    });
    try {
        runSetupEditor();
        return true;
    } catch (const StillOpen&) {
        return false;
    }
}

TEST_F(SetupEditorTest, PaletteUnderBothButtons) {
    struct Case {
        int x;
        bool right;
        PaletteAction action;
        uint8_t piece;
        int sprite;
    };
    const Case cases[] = {
        {45, false, PaletteAction::Piece, 0x11, PawnWhiteSprite},
        {89, true, PaletteAction::Piece, 0x81, PawnBlackSprite},
        {90, false, PaletteAction::None, 0, 0},
        {100, true, PaletteAction::None, 0, 0},
        {110, false, PaletteAction::None, 0, 0},
        {111, false, PaletteAction::Piece, 0x12, KnightWhiteSprite},
        {154, true, PaletteAction::Piece, 0x82, KnightBlackSprite},
        {155, true, PaletteAction::None, 0, 0},
        {200, false, PaletteAction::Piece, 0x13, BishopWhiteSprite},
        {200, true, PaletteAction::Piece, 0x83, BishopBlackSprite},
        {241, false, PaletteAction::Piece, 0x14, RookWhiteSprite},
        {284, true, PaletteAction::Piece, 0x84, RookBlackSprite},
        {306, false, PaletteAction::Piece, 0x15, QueenWhiteSprite},
        {349, true, PaletteAction::Piece, 0x85, QueenBlackSprite},
        {370, false, PaletteAction::None, 0, 0},
        {371, false, PaletteAction::Piece, 0x16, KingWhiteSprite},
        {414, true, PaletteAction::Piece, 0x86, KingBlackSprite},
        {415, false, PaletteAction::None, 0, 0},
        {425, false, PaletteAction::None, 0, 0},
        {426, false, PaletteAction::Clear, 0, 0},
        {450, true, PaletteAction::None, 0, 0},
        {490, false, PaletteAction::Clear, 0, 0},
        {491, false, PaletteAction::Finish, 0, 0},
        {520, true, PaletteAction::None, 0, 0},
    };
    for (const Case& c : cases) {
        const PaletteChoice p = paletteAt(c.x, c.right);
        EXPECT_EQ(p.action, c.action) << c.x << (c.right ? " right" : " left");
        if (c.action == PaletteAction::Piece) {
            EXPECT_EQ(p.piece, c.piece) << c.x;
            EXPECT_EQ(p.sprite, c.sprite) << c.x;
        }
    }
}

TEST_F(SetupEditorTest, OpeningShowsThePaletteAndItsPointer) {
    EXPECT_FALSE(editOn({}));
    EXPECT_EQ(spriteBuffers(SetUpBackSprite, SetUpStripX, SetUpStripY), 3);
    EXPECT_EQ(spriteBuffers(SetUpSprite, 40, 665), 3);
    EXPECT_EQ(spriteBuffers(MenuSprite, MenuStripX, MenuStripY), 3);
    EXPECT_EQ(spritesDrawn(MenuCursorSprite, 80, 670), 1);
    EXPECT_EQ(headless::mouseState().x, 80);
    EXPECT_EQ(headless::mouseState().y, 670);
    EXPECT_EQ(control.CursorSprite, MenuCursorSprite);
    EXPECT_EQ(editor.EditBackground.width, PointerWidth);
}

TEST_F(SetupEditorTest, APieceIsDroppedOnlyOnceThePointerIsAboveY580) {
    const auto stillCarried = [] {
        EXPECT_EQ(control.CursorSprite, KingWhiteSprite);
        EXPECT_EQ(control.HeldPiece, 0x16);
        EXPECT_EQ(core.Board[F1], StartBoard[F1]);
    };
    EXPECT_FALSE(editOn({{at(380, 680, Left)},
                         {at(380, 680), stillCarried},
                         {at(380, 600), stillCarried},
                         {at(380, 580), stillCarried},
                         {at(380, 579), stillCarried}}));
    // Crossing y 580 upwards dropped it on the bottom rank square under the pointer: f1 in
    // White's view.
    EXPECT_EQ(control.CursorSprite, MenuCursorSprite);
    EXPECT_EQ(core.Board[F1], 0x16 | (EmptyBoard[F1] & DarkSquareFlag));
    EXPECT_EQ(presentation.DisplayBoard[F1], 0x16);
    EXPECT_EQ(editor.EditBackground.width, 64);
    EXPECT_EQ(editor.EditBackground.height, 55);

    // The pointer's place is shown in the engine-value fields.
    EXPECT_EQ(search.Alpha[0], 0x8000 + 380);
    EXPECT_EQ(search.Beta[0], 0x8000 + 579);
    EXPECT_EQ(drawnTwice(AlphaField).text, "a = 380         ");
    EXPECT_EQ(drawnTwice(BetaField).text, "b = 579         ");
}

// A picture of one colour in a sprite slot, keyed on black as the program's pictures are.
void loadPlainPicture(int number, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("korvane-plain-" + std::to_string(::getpid()) + "-" + std::to_string(number) + ".bmp");
    writeSolidBmp(file, width, height, uint32_t(b) << 16 | g << 8 | r);
    ASSERT_TRUE(loadSprite(number, file.string()));
    setSpriteTransparentColour(number, 0);
    std::filesystem::remove(file);
}

TEST_F(SetupEditorTest, APieceCarriedAcrossThePaletteLeavesNoTrail) {
    // Pictures of the real sizes; the king fills the whole of its 64 x 61 picture.
    loadPlainPicture(SetUpBackSprite, 1024, 90, 150, 150, 150);
    loadPlainPicture(SetUpSprite, 960, 36, 220, 200, 180);
    loadPlainPicture(KingWhiteSprite, 64, 61, 250, 250, 240);
    loadPlainPicture(MenuCursorSprite, 20, 32, 40, 40, 200);
    const size_t n = size_t(ScreenWidth) * ScreenHeight;
    std::vector<Pixel> shown, hidden;
    std::vector<Step> script{{at(80, 670),
                              [&] {
                                  shown.assign(visibleBuffer(), visibleBuffer() + n);
                                  hidden.assign(backBuffer(), backBuffer() + n);
                              }},
                             {at(380, 680, Left)}};
    for (int x = 360; x >= 60; x -= 20) script.push_back({at(x, 690 - x % 40 / 4, Left)});
    script.push_back({at(60, 690)});
    EXPECT_FALSE(editOn(script));
    ASSERT_EQ(control.CursorSprite, KingWhiteSprite);

    // From the palette down, both buffers are as the editor opened them, apart from where the
    // arrow stood then and the king stands now.
    auto inside = [](int x, int y, int x0, int y0, int w, int h) {
        return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
    };
    int stray = 0;
    for (int y = 660; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            if (inside(x, y, 80, 670, 20, 32) || inside(x, y, 60, 690, 64, 61)) continue;
            const size_t i = size_t(y) * ScreenWidth + size_t(x);
            stray += visibleBuffer()[i] != shown[i];
            stray += backBuffer()[i] != hidden[i];
        }
    EXPECT_EQ(stray, 0);
}

TEST_F(SetupEditorTest, RightButtonTakesBlackAndBetweenTheCellsNothing) {
    EXPECT_FALSE(editOn({{at(100, 680, Right)}, {at(100, 680)}, {at(100, 200)}}));
    EXPECT_EQ(control.CursorSprite, MenuCursorSprite);
    EXPECT_EQ(core.Board[B7], StartBoard[B7]);

    // A black pawn on b7 in White's view; a black queen on g2, the same place in Black's.
    EXPECT_FALSE(editOn({{at(60, 690, Right)}, {at(100, 200)}}));
    EXPECT_EQ(core.Board[B7], 0x81 | (EmptyBoard[B7] & DarkSquareFlag));
    game.EngineColour = EnginePlaysWhite;
    EXPECT_FALSE(editOn({{at(320, 690, Right)}, {at(100, 200)}}));
    EXPECT_EQ(core.Board[G2], 0x85 | (EmptyBoard[G2] & DarkSquareFlag));
}

TEST_F(SetupEditorTest, ClearAndFinish) {
    core.SideToMove = BlackToMove;
    game.GamePly = 9;
    EXPECT_FALSE(editOn({{at(450, 680, Right)}, {at(450, 680)}}));
    EXPECT_EQ(core.Board[E1], StartBoard[E1]) << "the right button does not clear";

    // Cleared; a white pawn taken and dropped on a5 (column 0, row 3); finished.
    EXPECT_TRUE(editOn({{at(450, 680, Left)},
                        {at(450, 680)},
                        {at(60, 690, Left)},
                        {at(60, 690)},
                        {at(60, 300)},
                        {at(500, 690, Left)}}));
    for (int s = 0; s < 120; ++s) {
        const uint8_t expected = s == A5 ? uint8_t(0x11 | (EmptyBoard[s] & DarkSquareFlag)) : EmptyBoard[s];
        EXPECT_EQ(core.Board[s], expected) << s;
    }
    EXPECT_EQ(game.CustomStart, CustomPosition);
    EXPECT_EQ(control.CursorSprite, CursorSpriteNumber);
    EXPECT_EQ(control.CursorX, PointerHomeX);
    EXPECT_EQ(control.CursorY, PointerHomeY);
    EXPECT_EQ(headless::mouseState().x, PointerHomeX);
    EXPECT_EQ(headless::mouseState().y, PointerHomeY);
    EXPECT_EQ(spritesDrawn(CursorSpriteNumber, PointerHomeX, PointerHomeY), 1);
    // Side to move and the game counters are the menu's to change.
    EXPECT_EQ(core.SideToMove, BlackToMove);
    EXPECT_EQ(game.GamePly, 9);
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// A short search with a guard: iterations up to depth 4, and abandoned after many polls.
class ShortSearch : public SearchHost {
public:
    long polls = 0;
    void poll() override {
        if (++polls > 300'000) throw SearchAbandoned{};
    }
    bool iterationLimitReached(int depth) override { return depth > 4; }
};

// The faults the random placements found, one position each: a side without a king, and a
// pawn on its last rank with the border ahead.
TEST(EditorPositions, MissingKingsAndPawnsOnTheirLastRankStayOnTheBoard) {
    struct Case {
        const char* name;
        std::vector<std::pair<Square, uint8_t>> pieces;
        uint8_t side;
    };
    const Case cases[] = {
        {"no kings, White to move", {{D4, 0x15}, {C7, 0x85}}, WhiteToMove},
        {"no kings, Black to move", {{D4, 0x15}, {C7, 0x85}}, BlackToMove},
        {"black pawn on a1", {{A1, 0x81}, {E8, 0x86}, {H1, 0x16}}, BlackToMove},
        {"white pawn on h8", {{H8, 0x11}, {A8, 0x86}, {E1, 0x16}}, WhiteToMove},
    };
    for (const Case& c : cases) {
        core = Core{};
        search = SearchState{};
        std::memcpy(core.Board, EmptyBoard.data(), 120);
        for (const auto& [s, piece] : c.pieces) core.Board[s] = uint8_t((core.Board[s] & DarkSquareFlag) | piece);
        core.SideToMove = c.side;
        recomputePositionState();
        if (std::string(c.name).starts_with("no kings")) {
            EXPECT_EQ(core.WhiteKingSquare, E1);
            EXPECT_EQ(core.BlackKingSquare, E8);
        }
        buildRootList();
        for (int i = 0; i < driver.RootMoveCount; ++i) {
            const Move m = core.MoveListArea[i];
            const DecodedTo to =
                decodeToByte(moveFrom(m), moveToByte(m), c.side == WhiteToMove ? Colour::White : Colour::Black);
            EXPECT_TRUE(isPlayingSquare(moveFrom(m)) && isPlayingSquare(to.destination)) << c.name << ": move " << m;
        }
        for (int s = 0; s < 120; ++s)
            if (!isPlayingSquare(s)) {
                EXPECT_EQ(core.Board[s], EmptyBoard[s]) << c.name << ": " << s;
            }
    }
}

// Random placements of the editor's palette pieces, as the editor leaves them on the board
// (only the dark-square bit kept), with either side to move: no king, three kings, thirty
// queens, pawns on the first and last ranks. The engine takes them unchecked; it may play
// nonsense but must neither crash, hang nor touch memory outside its arrays (the sanitizer
// build checks). Up to four half-moves are played on each.
TEST(EditorPositions, TheEngineSearchesRandomPlacementsWithoutFault) {
    headless::reset();
    ASSERT_TRUE(allocateTable(1u << 16));
    ShortSearch host;
    installSearchHost(&host);
    generateRandomTable();
    std::mt19937 random(5150);
    constexpr uint8_t Palette[12] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86};
    const auto anySquare = [&] { return Square(A8 + 10 * (random() % 8) + random() % 8); };
    const auto place = [&](Square s, uint8_t piece) {
        core.Board[s] = uint8_t((core.Board[s] & DarkSquareFlag) | piece);
    };
    int played = 0, ended = 0;
    for (int n = 0; n < 2000; ++n) {
        core = Core{};
        search = SearchState{};
        game = GameState{};
        driver = DriverState{};
        std::memcpy(core.Board, EmptyBoard.data(), 120);
        const int kind = n % 5;
        const int pieces = kind == 2 ? 30 : int(random() % 24);
        for (int i = 0; i < pieces; ++i) {
            uint8_t piece = Palette[random() % 12];
            if (kind == 2) piece = random() % 2 ? 0x15 : 0x85;
            if (kind == 0 && (piece & 7) == King) piece = uint8_t(piece - 1);
            place(anySquare(), piece);
        }
        if (kind == 1) {
            place(anySquare(), 0x16), place(anySquare(), 0x86), place(anySquare(), random() % 2 ? 0x16 : 0x86);
        }
        if (kind == 3) {
            for (int i = 0; i < 6; ++i)
                place(Square((random() % 2 ? A8 : A1) + random() % 8), random() % 2 ? 0x11 : 0x81);
            place(anySquare(), 0x16), place(anySquare(), 0x86);
        }
        core.SideToMove = random() % 2 ? BlackToMove : WhiteToMove;
        game.GamePly = core.SideToMove == BlackToMove;
        game.EngineColour = core.SideToMove;
        game.HumanTurn = random() % 4 == 0 ? HumanToPlay : EngineToPlay;  // mostly the engine's turn, which plays
        game.TimeMode = TimeAnalysis;
        game.CustomStart = CustomPosition;
        core.WhiteCastled = core.BlackCastled = 99;
        recomputePositionState();
        computePositionKey();
        clearTable();
        const uint8_t blank[PanelLineSize] = {};
        startRecord(blank);

        for (int half = 0; half < 4; ++half) {
            host.polls = 0;
            ThinkResult r{ThinkEnd::Idle};
            try {
                r = startThinking();
            } catch (const SearchAbandoned&) {
                unwindSearch();
                break;
            }
            ASSERT_EQ(core.ListBase, 0) << "position " << n;
            if (r.end != ThinkEnd::MovePlayed) {
                ++ended;
                break;
            }
            ++played;
            playGameMove(game.GameMoveFrom, game.GameMoveTo, core.PromotionPiece);
            game.GamePly = uint16_t(game.GamePly + 1);
            recordHalfMove(core.LastMoveFrom, core.LastMoveTo, blank);
            core.SideToMove = uint8_t(core.SideToMove + 0x80);
            game.EngineColour = core.SideToMove;
            recomputePositionState();
            for (int s = 0; s < 120; ++s)
                if (!isPlayingSquare(s)) {
                    ASSERT_EQ(core.Board[s] & OffBoard, EmptyBoard[s] & OffBoard) << s << " position " << n;
                }
        }
    }
    EXPECT_GT(played, 1000);
    EXPECT_GT(ended, 100);
    installSearchHost(nullptr);
    releaseTable();
}

}  // namespace
}  // namespace korvane::testing
