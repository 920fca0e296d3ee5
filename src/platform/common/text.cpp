// Drawing state, fonts (fontconfig + FreeType), text and lines.
#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/common/images.h"
#include "platform/common/internal.h"

namespace korvane {
namespace {

// ---- Character sets ------------------------------------------------------------------

constexpr char32_t Cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// The Symbol face's printable ASCII range: Greek letters on the Latin keys, a few maths signs.
constexpr char32_t SymbolLow[95] = {
    0x20,   0x21,   0x2200, 0x23,   0x2203, 0x25,   0x26,   0x220B, 0x28,   0x29,   0x2217, 0x2B,   0x2C,   0x2212,
    0x2E,   0x2F,   0x30,   0x31,   0x32,   0x33,   0x34,   0x35,   0x36,   0x37,   0x38,   0x39,   0x3A,   0x3B,
    0x3C,   0x3D,   0x3E,   0x3F,   0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x5B,   0x2234, 0x5D,   0x22A5, 0x5F,   0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x7B,   0x7C,   0x7D,   0x223C};

// Pairs a byte of a symbol face with the character drawn for it. glyphIn searches these tables
// from front to back, and a byte without an entry is read as Windows-1252.
struct ByteGlyph {
    unsigned char byte;
    char32_t glyph;
};

constexpr ByteGlyph SymbolHigh[] = {
    {0xA1, 0x03D2}, {0xA2, 0x2032}, {0xA3, 0x2264}, {0xA4, 0x2044}, {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663},
    {0xA8, 0x2666}, {0xA9, 0x2665}, {0xAA, 0x2660}, {0xAB, 0x2194}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192},
    {0xAF, 0x2193}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D},
    {0xB6, 0x2202}, {0xB7, 0x2022}, {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026},
    {0xC0, 0x2135}, {0xC4, 0x2297}, {0xC5, 0x2295}, {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A}, {0xD0, 0x2220},
    {0xD1, 0x2207}, {0xD5, 0x220F}, {0xD6, 0x221A}, {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227}, {0xDA, 0x2228},
    {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2}, {0xDF, 0x21D3}, {0xE5, 0x2211}, {0xF2, 0x222B}};

// Wingdings arrows and marks, drawn with the nearest signs a Unicode font carries.
constexpr ByteGlyph WingdingsGlyphs[] = {
    {0xDF, 0x2B05}, {0xE0, 0x27A1}, {0xE1, 0x2B06}, {0xE2, 0x2B07}, {0xE3, 0x2B09}, {0xE4, 0x2B08}, {0xE5, 0x2B0B},
    {0xE6, 0x2B0A}, {0xE7, 0x2B05}, {0xE8, 0x27A1}, {0xE9, 0x2B06}, {0xEA, 0x2B07}, {0xEB, 0x2B09}, {0xEC, 0x2B08},
    {0xED, 0x2B0B}, {0xEE, 0x2B0A}, {0xEF, 0x21E6}, {0xF0, 0x21E8}, {0xF1, 0x21E7}, {0xF2, 0x21E9}, {0xF3, 0x2B04},
    {0xF4, 0x21F3}, {0xFB, 0x2717}, {0xFC, 0x2713}, {0xFD, 0x2612}, {0xFE, 0x2611}};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters for bytes from 0x80 up: where char is signed they would be negative, which
    // tolower does not accept.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum class SymbolSet { None, Symbol, Wingdings };

// Splits "Palatino Linotype Fett Kursiv" into the family and its style words.
struct FaceName {
    std::string family;
    bool bold = false;
    bool italic = false;
};

// Style words count in any position and letter case, and the remaining words are joined by single
// spaces in their own spelling. "Arial  Black Fett" gives the family "Arial Black" with bold set.
FaceName parseFace(std::string_view face) {
    FaceName f;
    std::string rest;
    std::size_t i = 0;
    while (i < face.size()) {
        while (i < face.size() && face[i] == ' ') ++i;
        std::size_t j = i;
        while (j < face.size() && face[j] != ' ') ++j;
        // After trailing spaces i and j both stand at the end, and there is no word to take.
        if (j > i) {
            const std::string word = lower(face.substr(i, j - i));
            if (word == "fett" || word == "bold") f.bold = true;
            else if (word == "kursiv" || word == "italic") f.italic = true;
            else {
                if (!rest.empty()) rest.push_back(' ');
                rest.append(face.substr(i, j - i));
            }
        }
        i = j;
    }
    f.family = rest;
    return f;
}

