// Labels fitted into small rectangles, all sharing one size and base line.
#pragma once

#include <string>
#include <vector>

#include "fonts.h"
#include "image.h"

namespace pictures {

struct Box {
    int x0, y0, x1, y1;  // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

enum class Align { Left, Centre };

struct Label {
    std::string text;
    Box box;  // where the ink has to stay
    Align align = Align::Centre;
    Rgb colour{};
    FT_Face face = nullptr;  // null: the set's face
};

// Draws every label at the largest size up to maxSize at which each one fits its box (a label
// may narrow its letters down to 75 % before the size is lowered). All labels share the base
// line offset, so labels of one height line up. Throws when even minSize does not fit.
void drawLabels(Image& img, FT_Face face, const std::vector<Label>& labels, int maxSize, int minSize);

// One line of text with its pen start at (x, baseline).
void drawText(Image& img, FT_Face face, int size, const std::string& text, int x, int baseline, Rgb colour);
int textWidth(FT_Face face, int size, const std::string& text);

}  // namespace pictures
