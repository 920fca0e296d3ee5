/*
 * Turns font patterns into FreeType faces, and glyphs or text into coverage maps that colour can
 * be painted through. A face is looked up once and then shared, so the drawing and measuring
 * functions set its size and transform themselves before loading a glyph. Each rendered bitmap is
 * copied out at once, because FreeType reuses the face's single glyph slot at the next load. Pen
 * positions are kept in 1/64 pixel and rounded only at the point of use, so rounding errors do not
 * add up along a line.
 */
#include "fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace pictures {

namespace {

// "Liberation Sans:bold" gives "Liberation Sans"; without a colon find returns npos and the whole
// pattern is the family.
std::string familyOf(const std::string& pattern) { return pattern.substr(0, pattern.find(':')); }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. C3 9F
// has one extra byte: 0x03 shifted by six is 0xC0, and 0x1F from the second byte makes U+00DF.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The last byte of the sequence is at i + extra, so a string cut off inside a character
        // throws here before the loop could read past its end.
        if (i + extra >= s.size()) throw std::runtime_error("broken UTF-8 in " + s);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// FreeType returns 0 for success, so a non-zero code becomes an exception naming the call.
void check(FT_Error err, const char* what) {
    if (err) throw std::runtime_error(std::string("FreeType: ") + what + " failed (" + std::to_string(err) + ")");
}

// Copies the pixels into storage of their own, since the bitmap belongs to the face's glyph slot.
// Rows are stepped by pitch in the source, which may include padding, but by width in the copy.
Coverage fromBitmap(const FT_Bitmap& bm, int left, int top) {
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) throw std::runtime_error("FreeType gave no grey bitmap");
    Coverage cov;
    cov.left = left;
    cov.top = top;
    cov.width = static_cast<int>(bm.width);
    cov.height = static_cast<int>(bm.rows);
    cov.values.resize(static_cast<size_t>(cov.width) * cov.height);
    for (int y = 0; y < cov.height; ++y)
        for (int x = 0; x < cov.width; ++x)
            cov.values[static_cast<size_t>(y) * cov.width + x] = bm.buffer[y * bm.pitch + x];
    return cov;
}

}  // namespace

Fonts::Fonts() {
    if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
    check(FT_Init_FreeType(&library_), "FT_Init_FreeType");
}

Fonts::~Fonts() {
    // Faces go before the library that owns them; a face handed out by face() is therefore valid
    // only while this object lives.
    for (auto& [name, f] : faces_) FT_Done_Face(f);
    FT_Done_FreeType(library_);
    FcFini();
}

// The cache key is the whole pattern, so two styles of one family are separate faces. A pattern is
// stored only after its face has opened, and a failed lookup is tried afresh next time.
FT_Face Fonts::face(const std::string& pattern) {
    if (auto it = faces_.find(pattern); it != faces_.end()) return it->second;

    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) throw std::runtime_error("bad font pattern " + pattern);
    // FcFontMatch expects a pattern that has been through both substitutions, configuration first
    // and defaults second.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) throw std::runtime_error("no font for " + pattern);

    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // Both strings point into match, so they are copied before it is destroyed.
    const std::string gotFamily = family ? reinterpret_cast<const char*>(family) : "";
    const std::string path = file ? reinterpret_cast<const char*>(file) : "";
    FcPatternDestroy(match);
    // Fontconfig offers its nearest font even when the family is missing, so getting a match
    // proves nothing; the names are compared without regard to case.
    if (path.empty() || lower(gotFamily) != lower(familyOf(pattern)))
        throw std::runtime_error("font " + familyOf(pattern) + " is not installed (fontconfig offers " + gotFamily +
                                 ")");

    FT_Face f = nullptr;
    check(FT_New_Face(library_, path.c_str(), index, &f), "FT_New_Face");
    faces_[pattern] = f;
    return f;
}

Coverage renderGlyph(FT_Face face, char32_t codepoint, int pixelSize) {
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0) throw std::runtime_error(std::string("font ") + face->family_name + " lacks a chess glyph");
    // The face is shared, so a condensing matrix must not carry over into this glyph.
    FT_Set_Transform(face, nullptr, nullptr);
    check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)), "FT_Set_Pixel_Sizes");
    check(FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), "FT_Load_Glyph");
    check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), "FT_Render_Glyph");
    // FreeType counts bitmap_top upwards from the baseline while picture rows count downwards,
    // hence the minus sign.
    return fromBitmap(face->glyph->bitmap, face->glyph->bitmap_left, -face->glyph->bitmap_top);
}

