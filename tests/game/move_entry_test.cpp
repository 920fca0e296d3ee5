// The pointer-to-square mapping in both orientations, and the drag's match in the root list.
#include "game/move_entry.h"

#include "game_fixture.h"

namespace korvane::testing {
namespace {

TEST(BoardPointer, StartsAtItsHomeWithTheArrow) {
    const GameControl fresh{};
    EXPECT_EQ(fresh.CursorX, PointerHomeX);
    EXPECT_EQ(fresh.CursorY, PointerHomeY);
    EXPECT_EQ(fresh.CursorSprite, 15);
}

TEST(SquareAtPointer, MapsTheHotSpotInBothViews) {
    // Squares are 64 pixels wide and 61 high, with the first centre at (43, 144): the second is at
    // (107, 205) and the eighth at (491, 571). The engine's colour mirrors the square but not the
    // cursor, so (100, 200) is B7 or G2 with the same centre. The last two rows sit on either side
    // of a corner between squares.
    const struct {
        int x, y;
        uint8_t engineColour;
        Square square;
        int cursorX, cursorY;
    } cases[] = {{100, 200, 0x80, B7, 107, 205}, {100, 200, 0, G2, 107, 205},    {20, 120, 0x80, A8, 43, 144},
                 {20, 120, 0, H1, 43, 144},      {520, 590, 0x80, H1, 491, 571}, {520, 590, 0, A8, 491, 571},
                 {77, 172, 0x80, A8, 43, 144},   {78, 173, 0x80, B7, 107, 205}};
    presentation = Presentation{};
    for (const auto& c : cases) {
        game.EngineColour = c.engineColour;
        EXPECT_EQ(squareAtPointer(c.x, c.y), c.square) << c.x << ", " << c.y << " engine " << int(c.engineColour);
        // The lookup has a side effect: it also moves the cursor to the centre of the square it
        // found.
        EXPECT_EQ(control.CursorX, c.cursorX);
        EXPECT_EQ(control.CursorY, c.cursorY);
    }
    game.EngineColour = EnginePlaysBlack;
    presentation.BoardFlipped = BoardTurned;  // flipped: Black's view although the engine plays Black
    EXPECT_EQ(squareAtPointer(100, 200), G2);
    // The presentation is global, so the turned board must not be left for later tests.
    presentation = Presentation{};
}

TEST(RootListMatch, EveryPromotionEntryMatchesOneDrag) {
    core = Core{};
    generateRandomTable();
    ASSERT_EQ(loadFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"), "");
    buildRootList();
    EXPECT_TRUE(rootListHolds(B7, B8));  // b7-b8, four entries
    EXPECT_TRUE(rootListHolds(E1, F1));
    EXPECT_FALSE(rootListHolds(B7, A8));
    EXPECT_FALSE(rootListHolds(E8, F8)) << "the side not to move";
    int promotions = 0;
    // The list counts from 1, and the cast keeps bits 16 to 23 of an entry. Adding the comparison
    // counts one for each entry that passes.
    for (int i = 1; i <= driver.RootMoveCount; ++i) promotions += uint8_t(driver.RootList[i] >> 16) > 98;
    EXPECT_EQ(promotions, 4);
}

}  // namespace
}  // namespace korvane::testing
