/*
 * Checks the drawing layer pixel by pixel, from colour conversion and page flipping to blits,
 * grabs, lines and a saved screen. Drawing goes to the back buffer, which backAt reads at once,
 * and flipBuffers brings it to where visibleAt looks. Some tests build sprites in memory with
 * solid, others write one to a BMP file and load it into a numbered slot. Several expectations
 * count on a test starting with black buffers, no flips and an empty sprite log.
 */
#include "fixture.h"
#include "platform/common/images.h"

namespace korvane::testing {
namespace {

using Screen = Platform;

Sprite solid(int w, int h, RgbColour c) {
    Sprite s;
    s.width = w;
    s.height = h;
    s.pixels.assign(static_cast<std::size_t>(w) * h, toPixel(c));
    return s;
}

TEST(Colours, BgrValuesBecomeRgb565) {
    EXPECT_EQ(toPixel(0x0000FF), 0xF800);  // red is the low byte
    EXPECT_EQ(toPixel(0x00FF00), 0x07E0);
    EXPECT_EQ(toPixel(0xFF0000), 0x001F);
    // Green keeps six bits, red and blue five: 0xBF is 191, giving 23, 47 and 23, packed as
    // 0xBDF7. The near black below becomes 0x0841, so a key of 0 does not swallow it.
    EXPECT_EQ(toPixel(0xBFBFBF), (0xBF >> 3) << 11 | (0xBF >> 2) << 5 | (0xBF >> 3));
    // The near black of the board coordinates stays apart from the transparent black.
    EXPECT_NE(toPixel(0x0A0A0A), toPixel(0));
}

TEST_F(Screen, FlipShowsTheBackBufferAndKeepsTheOldFrontAsBack) {
    clearScreen(0x0000FF);
    flipBuffers();
    EXPECT_EQ(visibleAt(5, 5), toPixel(0x0000FF));
    EXPECT_EQ(backAt(5, 5), toPixel(0));  // the former front, as it was

    clearScreen(0x00FF00);
    flipBuffers();
    EXPECT_EQ(visibleAt(5, 5), toPixel(0x00FF00));
    EXPECT_EQ(backAt(5, 5), toPixel(0x0000FF));  // nothing was lost in the swap
    flipBuffers();
    EXPECT_EQ(visibleAt(5, 5), toPixel(0x0000FF));
    EXPECT_EQ(headless::flipCount(), 3u);
}

// With two buffers, a mark drawn only once would show on every second flip. It is therefore drawn,
// flipped and drawn again, and the five flips of the loop show each buffer at least twice.
TEST_F(Screen, SomethingDrawnIntoBothBuffersSurvivesAnyNumberOfFlips) {
    clearScreen(0xBFBFBF);
    flipBuffers();
    clearScreen(0xBFBFBF);
    const Sprite mark = solid(4, 4, 0x8C0000);
    flipBuffers();
    displaySprite(mark, 100, 100);
    flipBuffers();
    displaySprite(mark, 100, 100);
    for (int i = 0; i < 5; ++i) {
        flipBuffers();
        EXPECT_EQ(visibleAt(101, 101), toPixel(0x8C0000)) << "after flip " << i;
        EXPECT_EQ(visibleAt(99, 101), toPixel(0xBFBFBF));
    }
}

TEST_F(Screen, ClearScreenTouchesOnlyTheBackBuffer) {
    clearScreen(0xFFFFFF);
    EXPECT_EQ(backAt(0, 0), toPixel(0xFFFFFF));
    EXPECT_EQ(backAt(ScreenWidth - 1, ScreenHeight - 1), toPixel(0xFFFFFF));
    EXPECT_EQ(visibleAt(0, 0), toPixel(0));
}

TEST_F(Screen, TransparentBlitSkipsTheKeyColourOpaqueBlitDoesNot) {
    Sprite s = solid(3, 1, 0xFFFFFF);
    s.pixels[1] = toPixel(0);
    s.keyed = true;
    s.key = toPixel(0);
    clearScreen(0x0000FF);
    displayTransparentSprite(s, 10, 10);
    EXPECT_EQ(backAt(10, 10), toPixel(0xFFFFFF));
    EXPECT_EQ(backAt(11, 10), toPixel(0x0000FF));  // the hole shows what was there
    EXPECT_EQ(backAt(12, 10), toPixel(0xFFFFFF));
    // The same keyed sprite one row lower: displaySprite ignores the key, so the black middle
    // pixel overwrites the red.
    displaySprite(s, 10, 11);
    EXPECT_EQ(backAt(11, 11), toPixel(0));
}

TEST_F(Screen, NumberedSpritesTakeTheirColourKeyFromSetTransparentColour) {
    const std::string file = path("two.bmp");
    Sprite s = solid(2, 1, 0x00FF00);
    s.pixels[0] = toPixel(0);
    ASSERT_TRUE(detail::writeBmp(file, s));
    ASSERT_TRUE(loadSprite(3, file));
    clearScreen(0xFF0000);
    displayTransparentSprite(3, 0, 0);  // no key yet: everything is drawn
    EXPECT_EQ(backAt(0, 0), toPixel(0));
    // The first draw left black at (0, 0). Without a fresh clear the keyed draw would keep that
    // black and the check for blue would fail.
    clearScreen(0xFF0000);
    setSpriteTransparentColour(3, 0);
    displayTransparentSprite(3, 0, 0);
    EXPECT_EQ(backAt(0, 0), toPixel(0xFF0000));
    EXPECT_EQ(backAt(1, 0), toPixel(0x00FF00));
}

TEST_F(Screen, BlitsAreClippedOnEverySide) {
    const Sprite s = solid(10, 10, 0xFFFFFF);
    clearScreen(0);
    // Placed at -5, the 10-pixel sprite covers -5 to 4, so (4, 4) is white and (5, 5) stays black.
    // At the far corner ScreenWidth - 5 is the first covered column.
    displaySprite(s, -5, -5);
    displaySprite(s, ScreenWidth - 5, ScreenHeight - 5);
    displaySprite(s, -20, 100);  // wholly outside
    displaySprite(s, ScreenWidth, 100);
    EXPECT_EQ(backAt(0, 0), toPixel(0xFFFFFF));
    EXPECT_EQ(backAt(4, 4), toPixel(0xFFFFFF));
    EXPECT_EQ(backAt(5, 5), toPixel(0));
    EXPECT_EQ(backAt(ScreenWidth - 1, ScreenHeight - 1), toPixel(0xFFFFFF));
    EXPECT_EQ(backAt(ScreenWidth - 6, ScreenHeight - 6), toPixel(0));
    // Rows lie one after another in the buffer, so an unclipped pixel at x = ScreenWidth, y = 104
    // would land here.
    EXPECT_EQ(backAt(0, 105), toPixel(0));
}

TEST_F(Screen, AnEmptySlotDrawsNothing) {
    clearScreen(0x123456);
    EXPECT_FALSE(loadSprite(7, path("missing.bmp")));
    setSpriteTransparentColour(7, 0);
    displaySprite(7, 0, 0);
    displayTransparentSprite(7, 0, 0);
    displaySprite(2, 0, 0);  // never loaded
    EXPECT_TRUE(sprite(7).empty());
    EXPECT_EQ(backAt(0, 0), toPixel(0x123456));
}

TEST_F(Screen, AFailedLoadEmptiesASlotThatHeldAPicture) {
    const std::string file = path("p.bmp");
    ASSERT_TRUE(detail::writeBmp(file, solid(2, 2, 0xFFFFFF)));
    ASSERT_TRUE(loadSprite(5, file));
    EXPECT_FALSE(loadSprite(5, path("gone.bmp")));
    EXPECT_TRUE(sprite(5).empty());
}

TEST_F(Screen, GrabSpriteCopiesTheBackBufferAndRestoresItExactly) {
    clearScreen(0xBFBFBF);
    Sprite pattern = solid(64, 55, 0);
    // Every third pixel is blue, the rest black. As 64 is not a multiple of 3, the pattern shifts
    // from row to row and would expose a wrong row offset.
    for (std::size_t i = 0; i < pattern.pixels.size(); i += 3) pattern.pixels[i] = toPixel(0x8C0000);
    displaySprite(pattern, 200, 300);
    const Sprite under = grabSprite(200, 300, 64, 55);
    EXPECT_EQ(under.width, 64);
    EXPECT_EQ(under.height, 55);
    EXPECT_EQ(under.pixels, pattern.pixels);

    // Save-under: draw a pointer, then put the background back, black pixels included.
    displaySprite(solid(64, 55, 0xFFFFFF), 200, 300);
    // The grabbed sprite carries no key, so even the transparent blit copies its black pixels.
    // Keyed on black, it would leave the white pointer showing there.
    displayTransparentSprite(under, 200, 300);
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(backAt(200 + x, 300 + y), pattern.pixels[static_cast<std::size_t>(y) * 64 + x]) << x << "," << y;
}

TEST_F(Screen, GrabSpriteReadsBlackOutsideTheScreenAndReusesStorage) {
    clearScreen(0xFFFFFF);
    Sprite s;
    // The rectangle starts two columns before the right edge and one row above the top: row 0 is
    // off the screen, and below it columns 0 and 1 are on it, 2 and 3 off.
    grabSprite(s, ScreenWidth - 2, -1, 4, 3);
    ASSERT_EQ(s.pixels.size(), 12u);
    EXPECT_EQ(s.pixels[0 * 4 + 0], toPixel(0));         // above the screen
    EXPECT_EQ(s.pixels[1 * 4 + 0], toPixel(0xFFFFFF));  // on it
    EXPECT_EQ(s.pixels[1 * 4 + 1], toPixel(0xFFFFFF));
    EXPECT_EQ(s.pixels[1 * 4 + 2], toPixel(0));  // right of it
    grabSprite(s, 0, 0, 2, 2);
    EXPECT_EQ(s.pixels.size(), 4u);
    EXPECT_FALSE(s.keyed);
}

TEST_F(Screen, DrawnSpritesAreLoggedWithSlotPlaceAndBuffer) {
    const std::string file = path("Cursor.bmp");
    ASSERT_TRUE(detail::writeBmp(file, solid(4, 4, 0xFFFFFF)));
    ASSERT_TRUE(loadSprite(15, file));
    flipBuffers();
    displayTransparentSprite(15, 296, 384);
    displaySprite(9, 0, 0);  // an empty slot draws nothing and is not logged
    const Sprite under = grabSprite(296, 384, 64, 55);
    // This flip makes the two logged draws land in different buffers. The grabbed sprite belongs
    // to no slot and is logged as -1; the grab itself adds no entry.
    flipBuffers();
    displayTransparentSprite(under, 296, 384);
    const auto& log = headless::spriteLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].number, 15);
    EXPECT_EQ(log[0].x, 296);
    EXPECT_EQ(log[0].y, 384);
    EXPECT_TRUE(log[0].transparent);
    EXPECT_EQ(log[0].flip, 1u);
    EXPECT_EQ(log[1].number, -1);
    EXPECT_NE(log[0].buffer, log[1].buffer);
    headless::clearSpriteLog();
    EXPECT_TRUE(headless::spriteLog().empty());
}

