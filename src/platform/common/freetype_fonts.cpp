// Fonts found through fontconfig and drawn with FreeType into the back buffer.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/common/drawing.h"
#include "platform/common/images.h"
#include "platform/text.h"

namespace korvane {
namespace {

using namespace detail;

struct Glyph {
    std::vector<std::uint8_t> coverage;
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
};

// Where a matching face lives on disk and what it lacks. The two synth flags record a requested
// weight or slant that the file does not have, so that glyphOf can imitate it.
struct FaceFile {
    std::string file;
    int index = 0;
    std::string family, style;
    bool synthBold = false, synthItalic = false;
};

// One loaded face at one size. Both FT_Face handles belong to this struct and are closed in
// releaseFonts, not by a destructor. Only primary is required; fallback may stay null. The bold
// and italic flags mean "imitate this" and are kept per face, since one file may have the real
// style while the other does not.
struct Font {
    FontInfo info;
    SymbolSet symbols = SymbolSet::None;
    int requestSize = 0;
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;
    bool primaryBold = false, primaryItalic = false;
    bool fallbackBold = false, fallbackItalic = false;
    std::unordered_map<char32_t, Glyph> glyphs;
};

struct Fonts : FontRegistry<Font> {
    FT_Library library = nullptr;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

// FcFontMatch returns the nearest font it has, even when the family is not installed, so success
// alone proves little. With exactFamily set, the answer counts only if one of the match's own
// family names equals the requested one, ignoring case. Output is written to out only on success.
bool findFace(const std::string& family, bool bold, bool italic, bool exactFamily, FaceFile& out) {
    // Runs once. A failed start is remembered too, so later calls return false without trying
    // again.
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);  // fontconfig keeps its configuration until told to let go
        return true;
    }();
    if (!ready) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        bool familyMatches = !exactFamily;
        FcChar8* name = nullptr;
        std::string firstName;
        // One font can carry several family names, for instance in different languages. All are
        // compared, but the first is the one reported.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (i == 0) firstName = reinterpret_cast<const char*>(name);
            if (lower(reinterpret_cast<const char*>(name)) == lower(family)) familyMatches = true;
        }
        if (familyMatches) {
            ok = true;
            // Copied into strings here because the match owns the text and is destroyed below.
            out.file = reinterpret_cast<const char*>(file);
            out.family = firstName;
            FcChar8* style = nullptr;
            out.style = FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch
                            ? reinterpret_cast<const char*>(style)
                            : "";
            // These defaults stand when the match lacks a property, so a font that states no
            // weight counts as regular.
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            out.index = index;
            // Bold is imitated only when it was asked for and the file is lighter than demibold. A
            // demibold file is taken as bold enough.
            out.synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
            out.synthItalic = italic && slant == FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(match);
    return ok;
}

// Tries each candidate by exact name first, then accepts whatever fontconfig finds closest to the
// first candidate. The candidate list must not be empty. Because bold goes to fontCandidates
// before any search, a change made to it there affects both the search and the caller.
bool lookUp(const std::string& family, bool& bold, bool italic, FaceFile& out) {
    const auto list = fontCandidates(family, bold);
    for (const auto& name : list)
        if (findFace(name, bold, italic, true, out)) return true;
    return findFace(list.front(), bold, italic, false, out);
}

// Creates the FreeType library on first use, so it also works again after releaseFonts. The caller
// owns the returned face; null means the library or the file could not be opened.
FT_Face openFace(const FaceFile& f, int pixels) {
    Fonts& all = fonts();
    if (!all.library && FT_Init_FreeType(&all.library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(all.library, f.file.c_str(), f.index, &face) != 0) return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A width of 0 tells FreeType to use the height for both directions.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    return face;
}

// Cell metrics as a Windows text cell has them: the font's win ascent and descent.
void cellMetrics(FT_Face face, int pixels, int& ascent, int& descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent > 0 && face->units_per_EM > 0) {
        const long em = face->units_per_EM;
        // Scales from font units to pixels, rounding up so that tall glyphs are not cut. With a
        // win ascent of 1854, an em of 2048 and 16 pixels: 29664 + 2047 = 31711, divided by 2048
        // gives 15.
        ascent = static_cast<int>((static_cast<long>(os2->usWinAscent) * pixels + em - 1) / em);
        descent = static_cast<int>((static_cast<long>(os2->usWinDescent) * pixels + em - 1) / em);
        return;
    }
    // Without a usable OS/2 table, FreeType's own metrics serve. They are in 1/64 pixel, so adding
    // 63 before the shift rounds up: 928 (14.5 pixels) becomes 15. The descender is negative below
    // the baseline, hence the sign change.
    ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
}

Font* fontOf(FontHandle h) { return fonts().of(h); }

// Renders a character once and keeps the result. The returned reference stays valid while more
// glyphs are added, because unordered_map does not move its elements. A glyph that fails to load
// is cached as well, empty and with no advance.
const Glyph& glyphOf(Font& font, char32_t c) {
    auto it = font.glyphs.find(c);
    if (it != font.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = font.primary;
    bool bold = font.primaryBold, italic = font.primaryItalic;
    FT_UInt index = face ? FT_Get_Char_Index(face, c) : 0;
    // Index 0 is the font's "missing" glyph. If the fallback lacks the character too, the primary
    // face draws its own missing glyph.
    if (index == 0 && font.fallback) {
        const FT_UInt other = FT_Get_Char_Index(font.fallback, c);
        if (other != 0) face = font.fallback, index = other, bold = font.fallbackBold, italic = font.fallbackItalic;
    }
    if (face) {
        // 16.16 fixed point: 0x366A / 0x10000 is about 0.21, so a point 10 pixels above the
        // baseline moves about 2 pixels right.
        FT_Matrix shear{0x10000, italic ? 0x0366A : 0, 0, 0x10000};
        FT_Set_Transform(face, italic ? &shear : nullptr, nullptr);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = face->glyph;
            // Emboldening must come before rendering, while the slot still holds an outline. It
            // also widens the advance, which is read afterwards.
            if (bold) FT_GlyphSlot_Embolden(slot);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.width = static_cast<int>(bm.width);
                g.height = static_cast<int>(bm.rows);
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
                for (int y = 0; y < g.height; ++y) {
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        unsigned char v;
                        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                        else v = row[x];
                        g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
                    }
                }
            }
            // Rounds 1/64 pixels to the nearest whole one: 480 (7.5) becomes 8. It sits outside
            // the render check, so a glyph without a bitmap still moves the pen.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        }
        FT_Set_Transform(face, nullptr, nullptr);
    }
    return font.glyphs.emplace(c, std::move(g)).first->second;
}

