// The menu strip and the set-up palette: a label must sit where a click does what it says.
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "picture_reader.h"
#include "screen.h"
#include "shapes.h"

namespace picture_test {
namespace {

// Each colour is packed as 0xRRGGBB so that it can be a map key, and the key with the highest
// count wins. The map runs in ascending order and the comparison is strict, so a tie goes to the
// numerically smallest colour. The picture must have at least one pixel, or there is no first
// entry to start from.
Rgb mostCommon(const Picture& p) {
    std::map<uint32_t, int> counts;
    for (Rgb c : p.pixels) ++counts[(c.r << 16) | (c.g << 8) | c.b];
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second) best = it;
    return {static_cast<uint8_t>(best->first >> 16), static_cast<uint8_t>(best->first >> 8),
            static_cast<uint8_t>(best->first)};
}

bool isInk(Rgb c) { return luminance(c) < 120; }
// The margin over both other channels keeps greys and pale tints out: (0, 128, 0) is green, (200,
// 230, 200) is not.
bool isGreen(Rgb c) { return c.g > c.r + 50 && c.g > c.b + 50; }
bool isRed(Rgb c) { return c.r > c.g + 80 && c.r > c.b + 80; }
bool isMark(Rgb c) { return isInk(c) || isGreen(c) || isRed(c); }

// A range that ends before it starts marks an unused zone slot; the loops over zones skip it.
bool zoneEmpty(Range r) { return r.first > r.last; }

// Loads the strip once for the whole suite. The tests share the picture and its background colour
// and only read them. The background is taken from the picture itself, so the picture must be
// loaded first.
class MenuPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        menu_ = new Picture(readBmp(runFile("Menue.bmp")));
        background_ = mostCommon(*menu_);
    }
    static void TearDownTestSuite() { delete menu_, menu_ = nullptr; }
    // The strip is drawn at (10, 0).
    static Rgb screen(int x, int y) { return menu_->at(x - 10, y); }
    // Bounds are inclusive on both axes and the first matching item wins. The result points into
    // the MenuItems table; null means that the position belongs to no item.
    static const MenuItem* itemAt(int x, int y) {
        for (const MenuItem& item : MenuItems)
            if (x >= item.x.first && x <= item.x.last && y >= MenuRow[item.row].first && y <= MenuRow[item.row].last)
                return &item;
        return nullptr;
    }
    static Picture* menu_;
    static Rgb background_;
};
Picture* MenuPicture::menu_ = nullptr;
Rgb MenuPicture::background_{};

TEST_F(MenuPicture, NothingIsPaintedWhereAClickHitsNoItem) {
    // Over the items' part of the strip, every pixel that is not plain background belongs to
    // an item's rectangle; the gaps between rows and columns stay empty.
    for (int y = 17; y <= 94; ++y)
        for (int x = 20; x <= 600; ++x)
            if (!(screen(x, y) == background_)) {
                // An assertion, not an expectation: one misplaced label would otherwise report a
                // failure for each of its pixels.
                ASSERT_NE(itemAt(x, y), nullptr) << "painted at " << x << "," << y;
            }
}

TEST_F(MenuPicture, EveryItemAndEveryChoiceWithinItHasALabel) {
    for (const MenuItem& item : MenuItems) {
        SCOPED_TRACE(item.what);
        const Range rows = MenuRow[item.row];
        // Takes screen columns, both ends included, and always scans the full height of the item's
        // row. The test's bool adds 0 or 1 to the count.
        auto countIn = [&](Range x, bool (*test)(Rgb)) {
            int n = 0;
            for (int y = rows.first; y <= rows.last; ++y)
                for (int px = x.first; px <= x.last; ++px) n += test(screen(px, y));
            return n;
        };
        // The minimum counts keep a few stray pixels from passing as a label.
        EXPECT_GT(countIn(item.x, isMark), 8);
        for (const Range& zone : item.zones)
            if (!zoneEmpty(zone)) {
                EXPECT_GT(countIn(zone, isMark), 4) << "zone " << zone.first << ".." << zone.last;
            }
    }
}

TEST_F(MenuPicture, SwitchesShowOnInGreenAndOffInRed) {
    for (const MenuItem& item : MenuItems) {
        // The left edge selects the switches, so this number must follow the layout: an item that
        // starts elsewhere is skipped, not failed.
        if (item.x.first != 409) continue;  // null move, information, sound
        SCOPED_TRACE(item.what);
        int green = 0, red = 0, stray = 0;
        const Range rows = MenuRow[item.row];
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = item.zones[0].first; x <= item.x.last; ++x) {
                const Rgb c = screen(x, y);
                const bool inOn = x <= item.zones[0].last, inOff = x >= item.zones[1].first && x <= item.zones[1].last;
                green += inOn && isGreen(c);
                red += inOff && isRed(c);
                // Any ink, green or red outside both zones counts here, including what lies after
                // the second one.
                stray += !inOn && !inOff && isMark(c);
            }
        EXPECT_GT(green, 4);
        EXPECT_GT(red, 4);
        EXPECT_EQ(stray, 0) << "nothing between the two choices";
    }
}