TEST_F(Screen, LinesIncludeBothEnds) {
    clearScreen(0);
    startDrawing();
    setFrontColour(0x8C0000);
    // The last two arguments are distances, not an end point: 10 + 1010 puts the last pixel at
    // 1020. Negative distances run left and up, as from (100, 100) to (97, 97) below.
    drawLine(10, 725, 1010, 0);
    drawLine(5, 5, 0, 3);
    drawLine(100, 100, -3, -3);
    stopDrawing();
    EXPECT_EQ(backAt(10, 725), toPixel(0x8C0000));
    EXPECT_EQ(backAt(1020, 725), toPixel(0x8C0000));
    EXPECT_EQ(backAt(1021, 725), toPixel(0));
    EXPECT_EQ(backAt(9, 725), toPixel(0));
    EXPECT_EQ(backAt(10, 724), toPixel(0));
    for (int y = 5; y <= 8; ++y) EXPECT_EQ(backAt(5, y), toPixel(0x8C0000));
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(backAt(100 - i, 100 - i), toPixel(0x8C0000));
}

TEST_F(Screen, TheVisibleBufferCanBeSavedAndLoadedBack) {
    clearScreen(0x0000FF);
    // The block at the bottom left makes the picture lopsided, so rows stored in one order and
    // read back in the other would fail the comparison.
    displaySprite(solid(10, 10, 0x00FF00), 0, ScreenHeight - 10);
    flipBuffers();
    const std::string file = path("shot.bmp");
    ASSERT_TRUE(saveVisibleBuffer(file));
    ASSERT_TRUE(loadSprite(1, file));
    const Sprite& shot = sprite(1);
    ASSERT_EQ(shot.width, ScreenWidth);
    ASSERT_EQ(shot.height, ScreenHeight);
    EXPECT_EQ(shot.pixels, std::vector<Pixel>(visibleBuffer(), visibleBuffer() + ScreenWidth * ScreenHeight));
}

}  // namespace
}  // namespace korvane::testing
