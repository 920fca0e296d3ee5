// Installed fonts found by name through fontconfig and drawn with FreeType.
#pragma once

#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "image.h"

namespace pictures {

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // A fontconfig pattern such as "Liberation Sans:bold". The match must belong to the
    // family asked for: a silent fallback would change every picture.
    FT_Face face(const std::string& pattern);

private:
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

// Coverage of one glyph at the given pixel size, unhinted (for shapes drawn large), placed
// relative to the pen position on the baseline. Throws when the face lacks the glyph.
Coverage renderGlyph(FT_Face face, char32_t codepoint, int pixelSize);

// Coverage of a line of UTF-8 text, hinted for small sizes, relative to its pen start on the
// baseline. condense < 1 narrows the letters.
Coverage renderText(FT_Face face, const std::string& utf8, int pixelSize, double condense = 1.0);

// How far the pen moves over the text, blanks included.
int textAdvance(FT_Face face, const std::string& utf8, int pixelSize);

// The smallest box holding every covered pixel, in the coverage's own coordinates.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
InkBox inkBox(const Coverage& cov);

}  // namespace pictures