TEST_F(MenuPicture, NoLabelStraddlesTwoChoices) {
    // A label drawn across the boundary of two choices would do one thing or the other
    // depending on where it is clicked.
    for (const MenuItem& item : MenuItems) {
        SCOPED_TRACE(item.what);
        const Range rows = MenuRow[item.row];
        // The search works in picture coordinates. Only x needs the shift by 10, because the strip
        // starts at screen row 0.
        for (const Extent& e : components(*menu_, item.x.first - 10, rows.first, item.x.last - 10, rows.last, isMark)) {
            const int x0 = e.x0 + 10, x1 = e.x1 + 10;
            for (const Range& zone : item.zones) {
                if (zoneEmpty(zone)) continue;
                // With a zone of 40..100, ink from 35 to 45 overlaps but is not inside, so it
                // fails; ink from 11 to 39 does not overlap and passes.
                const bool overlaps = x1 >= zone.first && x0 <= zone.last;
                const bool inside = x0 >= zone.first && x1 <= zone.last;
                EXPECT_TRUE(!overlaps || inside) << "ink from " << x0 << " to " << x1;
            }
        }
    }
}

// The ink of the labels within a screen rectangle, as one box.
Extent inkWithin(const Picture& p, int left, int x0, int y0, int x1, int y1, bool (*test)(Rgb)) {
    // The box starts inverted, so the first piece of ink replaces all four sides. If there is
    // none, x1 stays below x0, which callers must check before using the box.
    Extent all{1 << 20, 1 << 20, -1, -1};
    for (const Extent& e : components(p, x0 - left, y0, x1 - left, y1, test)) {
        // The x values go in and come out as screen columns, shifted by left; the y values stay
        // picture rows throughout.
        all.x0 = std::min(all.x0, e.x0 + left), all.y0 = std::min(all.y0, e.y0);
        all.x1 = std::max(all.x1, e.x1 + left), all.y1 = std::max(all.y1, e.y1);
    }
    return all;
}

TEST_F(MenuPicture, TheTwoColourChoicesAreLabelledAlike) {
    // "Weiß" in its narrow range is as tall as "Schwarz" and not squeezed: the letters of a
    // squeezed label read as a smaller font.
    const Range row = MenuRow[1];
    const Extent white = inkWithin(*menu_, 10, 11, row.first, 39, row.last, isInk);
    const Extent black = inkWithin(*menu_, 10, 40, row.first, 100, row.last, isInk);
    ASSERT_GE(white.x1, white.x0);
    ASSERT_GE(black.x1, black.x0);
    // Equal top and bottom rows mean the same height and the same baseline position.
    EXPECT_EQ(white.y0, black.y0);
    EXPECT_EQ(white.y1, black.y1);
    // Both ends belong to the box, hence the + 1. The cast avoids integer division, which would
    // turn a ratio such as 20 to 40 into 0 instead of 0.5.
    EXPECT_GE(double(white.x1 - white.x0 + 1) / (black.x1 - black.x0 + 1), 0.5);
}

TEST_F(MenuPicture, IsOpaqueOnTheColourKeyedScreen) {
    for (Rgb c : menu_->pixels) ASSERT_FALSE(blackOn16Bit(c));
}

// Works like the menu fixture, but this picture is offset on both axes, so rows need converting as
// well as columns.
class PalettePicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        palette_ = new Picture(readBmp(runFile("Stellein.bmp")));
        background_ = mostCommon(*palette_);
    }
    static void TearDownTestSuite() { delete palette_, palette_ = nullptr; }
    // The palette is drawn at (40, 665).
    static Rgb screen(int x, int y) { return palette_->at(x - 40, y - 665); }
    static Picture* palette_;
    static Rgb background_;
};
Picture* PalettePicture::palette_ = nullptr;
Rgb PalettePicture::background_{};

TEST_F(PalettePicture, NothingIsPaintedBetweenTheChoices) {
    for (int y = PaletteRows.first; y <= PaletteRows.last; ++y)
        for (int x = 45; x <= 520; ++x) {
            if (screen(x, y) == background_) continue;
            bool inItem = false;
            // The rows are already limited by the outer loop, so only the column decides whether a
            // pixel belongs to a choice.
            for (const PaletteItem& item : PaletteItems) inItem |= x >= item.x.first && x <= item.x.last;
            ASSERT_TRUE(inItem) << "painted at " << x << "," << y;
        }
}