// Works in two passes: glyphs are rendered and placed along the pen first, then added into one map
// just large enough for all of them. Blanks move the pen but leave no pixels, so text of blanks
// alone gives an empty map.
Coverage renderText(FT_Face face, const std::string& utf8, int pixelSize, double condense) {
    check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)), "FT_Set_Pixel_Sizes");
    // The matrix is 16.16 fixed point: condense 0.5 becomes 32768 horizontally, while 0x10000
    // keeps the height unchanged.
    FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(condense * 65536)), 0, 0, 0x10000};
    FT_Set_Transform(face, condense == 1.0 ? nullptr : &matrix, nullptr);

    struct Placed {
        Coverage cov;
        int x;
    };
    std::vector<Placed> glyphs;
    long pen = 0;  // 26.6 fixed point
    FT_UInt previous = 0;
    for (char32_t cp : decodeUtf8(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0)
            throw std::runtime_error(std::string("font ") + face->family_name + " cannot draw \"" + utf8 + "\"");
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            // FT_Get_Kerning knows nothing of the transform, so the kerning is narrowed by hand;
            // the advance added below has already been transformed by FT_Load_Glyph.
            pen += std::lround(kern.x * condense);
        }
        check(FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP), "FT_Load_Glyph");
        check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), "FT_Render_Glyph");
        // Adding half a pixel rounds to the nearest: pen 100, or 1.56 pixels, gives 132 >> 6 = 2.
        const int origin = static_cast<int>((pen + 32) >> 6);
        glyphs.push_back({fromBitmap(face->glyph->bitmap, face->glyph->bitmap_left, -face->glyph->bitmap_top), origin});
        pen += face->glyph->advance.x;
        previous = index;
    }
    FT_Set_Transform(face, nullptr, nullptr);

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first inked glyph sets the box outright; starting from zeros would stretch it to include
    // the pen origin.
    bool any = false;
    for (const auto& g : glyphs) {
        if (g.cov.width == 0 || g.cov.height == 0) continue;
        const int gx0 = g.x + g.cov.left, gy0 = g.cov.top;
        const int gx1 = gx0 + g.cov.width, gy1 = gy0 + g.cov.height;
        if (!any) {
            x0 = gx0, y0 = gy0, x1 = gx1, y1 = gy1;
            any = true;
        } else {
            x0 = std::min(x0, gx0), y0 = std::min(y0, gy0), x1 = std::max(x1, gx1), y1 = std::max(y1, gy1);
        }
    }
    Coverage out;
    out.left = x0;
    out.top = y0;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.values.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (const auto& g : glyphs)
        for (int y = 0; y < g.cov.height; ++y)
            for (int x = 0; x < g.cov.width; ++x) {
                auto& v = out.values[static_cast<size_t>(g.cov.top + y - y0) * out.width + (g.x + g.cov.left + x - x0)];
                // Neighbouring glyphs may overlap, so their coverage is summed and capped at 255
                // instead of wrapping round.
                v = static_cast<uint8_t>(std::min(255, v + g.cov.at(x, y)));
            }
    return out;
}

// Adds up kerning and advances as renderText does, but without condensing, so the result is the
// width at condense 1.
int textAdvance(FT_Face face, const std::string& utf8, int pixelSize) {
    check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)), "FT_Set_Pixel_Sizes");
    FT_Set_Transform(face, nullptr, nullptr);
    long pen = 0;
    FT_UInt previous = 0;
    for (char32_t cp : decodeUtf8(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += kern.x;
        }
        check(FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP), "FT_Load_Glyph");
        pen += face->glyph->advance.x;
        previous = index;
    }
    return static_cast<int>((pen + 32) >> 6);
}

InkBox inkBox(const Coverage& cov) {
    // Starts inside out, so the first covered pixel sets all four sides: a lone pixel at (3, 4)
    // gives 3, 4, 3, 4.
    InkBox box{cov.width, cov.height, -1, -1};
    for (int y = 0; y < cov.height; ++y)
        for (int x = 0; x < cov.width; ++x)
            if (cov.at(x, y)) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    // No pixel was covered, so the default box is returned, whose width and height are both 0.
    if (box.x1 < 0) box = InkBox{};
    return box;
}

}  // namespace pictures
