// The set-up editor: the palette under both buttons, clearing, dropping only above y 580,
// and finishing.
#include "game/setup_editor.h"

#include <functional>

#include "menu_fixture.h"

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
        {45, false, PaletteAction::Piece, 0x11, PawnWhiteSprite},   {89, true, PaletteAction::Piece, 0x81, PawnBlackSprite},
        {90, false, PaletteAction::None, 0, 0},                     {100, true, PaletteAction::None, 0, 0},
        {110, false, PaletteAction::None, 0, 0},                    {111, false, PaletteAction::Piece, 0x12, KnightWhiteSprite},
        {154, true, PaletteAction::Piece, 0x82, KnightBlackSprite}, {155, true, PaletteAction::None, 0, 0},
        {200, false, PaletteAction::Piece, 0x13, BishopWhiteSprite}, {200, true, PaletteAction::Piece, 0x83, BishopBlackSprite},
        {241, false, PaletteAction::Piece, 0x14, RookWhiteSprite},  {284, true, PaletteAction::Piece, 0x84, RookBlackSprite},
        {306, false, PaletteAction::Piece, 0x15, QueenWhiteSprite}, {349, true, PaletteAction::Piece, 0x85, QueenBlackSprite},
        {370, false, PaletteAction::None, 0, 0},                    {371, false, PaletteAction::Piece, 0x16, KingWhiteSprite},
        {414, true, PaletteAction::Piece, 0x86, KingBlackSprite},   {415, false, PaletteAction::None, 0, 0},
        {425, false, PaletteAction::None, 0, 0},                    {426, false, PaletteAction::Clear, 0, 0},
        {450, true, PaletteAction::None, 0, 0},                     {490, false, PaletteAction::Clear, 0, 0},
        {491, false, PaletteAction::Finish, 0, 0},                  {520, true, PaletteAction::None, 0, 0},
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
    EXPECT_EQ(spriteBuffers(SetUpBackSprite, 0, 660), 3);
    EXPECT_EQ(spriteBuffers(SetUpSprite, 40, 665), 3);
    EXPECT_EQ(spriteBuffers(MenuSprite, 10, 0), 3);
    EXPECT_EQ(spritesDrawn(MenuCursorSprite, 80, 670), 1);
    EXPECT_EQ(headless::mouseState().x, 80);
    EXPECT_EQ(headless::mouseState().y, 670);
    EXPECT_EQ(game.CursorSprite, MenuCursorSprite);
    EXPECT_EQ(editor.EditBackground.width, 20);
}

TEST_F(SetupEditorTest, APieceIsDroppedOnlyOnceThePointerIsAboveY580) {
    const auto stillCarried = [] {
        EXPECT_EQ(game.CursorSprite, KingWhiteSprite);
        EXPECT_EQ(control.HeldPiece, 0x16);
        EXPECT_EQ(core.Board[96], StartBoard[96]);
    };
    EXPECT_FALSE(editOn({{at(380, 680, Left)}, {at(380, 680), stillCarried}, {at(380, 600), stillCarried},
                         {at(380, 580), stillCarried}, {at(380, 579), stillCarried}}));
    // Crossing y 580 upwards dropped it on the bottom rank square under the pointer: f1 in
    // White's view.
    EXPECT_EQ(game.CursorSprite, MenuCursorSprite);
    EXPECT_EQ(core.Board[96], 0x16 | (EmptyBoard[96] & DarkSquareFlag));
    EXPECT_EQ(presentation.DisplayBoard[96], 0x16);
    EXPECT_EQ(editor.EditBackground.width, 64);
    EXPECT_EQ(editor.EditBackground.height, 55);

    // The pointer's place is shown in the engine-value fields.
    EXPECT_EQ(search.Alpha[0], 0x8000 + 380);
    EXPECT_EQ(search.Beta[0], 0x8000 + 579);
    EXPECT_EQ(drawnTwice(800, 635).text, "a = 380         ");
    EXPECT_EQ(drawnTwice(900, 635).text, "b = 579         ");
}

TEST_F(SetupEditorTest, RightButtonTakesBlackAndBetweenTheCellsNothing) {
    EXPECT_FALSE(editOn({{at(100, 680, Right)}, {at(100, 680)}, {at(100, 200)}}));
    EXPECT_EQ(game.CursorSprite, MenuCursorSprite);
    EXPECT_EQ(core.Board[32], StartBoard[32]);

    // A black pawn on b7 in White's view; a black queen on g2, the same place in Black's.
    EXPECT_FALSE(editOn({{at(60, 690, Right)}, {at(100, 200)}}));
    EXPECT_EQ(core.Board[32], 0x81 | (EmptyBoard[32] & DarkSquareFlag));
    game.EngineColour = 0;
    EXPECT_FALSE(editOn({{at(320, 690, Right)}, {at(100, 200)}}));
    EXPECT_EQ(core.Board[87], 0x85 | (EmptyBoard[87] & DarkSquareFlag));
}

TEST_F(SetupEditorTest, ClearAndFinish) {
    core.SideToMove = BlackToMove;
    game.GamePly = 9;
    EXPECT_FALSE(editOn({{at(450, 680, Right)}, {at(450, 680)}}));
    EXPECT_EQ(core.Board[95], StartBoard[95]) << "the right button does not clear";

    // Cleared; a white pawn taken and dropped on a5 (column 0, row 3); finished.
    EXPECT_TRUE(editOn({{at(450, 680, Left)}, {at(450, 680)}, {at(60, 690, Left)}, {at(60, 690)},
                        {at(60, 300)}, {at(500, 690, Left)}}));
    for (int s = 0; s < 120; ++s) {
        const uint8_t expected = s == 51 ? uint8_t(0x11 | (EmptyBoard[s] & DarkSquareFlag)) : EmptyBoard[s];
        EXPECT_EQ(core.Board[s], expected) << s;
    }
    EXPECT_EQ(game.CustomStart, 0x80);
    EXPECT_EQ(game.CursorSprite, CursorSpriteNumber);
    EXPECT_EQ(game.CursorX, 296);
    EXPECT_EQ(game.CursorY, 384);
    EXPECT_EQ(headless::mouseState().x, 296);
    EXPECT_EQ(headless::mouseState().y, 384);
    EXPECT_EQ(spritesDrawn(CursorSpriteNumber, 296, 384), 1);
    // Side to move and the game counters are the menu's to change.
    EXPECT_EQ(core.SideToMove, BlackToMove);
    EXPECT_EQ(game.GamePly, 9);
}

}  // namespace
}  // namespace korvane::testing
