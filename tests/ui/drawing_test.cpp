// The drawing conventions: double drawing, blank fill, byte buffers with zero bytes.
#include "ui/draw.h"

#include <algorithm>

#include "ui_fixture.h"

namespace korvane::testing {
namespace {

using DrawingTest = UiTest;

// Count of pixels in the rectangle that differ from the colour.
int pixelsNotOf(const Pixel* buffer, int x0, int y0, int w, int h, uint32_t colour) {
    int n = 0;
    // The comparison adds 1 for each differing pixel. Nothing is clipped, so the rectangle must
    // lie inside the screen.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += buffer[y * ScreenWidth + x] != toPixel(colour);
    return n;
}

TEST_F(DrawingTest, DoubleDrawnTextStaysVisibleThroughAnyNumberOfFlips) {
    // Clearing, flipping and clearing again makes both buffers grey, whichever was the back one.
    clearScreen(GreyColour);
    flipBuffers();
    clearScreen(GreyColour);
    drawTextTwice(300, 300, "Schach", standardText(BlackColour));
    // A copy is kept for comparison, as visibleBuffer() stands for another buffer after a flip.
    // Without the pixel count below, two empty screens would pass as equal.
    const std::vector<Pixel> shown(visibleBuffer(), visibleBuffer() + ScreenWidth * ScreenHeight);
    ASSERT_GT(pixelsNotOf(shown.data(), 300, 300, 80, 20, GreyColour), 20) << "the text left no pixels";
    for (int flips = 1; flips <= 5; ++flips) {
        flipBuffers();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), visibleBuffer())) << "after " << flips << " flips";
    }
}

TEST_F(DrawingTest, SingleDrawnTextIsLostOnTheNextFlip) {
    // The contrast that shows why every lasting text is drawn twice.
    clearScreen(GreyColour);
    flipBuffers();
    clearScreen(GreyColour);
    drawTexts({{300, 300, "Schach"}}, standardText(BlackColour));
    flipBuffers();
    EXPECT_GT(pixelsNotOf(visibleBuffer(), 300, 300, 80, 20, GreyColour), 20);
    // The second flip returns to the buffer that was cleared but never drawn on.
    flipBuffers();
    EXPECT_EQ(pixelsNotOf(visibleBuffer(), 300, 300, 80, 20, GreyColour), 0);
}

TEST_F(DrawingTest, BlankFillReachesTheScreenEdgeAndStopsAt1023Pixels) {
    startDrawing();
    // textWidth measures in the font set here, so it must be the face and size handed to
    // blankFilled.
    setDrawingFont(loadFont(1, "Arial Fett", 12));
    const std::string shortText = "Sg1-f3";
    const int width = textWidth(shortText);
    const std::string filled = blankFilled(shortText, "Arial Fett", 12);
    EXPECT_EQ(filled.substr(0, shortText.size()), shortText);
    // One blank is added per missing pixel, not per blank's width: a text 40 pixels wide would get
    // 983 blanks.
    EXPECT_EQ(filled.size(), shortText.size() + size_t(1023 - width));
    EXPECT_EQ(filled.find_first_not_of(' ', shortText.size()), std::string::npos);

    std::string wide(10, 'W');
    while (textWidth(wide) < 1023) wide += 'W';
    EXPECT_EQ(blankFilled(wide, "Arial Fett", 12), wide);
    stopDrawing();
}

TEST_F(DrawingTest, FilledTextPaintsOverAnOlderLongerText) {
    clearScreen(GreyColour);
    flipBuffers();
    clearScreen(GreyColour);
    drawTextTwice(10, 727, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6", standardText(DarkBlueColour), true);
    // The short text ends left of x = 60, where the older one still stood; only the blanks asked
    // for by the last argument can have covered it.
    drawTextTwice(10, 727, "d2d4", standardText(DarkBlueColour), true);
    // Right of the short text only grey remains, in both buffers.
    EXPECT_EQ(pixelsNotOf(visibleBuffer(), 60, 727, 900, 18, GreyColour), 0);
    EXPECT_EQ(pixelsNotOf(backBuffer(), 60, 727, 900, 18, GreyColour), 0);
    const TextRecord r = drawnTwice(10, 727);
    EXPECT_EQ(trimmedRight(r.text), "d2d4");
    EXPECT_GT(r.text.size(), 100u);
}

TEST_F(DrawingTest, ZeroByteDropsItsCharacterAndJoinsTheRest) {
    const uint8_t bytes[] = {'M', 'a', 't', 0, 't', ' ', 0};
    // A zero does not end the text: the one at index 3 and the last are skipped, and the five
    // other bytes remain.
    EXPECT_EQ(textFromBytes(bytes, 7), "Matt ");
    const uint8_t umlaut[] = {'f', 0xFC, 'r'};
    EXPECT_EQ(textFromBytes(umlaut, 3), "f\xFCr");
}

// Every value field, replaced by an empty text, paints exactly its own rectangle: what stood
// in it goes, and the pixels around it (a neighbouring field, the line below) stay.
TEST_F(DrawingTest, AValueFieldIsClearedByItsRectangle) {
    constexpr uint32_t Debris = 0x0000FF;
    for (const TextField* field : ValueFields) {
        const TextField& f = *field;
        SCOPED_TRACE(::testing::Message() << "the field at (" << f.x << ", " << f.y << ")");
        // An empty text first: whatever this process drew there before no longer reaches further.
        drawFieldTwice(f, "", BlackColour);
        startDrawing();
        setDrawingFont(loadFont(1, f.face, f.size));
        // The status line's cells reach past the bottom edge.
        const int height = std::min(textHeight(), ScreenHeight - f.y);
        stopDrawing();
        const int left = std::max(f.x - 1, 0), top = std::max(f.y - 1, 0);
        const int right = std::min(f.x + f.width + 1, ScreenWidth), bottom = std::min(f.y + height + 1, ScreenHeight);
        for (int round = 0; round < 2; ++round) {
            startDrawing();
            setBackColour(Debris);
            fillRectangle(left, top, right - left, bottom - top);
            stopDrawing();
            flipBuffers();
        }
        drawFieldTwice(f, "", BlackColour);
        for (const Pixel* buffer : {visibleBuffer(), backBuffer()}) {
            EXPECT_EQ(pixelsNotOf(buffer, f.x, f.y, f.width, height, GreyColour), 0);
            if (f.x > 0) {
                EXPECT_EQ(pixelsNotOf(buffer, f.x - 1, f.y, 1, height, Debris), 0) << "left of it";
            }
            if (f.x + f.width < ScreenWidth) {
                EXPECT_EQ(pixelsNotOf(buffer, f.x + f.width, f.y, 1, height, Debris), 0) << "right of it";
            }
            if (f.y + height < ScreenHeight) {
                EXPECT_EQ(pixelsNotOf(buffer, f.x, f.y + height, f.width, 1, Debris), 0) << "below it";
            }
        }
    }
}

}  // namespace
}  // namespace korvane::testing