SymbolSet symbolSetOf(std::string_view face) {
    // The style words are taken off first, so "Symbol Fett" still selects the Symbol table.
    const std::string family = lower(parseFace(face).family);
    if (family == "symbol") return SymbolSet::Symbol;
    if (family == "wingdings") return SymbolSet::Wingdings;
    return SymbolSet::None;
}

// ---- Fonts ---------------------------------------------------------------------------

struct Glyph {
    // One byte per pixel, 0 for untouched to 255 for fully covered, width * height of them without
    // padding between rows.
    std::vector<std::uint8_t> coverage;
    // left and top lead from the pen position on the baseline to the bitmap's top left corner, top
    // counting upwards. advance is the step to the next pen position in whole pixels.
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
};

struct FaceFile {
    std::string file;
    // Which face to open in a file that holds several.
    int index = 0;
    std::string family, style;
    // Set when the file found lacks the weight or slant asked for, so glyphOf has to thicken or
    // shear the outlines itself.
    bool synthBold = false, synthItalic = false;
};

struct Font {
    FontInfo info;
    SymbolSet symbols = SymbolSet::None;
    // The size as given to loadFont, passed on to the text observer; the size in pixels is in
    // info.
    int requestSize = 0;
    // Both faces are owned by this entry but have no destructor to free them: releaseFonts must do
    // so before the entry goes. fallback may be null.
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;
    bool primaryBold = false, primaryItalic = false;
    bool fallbackBold = false, fallbackItalic = false;
    // Filled by glyphOf as characters are first needed, one rendering per character.
    std::unordered_map<char32_t, Glyph> glyphs;
};