// Loads a default font when none is chosen. If that fails the handle stays 0, so the next call
// tries again, and callers must handle null.
Font* currentFont() {
    DrawingState& s = drawState();
    if (!s.font) s.font = loadFont(0, "Arial", 12);
    return fontOf(s.font);
}

// Measuring and drawing both go through this walk, so they agree on positions. The visitor gets
// the pen before the glyph's advance is added; there is no kerning.
template <class Visit>
void layOut(Font& font, std::string_view text, Visit visit) {
    int pen = 0;
    for (unsigned char byte : text) {
        if (byte == 0) continue;  // a zero byte in a text buffer stands for no character
        const Glyph& g = glyphOf(font, glyphIn(font.symbols, byte));
        visit(pen, g);
        pen += g.advance;
    }
}

}  // namespace

FontInfo fontInfo(FontHandle font) {
    const Font* f = fontOf(font);
    return f ? f->info : FontInfo{};
}

// One cached font per face and size serves every slot number.
FontHandle loadFont(int, std::string_view face, int size) {
    // The lookup uses the face text and size exactly as requested, the same key that add receives
    // at the end. Failures return 0 and are not stored.
    if (const FontHandle known = fonts().find(face, size)) return known;
    FaceName name = parseFace(face);
    const int pixels = pixelsForPoints(size);
    bool bold = name.bold;
    FaceFile primary;
    if (!lookUp(name.family, bold, name.italic, primary)) return 0;
    auto font = std::make_unique<Font>();
    font->primary = openFace(primary, pixels);
    if (!font->primary) return 0;
    font->primaryBold = primary.synthBold;
    font->primaryItalic = primary.synthItalic;
    // A separate copy, so that the fallback search cannot alter the weight reported for the
    // primary face.
    bool fallbackBold = bold;
    FaceFile fallback;
    // A fallback from the same file would add no characters, so it is not opened. Failing to find
    // or open one is not an error.
    if (lookUp("DejaVu Sans", fallbackBold, name.italic, fallback) && fallback.file != primary.file) {
        font->fallback = openFace(fallback, pixels);
        font->fallbackBold = fallback.synthBold;
        font->fallbackItalic = fallback.synthItalic;
    }
    FontInfo& info = font->info;
    info.face = std::string(face);
    info.family = primary.family;
    info.style = primary.style;
    info.file = primary.file;
    info.pixelSize = pixels;
    info.bold = bold;
    info.italic = name.italic;
    font->symbols = symbolSetOf(face);
    info.symbolFace = font->symbols != SymbolSet::None;
    cellMetrics(font->primary, pixels, info.ascent, info.descent);
    font->requestSize = size;
    return fonts().add(face, size, std::move(font));
}

