/*
 * Checks font lookup, the mapping of single-byte text to Unicode, and text drawing and measuring
 * on the headless platform. The lookup and mapping tests call plain functions, while the drawing
 * tests run on the platform fixture under the alias Text. A drawing test clears the back buffer to
 * a known colour, selects a font, draws between startDrawing and stopDrawing, and then scans the
 * pixels with inkOf. Font, colours and mode are current settings shared by the calls, so they must
 * be set before the drawText or textWidth that depends on them.
 */
#include <algorithm>
#include <filesystem>

#include "fixture.h"
#include "platform/text.h"

namespace korvane::testing {
namespace {

using Text = Platform;

// The box of pixels that differ from the background colour.
struct Ink {
    // Starts inside out, so the first differing pixel sets all four edges through min and max.
    // With no such pixel, count stays 0 and right and bottom stay -1, so tests look at count as
    // well as the edges.
    int left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1, count = 0;
};

// The comparison is exact, so background must be the cleared colour after toPixel. The edges are
// inclusive: a single pixel at x 5 gives left and right both 5.
Ink inkOf(const Pixel* buffer, Pixel background) {
    Ink ink;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (buffer[y * ScreenWidth + x] != background) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

void select(std::string_view face, int size) { setDrawingFont(loadFont(1, face, size)); }

TEST(FontLookup, EveryFaceTheProgramNamesFindsARealFont) {
    struct Case {
        const char* face;
        int size;
        const char* family;  // the family chosen for it where the face is not installed
        const char* own;     // the face's own family (Windows has them)
        bool bold, italic;
        // Points times 96 / 72, rounded to the nearest pixel: 10 points give 13.33 and so 13, 14
        // give 18.67 and so 19.
        int pixels;  // points at 96 dpi
    };
    const Case cases[] = {
        {"Arial", 9, "Liberation Sans", "Arial", false, false, 12},
        {"Arial", 12, "Liberation Sans", "Arial", false, false, 16},
        {"Arial Fett", 10, "Liberation Sans", "Arial", true, false, 13},
        {"Arial Fett", 12, "Liberation Sans", "Arial", true, false, 16},
        {"Arial Black", 12, "DejaVu Sans", "Arial Black", true, false, 16},
#if defined(_WIN32)
        // GDI reaches only the Unicode characters of a symbol font's stand-in: one with Greek.
        {"Symbol", 14, "Liberation Serif", "Symbol", false, false, 19},
#else
        {"Symbol", 14, "Standard Symbols PS", "Symbol", false, false, 19},
#endif
        {"Wingdings", 12, "DejaVu Sans", "Wingdings", false, false, 16},
        {"Palatino Linotype Fett Kursiv", 16, "P052", "Palatino Linotype", true, true, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const FontHandle h = loadFont(1, c.face, c.size);
        // An assertion rather than an expectation, because the checks below need a usable handle;
        // a failure ends the test for the remaining faces too.
        ASSERT_NE(h, 0);
        const FontInfo info = fontInfo(h);
#if defined(_WIN32)
        // GDI names the face it chose, not its file.
        EXPECT_TRUE(info.family == c.family || info.family == c.own) << info.family;
#else
        EXPECT_EQ(info.family, c.family);
        EXPECT_TRUE(std::filesystem::exists(info.file)) << info.file;
#endif
        // A heavy face drawn by a stand-in is its bold; the face itself is bold only when asked.
        const bool bold =
            info.family == c.own ? std::string_view(c.face).find("Fett") != std::string_view::npos : c.bold;
        // Arial Black expects bold from DejaVu Sans but not from its own family, whose name lacks
        // "Fett"; Arial Fett expects bold either way.
        EXPECT_EQ(info.bold, bold);
        EXPECT_EQ(info.italic, c.italic);
        EXPECT_EQ(info.pixelSize, c.pixels);
        if (bold) {
            EXPECT_NE(info.style.find("Bold"), std::string::npos) << info.style;  // a real bold face
        }
        if (c.italic) {
            EXPECT_NE(info.style.find("Italic"), std::string::npos) << info.style;
        }
        EXPECT_GT(info.ascent, info.pixelSize / 2);
        EXPECT_GT(info.descent, 0);
        EXPECT_EQ(loadFont(1, c.face, c.size), h) << "fonts are cached by face and size";
    }
    EXPECT_EQ(fontInfo(9999).family, "");
}

TEST(Characters, Windows1252BecomesUtf8) {
    EXPECT_EQ(utf8FromWindows1252("Zum Men\xFC"), "Zum Men\xC3\xBC");
    EXPECT_EQ(utf8FromWindows1252("f\xFCr \xDF"), "f\xC3\xBCr \xC3\x9F");
    EXPECT_EQ(utf8FromWindows1252("\x80"), "\xE2\x82\xAC");  // euro sign
    // Bytes 0x80 to 0x9F do not equal their code points as 0xFC does: 0x84 is U+201E and 0x93 is
    // U+201C, each three bytes in UTF-8. Copying the byte value would give control characters.
    EXPECT_EQ(utf8FromWindows1252("\x84\x93"), "\xE2\x80\x9E\xE2\x80\x9C");
    EXPECT_EQ(utf8FromWindows1252("\xB2\xB5"), "\xC2\xB2\xC2\xB5");
}

TEST(Characters, SymbolAndWingdingsBytesStandForTheirGlyphs) {
    EXPECT_EQ(glyphForByte("Symbol", 'a'), U'\u03B1');  // "a = " shows alpha
    EXPECT_EQ(glyphForByte("Symbol", 'b'), U'\u03B2');
    EXPECT_EQ(glyphForByte("Symbol", '='), U'=');
    EXPECT_EQ(glyphForByte("Symbol", '7'), U'7');
    EXPECT_EQ(glyphForByte("Symbol", ' '), U' ');
    EXPECT_EQ(glyphForByte("Wingdings", 0xE9), U'\u2B06');  // fail high: up arrow
    EXPECT_EQ(glyphForByte("Wingdings", 0xEA), U'\u2B07');  // fail low: down arrow
    EXPECT_EQ(glyphForByte("Arial", 'a'), U'a');
    EXPECT_EQ(glyphForByte("Arial Fett", 0xFC), U'\u00FC');
}

TEST_F(Text, EveryTextIsLoggedWithItsSettings) {
    flipBuffers();
    startDrawing();
    setDrawingMode(DrawTransparent);
    setFrontColour(0x8C0000);
    setBackColour(0xBFBFBF);
    select("Arial Fett", 12);
    drawText(600, 135, "KORVANE");
    stopDrawing();
    // Must hold before the next line takes a reference to the first record.
    ASSERT_EQ(headless::textLog().size(), 1u);
    const headless::TextRecord& r = headless::textLog()[0];
    // The two buffers are numbered 0 and 1, so 1 minus the visible index is the back buffer, where
    // the text went.
    EXPECT_EQ(r.buffer, 1 - headless::visibleBufferIndex());
    EXPECT_EQ(r.flip, 1u);
    EXPECT_EQ(r.x, 600);
    EXPECT_EQ(r.y, 135);
    EXPECT_EQ(r.text, "KORVANE");
    EXPECT_EQ(r.face, "Arial Fett");
    EXPECT_EQ(r.size, 12);
    EXPECT_EQ(r.front, 0x8C0000u);
    EXPECT_EQ(r.back, 0xBFBFBFu);
    EXPECT_EQ(r.mode, DrawTransparent);
    // Compares addresses: the lookup returns the logged record itself. It matches the exact
    // drawing position, so one pixel lower finds nothing.
    EXPECT_EQ(headless::lastTextAt(600, 135), &r);
    EXPECT_EQ(headless::lastTextAt(600, 136), nullptr);
}

TEST_F(Text, TransparentTextDrawsOnlyGlyphsWithinItsWidth) {
    clearScreen(0xBFBFBF);
    startDrawing();
    setDrawingMode(DrawTransparent);
    setFrontColour(0);
    select("Arial", 12);
    const std::string text = "Beenden mit ESC";
    drawText(40, 8, text);
    const int width = textWidth(text), height = textHeight();
    stopDrawing();
    const Ink ink = inkOf(backBuffer(), toPixel(0xBFBFBF));
    ASSERT_GT(ink.count, 50);
    EXPECT_GE(ink.left, 40);
    // A glyph may leave a small gap before its first pixel, so up to two empty columns are
    // accepted here and, below, at the right end.
    EXPECT_LE(ink.left, 42);
    EXPECT_LT(ink.right, 40 + width);
    EXPECT_GE(ink.right, 40 + width - 3);
    EXPECT_GE(ink.top, 8);
    EXPECT_LT(ink.bottom, 8 + height);
    EXPECT_EQ(visibleBuffer()[8 * ScreenWidth + 40], toPixel(0)) << "drawing goes to the back buffer only";
}

TEST_F(Text, OpaqueTextFillsItsCellWithTheBackColour) {
    // White differs from both the back and the front colour, so the whole filled cell counts as
    // ink and its box can be measured.
    clearScreen(0xFFFFFF);
    startDrawing();
    setDrawingMode(DrawOpaque);
    setFrontColour(0x8C0000);
    setBackColour(0xBFBFBF);
    select("Arial Fett", 12);
    const std::string text = "00:00:00";
    drawText(600, 170, text);
    const int width = textWidth(text), height = textHeight();
    stopDrawing();
    const Ink cell = inkOf(backBuffer(), toPixel(0xFFFFFF));
    EXPECT_EQ(cell.left, 600);
    EXPECT_EQ(cell.top, 170);
    // The box edges are inclusive, so a cell of width w starting at 600 ends at 600 + w - 1.
    EXPECT_EQ(cell.right, 600 + width - 1);
    EXPECT_EQ(cell.bottom, 170 + height - 1);
    EXPECT_EQ(backBuffer()[170 * ScreenWidth + 600], toPixel(0xBFBFBF));
    EXPECT_GT(inkOf(backBuffer(), toPixel(0xBFBFBF)).count, cell.count - width * height + 40) << "glyphs on the fill";
}

TEST_F(Text, WidthsAddUpSoATextCanBeContinuedWhereAnotherEnds) {
    select("Arial", 12);
    EXPECT_EQ(textWidth(""), 0);
    const std::string a = "e2-e4 d7-d5 ", b = "Sg1-f3";
    // Holds only if no kerning or rounding applies across the join; a caller can then draw b at x
    // + textWidth(a).
    EXPECT_EQ(textWidth(a + b), textWidth(a) + textWidth(b));
    EXPECT_EQ(textWidth(" "), textWidth("  ") / 2);
    EXPECT_GT(textWidth("W"), textWidth("i"));
    select("Arial Fett", 12);
    EXPECT_GT(textWidth("Beenden"), 0);
    // A zero byte contributes nothing.
    EXPECT_EQ(textWidth(std::string("ab\0c", 4)), textWidth("abc"));
    select("Arial", 9);
    const int small = textWidth("Nullmove: Ein");
    select("Arial", 12);
    EXPECT_GT(textWidth("Nullmove: Ein"), small);
}

TEST_F(Text, SymbolFacesDrawVisibleGlyphs) {
    // Only the first entry names std::pair; the others take their type from it.
    for (auto [face, byte] :
         {std::pair{"Wingdings", '\xE9'}, {"Wingdings", '\xEA'}, {"Symbol", 'a'}, {"Symbol", 'b'}}) {
        SCOPED_TRACE(face);
        clearScreen(0xBFBFBF);
        startDrawing();
        setDrawingMode(DrawTransparent);
        setFrontColour(0x009000);
        select(face, 12);
        const std::string text(1, byte);
        drawText(72, 750, text);
        EXPECT_GT(textWidth(text), 4);
        stopDrawing();
        EXPECT_GT(inkOf(backBuffer(), toPixel(0xBFBFBF)).count, 10);
    }
}

TEST_F(Text, TextsAreClippedAtTheScreenEdge) {
    clearScreen(0xBFBFBF);
    startDrawing();
    select("Arial Fett", 12);
    setDrawingMode(DrawOpaque);
    // The fill has the colour of the cleared screen, so only glyph pixels count as ink at the end,
    // not the opaque cells.
    setBackColour(0xBFBFBF);
    setFrontColour(0);
    const std::string wide = "Matt in 3" + std::string(400, ' ');
    EXPECT_GT(textWidth(wide), ScreenWidth);
    drawText(100, 750, wide);  // runs past the right and the bottom edge
    drawText(-20, -5, "Hallo!");
    stopDrawing();
    EXPECT_GT(inkOf(backBuffer(), toPixel(0xBFBFBF)).count, 20);
}

}  // namespace
}  // namespace korvane::testing