struct Fonts {
    FT_Library library = nullptr;
    // Entries are only appended until releaseFonts empties the list, which keeps handles valid.
    // The pointers keep each Font at its address while the vector grows.
    std::vector<std::unique_ptr<Font>> all;  // handle = index + 1
    std::map<std::pair<std::string, int>, FontHandle> byName;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

// Families tried for a face, best first.
std::vector<std::string> candidates(const std::string& family, bool& bold) {
    // bold is only ever raised here, so a caller that passes false can get true back. The list has
    // at least one name, which lookUp relies on.
    const std::string f = lower(family);
    if (f == "arial") return {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"};
    if (f == "arial black") {
        bold = true;  // a heavy face: the widest bold sans at hand
        return {"DejaVu Sans", "Liberation Sans", "Nimbus Sans"};
    }
    if (f == "palatino linotype" || f == "palatino")
        return {"P052", "TeX Gyre Pagella", "URW Palladio L", "Palatino", "DejaVu Serif"};
    // The Symbol clone keeps the narrow letters and digits the engine values are laid out for:
    // in a sans face "a = 30000" reaches the next value's place.
    if (f == "symbol") return {"Standard Symbols PS", "Liberation Serif", "DejaVu Serif", "DejaVu Sans"};
    if (f == "wingdings") return {"DejaVu Sans"};
    if (f == "times new roman") return {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"};
    if (f == "courier new") return {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"};
    // Any other family is tried under its own name before the general sans face.
    return {family, "DejaVu Sans"};
}

// Asks fontconfig for the closest font. It normally offers some substitute even when the family is
// not installed, so with exactFamily set the match counts only if it carries the requested name.
bool findFace(const std::string& family, bool bold, bool italic, bool exactFamily, FaceFile& out) {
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
    // FcFontMatch expects a pattern that has already been through both substitutions, so they come
    // first.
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
        // A font can list several family names, for instance in different languages. Any of them
        // may match, but the first is the one reported.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (i == 0) firstName = reinterpret_cast<const char*>(name);
            if (lower(reinterpret_cast<const char*>(name)) == lower(family)) familyMatches = true;
        }
        if (familyMatches) {
            ok = true;
            // The strings belong to the match pattern, so they are copied before it is destroyed
            // below.
            out.file = reinterpret_cast<const char*>(file);
            out.family = firstName;
            FcChar8* style = nullptr;
            out.style = FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch
                            ? reinterpret_cast<const char*>(style)
                            : "";
            // These values stand when the font does not state a property: it then counts as
            // regular and upright, and a bold or italic request is synthesised.
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            out.index = index;
            // A demi-bold font already passes as bold; a lighter one, such as a regular file
            // matched for a bold request, is thickened.
            out.synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
            out.synthItalic = italic && slant == FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(match);
    return ok;
}

// Goes through the replacement names in order and takes the first that is really installed. If
// none is, whatever fontconfig offers for the first name is accepted. bold comes back as the
// weight actually searched for.
bool lookUp(const std::string& family, bool& bold, bool italic, FaceFile& out) {
    const auto list = candidates(family, bold);
    for (const auto& name : list)
        if (findFace(name, bold, italic, true, out)) return true;
    return findFace(list.front(), bold, italic, false, out);
}

FT_Face openFace(const FaceFile& f, int pixels) {
    Fonts& all = fonts();
    // The library is started with the first face and shared by the later ones; releaseFonts resets
    // the pointer, so a load after that starts it again.
    if (!all.library && FT_Init_FreeType(&all.library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(all.library, f.file.c_str(), f.index, &face) != 0) return nullptr;
    // glyphOf looks characters up by Unicode code point, so the face needs its Unicode map
    // selected.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    return face;
}

// Cell metrics as a Windows text cell has them: the font's win ascent and descent.
void cellMetrics(FT_Face face, int pixels, int& ascent, int& descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A font without a usable OS/2 table, such as a Type 1 file, takes its metrics from the scaled
    // face below.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent > 0 && face->units_per_EM > 0) {
        const long em = face->units_per_EM;
        // Rounded up so that the cell does not cut off a part row: 1854 of 2048 units at 16 pixels
        // is 14.48 and becomes 15.
        ascent = static_cast<int>((static_cast<long>(os2->usWinAscent) * pixels + em - 1) / em);
        descent = static_cast<int>((static_cast<long>(os2->usWinDescent) * pixels + em - 1) / em);
        return;
    }
    // FreeType gives these in 64ths of a pixel, and adding 63 before the shift rounds up. The
    // descender is negative below the baseline, hence the sign change: -200 becomes (200 + 63) >>
    // 6 = 4.
    ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
}

// Handle 0 and numbers beyond the list give null, which callers take as no font.
Font* fontOf(FontHandle h) {
    Fonts& all = fonts();
    if (h <= 0 || h > static_cast<int>(all.all.size())) return nullptr;
    return all.all[static_cast<std::size_t>(h - 1)].get();
}

// Renders a character once and serves it from the font's cache afterwards. The primary face is
// asked first, the fallback only when the primary has no glyph. If neither has one, index 0 stays
// in force and the primary's sign for a missing character is drawn.
const Glyph& glyphOf(Font& font, char32_t c) {
    auto it = font.glyphs.find(c);
    if (it != font.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = font.primary;
    bool bold = font.primaryBold, italic = font.primaryItalic;
    FT_UInt index = face ? FT_Get_Char_Index(face, c) : 0;
    if (index == 0 && font.fallback) {
        const FT_UInt other = FT_Get_Char_Index(font.fallback, c);
        // The synthetic styles change together with the face, as one file may be truly bold where
        // the other has to be thickened.
        if (other != 0) face = font.fallback, index = other, bold = font.fallbackBold, italic = font.fallbackItalic;
    }
    if (face) {
        // Entries are 16.16 fixed point. 0x366A / 0x10000 is about 0.21, so a point 10 pixels
        // above the baseline moves about 2 to the right, a slant of some 12 degrees.
        FT_Matrix shear{0x10000, italic ? 0x0366A : 0, 0, 0x10000};
        FT_Set_Transform(face, italic ? &shear : nullptr, nullptr);
        // Embedded bitmaps are refused because shearing and emboldening work on outlines.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = face->glyph;
            if (bold) FT_GlyphSlot_Embolden(slot);
            // If rendering fails the glyph stays blank but still gets its advance below, so the
            // text after it keeps its place.
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.width = static_cast<int>(bm.width);
                g.height = static_cast<int>(bm.rows);
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
                for (int y = 0; y < g.height; ++y) {
                    // pitch is the distance between rows in bytes and can differ from the width,
                    // so each row is found through it and stored without padding.
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        unsigned char v;
                        // One-bit bitmaps hold eight pixels a byte, leftmost in the top bit: x =
                        // 10 is bit 5 of byte 1.
                        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                        else v = row[x];
                        g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
                    }
                }
            }
            // From 64ths to the nearest whole pixel: 474 (7.4 pixels) becomes 7.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        }
        // The transform stays with the face until replaced, so it is cleared once the glyph is
        // done.
        FT_Set_Transform(face, nullptr, nullptr);
    }
    // A glyph that failed to load is stored too, empty and without advance, and is not tried
    // again. References to map elements survive later insertions, so the result holds until
    // releaseFonts.
    return font.glyphs.emplace(c, std::move(g)).first->second;
}

// ---- Drawing state -------------------------------------------------------------------

struct DrawState {
    int mode = DrawOpaque;
    RgbColour front = 0xFFFFFF;
    RgbColour back = 0;
    // 0 means none chosen yet; currentFont then loads the default.
    FontHandle font = 0;
    bool drawing = false;
    detail::TextObserver observer = nullptr;
};

DrawState& state() {
    static DrawState s;
    return s;
}

// Asked for on each use, since a swap changes which buffer is the back one.
Pixel* backPixels() { return detail::buffer(1 - detail::frontIndex()); }

void fillRect(int x, int y, int w, int h, Pixel p) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(ScreenWidth, x + w), y1 = std::min(ScreenHeight, y + h);
    Pixel* buf = backPixels();
    for (int row = y0; row < y1; ++row)
        std::fill(buf + static_cast<std::size_t>(row) * ScreenWidth + x0,
                  buf + static_cast<std::size_t>(row) * ScreenWidth + x1, p);
}

// Loads Arial 12 when no font is set. The result is null if that fails or the chosen handle names
// no font, so callers have to check it.
Font* currentFont() {
    DrawState& s = state();
    if (!s.font) s.font = loadFont(0, "Arial", 12);
    return fontOf(s.font);
}

char32_t glyphIn(SymbolSet set, unsigned char byte) {
    switch (set) {
        case SymbolSet::Symbol:
            // The table starts at the space, so 'a' (0x61) is entry 65, the Greek alpha 0x03B1.
            if (byte >= 0x20 && byte < 0x7F) return SymbolLow[byte - 0x20];
            for (const auto& e : SymbolHigh)
                if (e.byte == byte) return e.glyph;
            break;
        case SymbolSet::Wingdings:
            for (const auto& e : WingdingsGlyphs)
                if (e.byte == byte) return e.glyph;
            break;
        case SymbolSet::None: break;
    }
    // Reached for ordinary faces and for symbol bytes that no table lists.
    return unicodeFromWindows1252(byte);
}

template <class Visit>
void layOut(Font& font, std::string_view text, Visit visit) {
    // Measuring and drawing share this walk, so the background drawText fills is as wide as the
    // advances of the text on it. visit gets the pen position before the glyph's own advance is
    // added.
    int pen = 0;
    for (unsigned char byte : text) {
        if (byte == 0) continue;  // a zero byte in a text buffer stands for no character
        const Glyph& g = glyphOf(font, glyphIn(font.symbols, byte));
        visit(pen, g);
        pen += g.advance;
    }
}

}  // namespace

// ---- Public: conversions ---------------------------------------------------------------

char32_t unicodeFromWindows1252(unsigned char byte) {
    // The two sets differ from Latin-1 only in 0x80 to 0x9F; elsewhere the byte is the code point
    // itself.
    return byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : static_cast<char32_t>(byte);
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char byte : text) {
        const char32_t c = unicodeFromWindows1252(byte);
        // Three bytes are enough, as the highest code point in the table is 0x2122. 0xE4 becomes
        // C3 A4, and 0x80 (U+20AC) becomes E2 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Works from the face name alone, so no font has to be loaded.
char32_t glyphForByte(std::string_view face, unsigned char byte) { return glyphIn(symbolSetOf(face), byte); }

// An unknown handle yields default values rather than an error.
FontInfo fontInfo(FontHandle font) {
    const Font* f = fontOf(font);
    return f ? f->info : FontInfo{};
}

// ---- Public: fonts and text ------------------------------------------------------------

// One cached font per face and size serves every slot number.
FontHandle loadFont(int, std::string_view face, int size) {
    Fonts& all = fonts();
    // The name is compared as spelled: "Arial" and "arial" give two entries, even though they
    // resolve to the same font.
    const auto key = std::make_pair(std::string(face), size);
    if (auto it = all.byName.find(key); it != all.byName.end()) return it->second;
    FaceName name = parseFace(face);
    // Points to pixels at 96 per inch, rounded to the nearest: 12 gives (1152 + 36) / 72 = 16, and
    // 11 gives 15. The sign is dropped, and size 0 still yields 1 pixel.
    const int pixels = std::max(1, (std::abs(size) * 96 + 36) / 72);
    bool bold = name.bold;
    FaceFile primary;
    // A failure returns 0 without being remembered, so the next call searches again.
    if (!lookUp(name.family, bold, name.italic, primary)) return 0;
    auto font = std::make_unique<Font>();
    font->primary = openFace(primary, pixels);
    if (!font->primary) return 0;
    font->primaryBold = primary.synthBold;
    font->primaryItalic = primary.synthItalic;
    // Starts from the weight the first lookup settled on, so that characters borrowed for Arial
    // Black are bold as well.
    bool fallbackBold = bold;
    FaceFile fallback;
    // A fallback from the same file could add no characters. If it is missing or will not open,
    // the font works with the primary face alone.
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
    all.all.push_back(std::move(font));
    // Taken after the push, so the new size is the entry's index plus one, as fontOf expects.
    const FontHandle handle = static_cast<FontHandle>(all.all.size());
    all.byName[key] = handle;
    return handle;
}

// The handle is not checked here: 0 brings back the default font at the next use, and an unknown
// one makes text measure 0 and draw nothing.
void setDrawingFont(FontHandle font) { state().font = font; }

void startDrawing() { state().drawing = true; }
void stopDrawing() { state().drawing = false; }
void setDrawingMode(int mode) { state().mode = mode; }
void setFrontColour(RgbColour colour) { state().front = colour; }
void setBackColour(RgbColour colour) { state().back = colour; }

int textWidth(std::string_view text) {
    Font* font = currentFont();
    if (!font) return 0;
    int width = 0;
    // Each visit overwrites the last, leaving the pen position after the final glyph. This is the
    // sum of the advances, not the extent of the ink, and 0 for empty text.
    layOut(*font, text, [&](int pen, const Glyph& g) { width = pen + g.advance; });
    return width;
}

int textHeight() {
    Font* font = currentFont();
    return font ? font->info.ascent + font->info.descent : 0;
}

void drawText(int x, int y, std::string_view text) {
    DrawState& s = state();
    Font* font = currentFont();
    // Called before the font check, so text is reported even when no font could be loaded, then
    // with an empty face and size 0.
    if (s.observer) {
        s.observer({1 - detail::frontIndex(), x, y, text, font ? std::string_view(font->info.face) : std::string_view(),
                    font ? font->requestSize : 0, s.front, s.back, s.mode});
    }
    if (!font) return;
    // y is the top of the text cell, while glyphs are placed from the baseline.
    const int baseline = y + font->info.ascent;
    // Has to come before the glyphs, which blend with what is already in the buffer.
    if (s.mode == DrawOpaque) fillRect(x, y, textWidth(text), font->info.ascent + font->info.descent, toPixel(s.back));
    unsigned fr, fg, fb;
    // Taken through the 16-bit format first, so blended edges lead to the same colour that fully
    // covered pixels get.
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
                // Weighted mean of old and new channel, with 127 added to round to the nearest:
                // from 0 to 255 at coverage 128 gives 32767 / 255 = 128.
                auto mix = [a](unsigned from, unsigned to) { return (from * (255 - a) + to * a + 127) / 255; };
                d = detail::packPixel(mix(dr, fr), mix(dg, fg), mix(db, fb));
            }
        }
    });
}