int textWidth(std::string_view text) {
    Font* font = currentFont();
    if (!font) return 0;
    int width = 0;
    // Each visit overwrites the last, leaving the end of the final glyph: advances 7, 8 and 5 give
    // 7, 15, then 20. Empty text gives 0.
    layOut(*font, text, [&](int pen, const Glyph& g) { width = pen + g.advance; });
    return width;
}

int textHeight() {
    Font* font = currentFont();
    return font ? font->info.ascent + font->info.descent : 0;
}

void drawText(int x, int y, std::string_view text) {
    DrawingState& s = drawState();
    Font* font = currentFont();
    // Reported before the null check, so the text is announced even when there is no font to draw
    // it with.
    notifyText(x, y, text, font ? std::string_view(font->info.face) : std::string_view(), font ? font->requestSize : 0);
    if (!font) return;
    // y is the top of the text cell; glyph tops are measured upward from this baseline.
    const int baseline = y + font->info.ascent;
    // The background goes first because partly covered pixels below are mixed with what the buffer
    // already holds.
    if (s.mode == DrawOpaque) fillRect(x, y, textWidth(text), font->info.ascent + font->info.descent, toPixel(s.back));
    unsigned fr, fg, fb;
    detail::unpackPixel(toPixel(s.front), fr, fg, fb);
    Pixel* buf = backPixels();
    layOut(*font, text, [&](int pen, const Glyph& g) {
        const int gx = x + pen + g.left, gy = baseline - g.top;
        for (int row = 0; row < g.height; ++row) {
            const int py = gy + row;
            if (py < 0 || py >= ScreenHeight) continue;
            for (int col = 0; col < g.width; ++col) {
                const int px = gx + col;
                if (px < 0 || px >= ScreenWidth) continue;
                const unsigned a = g.coverage[static_cast<std::size_t>(row) * g.width + col];
                if (!a) continue;
                Pixel& d = buf[static_cast<std::size_t>(py) * ScreenWidth + px];
                if (a == 255) {
                    d = toPixel(s.front);
                    continue;
                }
                unsigned dr, dg, db;
                detail::unpackPixel(d, dr, dg, db);
                // Weighted mean with rounding: from 200 to 100 at coverage 64 gives (200 * 191 +
                // 100 * 64 + 127) / 255 = 175.
                auto mix = [a](unsigned from, unsigned to) { return (from * (255 - a) + to * a + 127) / 255; };
                d = detail::packPixel(mix(dr, fr), mix(dg, fg), mix(db, fb));
            }
        }
    });
}

namespace detail {

// Faces must be closed before the library that made them. Clearing the library pointer and the
// current handle lets later text calls start afresh instead of using a released font.
void releaseFonts() {
    Fonts& all = fonts();
    all.clear([](Font& f) {
        if (f.primary) FT_Done_Face(f.primary);
        if (f.fallback) FT_Done_Face(f.fallback);
    });
    if (all.library) FT_Done_FreeType(all.library);
    all.library = nullptr;
    drawState().font = 0;
}

}  // namespace detail

}  // namespace korvane