TEST_F(PalettePicture, EachRangeShowsItsPieceInWhiteAndBlack) {
    for (const PaletteItem& item : PaletteItems) {
        SCOPED_TRACE(item.what);
        const std::string what = item.what;
        // These two carry text instead of pieces and have their own tests below.
        if (what == "clear" || what == "finish") continue;
        // The middle column counts as part of the left, white half.
        const int mid = (item.x.first + item.x.last) / 2;
        int light = 0, dark = 0;
        for (int y = PaletteRows.first; y <= PaletteRows.last; ++y)
            for (int x = item.x.first; x <= item.x.last; ++x) {
                const int l = luminance(screen(x, y));
                light += x <= mid && l > 200;
                dark += x > mid && l < 50;
            }
        // Left button white, right button black: the white piece on the left, the black one right.
        EXPECT_GT(light, 15);
        EXPECT_GT(dark, 15);

        // The white piece's outline and body, told apart from the button behind it.
        const Rgb button = screen(item.x.first + 1, PaletteRows.first + 1);
        // The cut-out is in picture coordinates and leaves out one pixel at the left, top and
        // bottom, so that the button's border is not taken for part of the piece.
        const Mask shape = filled(cutOut(*palette_, item.x.first - 40 + 1, PaletteRows.first - 665 + 1, mid - 40,
                                         PaletteRows.last - 665 - 1,
                                         [&](Rgb c) { return std::abs(luminance(c) - luminance(button)) > 40; }));
        std::vector<std::string> all{"King", "Queen", "Rook", "Bishop", "Knight", "Pawn"};
        std::string best;
        double bestScore = -1;
        for (const std::string& name : all) {
            const Picture big = readBmp(runFile(name + "W.bmp"));
            const double score =
                overlap(shape, cutOut(big, 0, 0, big.width - 1, big.height - 1, [](Rgb c) { return !isKey(c); }));
            // The strict comparison keeps the earlier name when two silhouettes score the same.
            if (score > bestScore) bestScore = score, best = name;
        }
        // The table's names are lower case and the picture files' are capitalised: "queen" becomes
        // "Queen". This needs a first letter from a to z.
        std::string expected = what;
        expected[0] = static_cast<char>(expected[0] - 'a' + 'A');
        EXPECT_EQ(best, expected);
    }
}

TEST_F(PalettePicture, ClearAndFinishHaveLabels) {
    for (const PaletteItem& item : PaletteItems) {
        const std::string what = item.what;
        if (what != "clear" && what != "finish") continue;
        int ink = 0;
        for (int y = PaletteRows.first; y <= PaletteRows.last; ++y)
            for (int x = item.x.first; x <= item.x.last; ++x) ink += isInk(screen(x, y));
        EXPECT_GT(ink, 20) << what;
    }
}

TEST_F(PalettePicture, TheButtonLabelsStandClearOfTheirEdges) {
    // Each button's face runs from its range's start to the first column of another colour;
    // its label keeps a margin from both ends, nothing of it cut off or pressed to the edge.
    const int y = (PaletteRows.first + PaletteRows.last) / 2;
    for (const PaletteItem& item : PaletteItems) {
        const std::string what = item.what;
        if (what != "clear" && what != "finish") continue;
        SCOPED_TRACE(what);
        const Rgb face = screen(item.x.first + 1, PaletteRows.first + 1);
        // Walks right along one row until the colour changes. The picture's right edge is tested
        // first, so the walk cannot read past it when the face reaches that far.
        int last = item.x.first + 1;
        while (last + 1 < 40 + palette_->width && (screen(last + 1, PaletteRows.first + 1) == face)) ++last;
        // The rows are passed relative to the picture, so the box's y values are too, while its x
        // values can be compared directly with the range.
        const Extent ink =
            inkWithin(*palette_, 40, item.x.first, PaletteRows.first - 665, last, PaletteRows.last - 665, isInk);
        ASSERT_GE(ink.x1, ink.x0);
        // For a face from 400 to 450 the ink must lie within 403..447, which leaves three clear
        // columns at each end.
        EXPECT_GE(ink.x0, item.x.first + 3);
        EXPECT_LE(ink.x1, last - 3);
        // A difference above 6 means that the ink spans at least 8 rows.
        EXPECT_GT(ink.y1 - ink.y0, 6) << "a label, not a speck, at y " << y;
    }
}

TEST_F(PalettePicture, IsOpaqueOnTheColourKeyedScreen) {
    for (Rgb c : palette_->pixels) ASSERT_FALSE(blackOn16Bit(c));
}

}  // namespace
}  // namespace picture_test
