/*
 * Sets text into pictures in two ways: at a fixed size from a given pen position, or as a set of
 * labels that share one size and each stay inside their own box. For a set, sizes are tried from
 * the largest down, and nothing is painted until every label fits. If no size works, it throws
 * with the picture untouched.
 */
#include "text.h"

#include <algorithm>
#include <stdexcept>

namespace pictures {

namespace {

struct Rendered {
    Coverage cov;
    InkBox ink;  // relative to the pen start on the base line
};

Rendered render(FT_Face face, const std::string& text, int size, double condense) {
    Rendered r{renderText(face, text, size, condense), {}};
    r.ink = inkBox(r.cov);
    r.ink.x0 += r.cov.left, r.ink.x1 += r.cov.left, r.ink.y0 += r.cov.top, r.ink.y1 += r.cov.top;
    return r;
}

}  // namespace

void drawLabels(Image& img, FT_Face face, const std::vector<Label>& labels, int maxSize, int minSize) {
    for (int size = maxSize; size >= minSize; --size) {
        std::vector<Rendered> done;
        bool fits = true;
        int ascent = 0, descent = 0;
        for (const Label& l : labels) {
            FT_Face f = l.face ? l.face : face;
            Rendered r = render(f, l.text, size, 1.0);
            // Narrower letters are tried before the whole set has to drop a size.
            for (double condense = 0.95; r.ink.width() > l.box.width() && condense >= 0.75; condense -= 0.05)
                r = render(f, l.text, size, condense);
            if (r.ink.width() > l.box.width()) fits = false;
            // Ink above the base line has negative y. The shared ascent and descent put labels in
            // level boxes of equal height on one base line.
            ascent = std::max(ascent, -r.ink.y0);
            descent = std::max(descent, r.ink.y1);
            done.push_back(std::move(r));
        }
        const int inkHeight = ascent + descent + 1;
        for (const Label& l : labels)
            if (inkHeight > l.box.height()) fits = false;
        if (!fits) continue;
        for (size_t i = 0; i < labels.size(); ++i) {
            const Label& l = labels[i];
            const Rendered& r = done[i];
            const int baseline = l.box.y0 + ascent + (l.box.height() - inkHeight) / 2;
            const int x = l.align == Align::Left ? l.box.x0 - r.ink.x0
                                                 : l.box.x0 + (l.box.width() - r.ink.width()) / 2 - r.ink.x0;
            paintCoverage(img, r.cov, x, baseline, l.colour);
        }
        return;
    }
    throw std::runtime_error("labels do not fit their rectangles");
}

void drawText(Image& img, FT_Face face, int size, const std::string& text, int x, int baseline, Rgb colour) {
    paintCoverage(img, renderText(face, text, size), x, baseline, colour);
}

int textWidth(FT_Face face, int size, const std::string& text) {
    InkBox b = inkBox(renderText(face, text, size));
    return b.width();
}

}  // namespace pictures