// Uses the background colour; the front colour serves text and lines.
void fillRectangle(int x, int y, int width, int height) { fillRect(x, y, width, height, toPixel(state().back)); }

// Bresenham's line from (x, y) to (x + width, y + height), both ends included. Negative sizes run
// left or up, and 0 by 0 sets a single pixel. A line of 4 by 2 from the origin sets (0,0), (1,1),
// (2,1), (3,2) and (4,2).
void drawLine(int x, int y, int width, int height) {
    const Pixel p = toPixel(state().front);
    Pixel* buf = backPixels();
    int x0 = x, y0 = y;
    const int x1 = x + width, y1 = y + height;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Points outside are skipped one by one rather than shortening the line, so the visible
        // part keeps the exact steps of the whole.
        if (x0 >= 0 && x0 < ScreenWidth && y0 >= 0 && y0 < ScreenHeight)
            buf[static_cast<std::size_t>(y0) * ScreenWidth + x0] = p;
        if (x0 == x1 && y0 == y1) break;
        // Saved before either step, because both tests must see the error as it was at this point.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

namespace detail {

void setTextObserver(TextObserver observer) { state().observer = observer; }

void resetDrawingState() {
    DrawState& s = state();
    // The observer is set separately from the drawing settings, so a reset must not disconnect it.
    const TextObserver keep = s.observer;
    s = DrawState{};
    s.observer = keep;
}

void releaseFonts() {
    Fonts& all = fonts();
    for (auto& f : all.all) {
        // Faces go before the library: FT_Done_FreeType frees the faces still open, and releasing
        // them after it would free them twice.
        if (f->primary) FT_Done_Face(f->primary);
        if (f->fallback) FT_Done_Face(f->fallback);
    }
    all.all.clear();
    all.byName.clear();
    if (all.library) FT_Done_FreeType(all.library);
    all.library = nullptr;
    // The old handle would otherwise name no font, or whichever one is loaded into that place
    // next.
    state().font = 0;
}

}  // namespace detail

}  // namespace korvane
