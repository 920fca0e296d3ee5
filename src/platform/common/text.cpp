// Drawing state, character sets and face names shared by the font backends, and lines.
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/common/drawing.h"
#include "platform/common/images.h"

namespace korvane {
namespace {

// clang-format off
constexpr char32_t Cp1252High[32] = {
    // code points of the bytes 0x80..0x9F, eight a row, the row's first byte at its end
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   // 0x88
    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,  // 0x98
};
// clang-format on

// The Symbol face's printable ASCII range: Greek letters on the Latin keys, a few maths signs.
// clang-format off
constexpr char32_t SymbolLow[95] = {
    // code points of the bytes 0x20..0x7E, eight a row, the row's first byte at its end
    0x20,   0x21,   0x2200, 0x23,   0x2203, 0x25,   0x26,   0x220B,  // 0x20
    0x28,   0x29,   0x2217, 0x2B,   0x2C,   0x2212, 0x2E,   0x2F,   // 0x28
    0x30,   0x31,   0x32,   0x33,   0x34,   0x35,   0x36,   0x37,   // 0x30
    0x38,   0x39,   0x3A,   0x3B,   0x3C,   0x3D,   0x3E,   0x3F,   // 0x38
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,  // 0x40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,  // 0x48
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,  // 0x50
    0x039E, 0x03A8, 0x0396, 0x5B,   0x2234, 0x5D,   0x22A5, 0x5F,   // 0x58
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,  // 0x60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,  // 0x68
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,  // 0x70
    0x03BE, 0x03C8, 0x03B6, 0x7B,   0x7C,   0x7D,   0x223C,         // 0x78
};
// clang-format on

struct ByteGlyph {
    // Pairs for bytes scattered over a range; glyphIn searches them in order and takes the first
    // match.
    unsigned char byte;
    char32_t glyph;
};

// clang-format off
constexpr ByteGlyph SymbolHigh[] = {
    // byte, code point
    {0xA1, 0x03D2},  // ϒ
    {0xA2, 0x2032},  // ′
    {0xA3, 0x2264},  // ≤
    {0xA4, 0x2044},  // ⁄
    {0xA5, 0x221E},  // ∞
    {0xA6, 0x0192},  // ƒ
    {0xA7, 0x2663},  // ♣
    {0xA8, 0x2666},  // ♦
    {0xA9, 0x2665},  // ♥
    {0xAA, 0x2660},  // ♠
    {0xAB, 0x2194},  // ↔
    {0xAC, 0x2190},  // ←
    {0xAD, 0x2191},  // ↑
    {0xAE, 0x2192},  // →
    {0xAF, 0x2193},  // ↓
    {0xB0, 0x00B0},  // °
    {0xB1, 0x00B1},  // ±
    {0xB2, 0x2033},  // ″
    {0xB3, 0x2265},  // ≥
    {0xB4, 0x00D7},  // ×
    {0xB5, 0x221D},  // ∝
    {0xB6, 0x2202},  // ∂
    {0xB7, 0x2022},  // •
    {0xB8, 0x00F7},  // ÷
    {0xB9, 0x2260},  // ≠
    {0xBA, 0x2261},  // ≡
    {0xBB, 0x2248},  // ≈
    {0xBC, 0x2026},  // …
    {0xC0, 0x2135},  // ℵ
    {0xC4, 0x2297},  // ⊗
    {0xC5, 0x2295},  // ⊕
    {0xC6, 0x2205},  // ∅
    {0xC7, 0x2229},  // ∩
    {0xC8, 0x222A},  // ∪
    {0xD0, 0x2220},  // ∠
    {0xD1, 0x2207},  // ∇
    {0xD5, 0x220F},  // ∏
    {0xD6, 0x221A},  // √
    {0xD7, 0x22C5},  // ⋅
    {0xD8, 0x00AC},  // ¬
    {0xD9, 0x2227},  // ∧
    {0xDA, 0x2228},  // ∨
    {0xDB, 0x21D4},  // ⇔
    {0xDC, 0x21D0},  // ⇐
    {0xDD, 0x21D1},  // ⇑
    {0xDE, 0x21D2},  // ⇒
    {0xDF, 0x21D3},  // ⇓
    {0xE5, 0x2211},  // ∑
    {0xF2, 0x222B},  // ∫
};
// clang-format on

// Wingdings arrows and marks, drawn with the nearest signs a Unicode font carries.
// clang-format off
constexpr ByteGlyph WingdingsGlyphs[] = {
    // byte, code point
    {0xDF, 0x2B05},  // ⬅
    {0xE0, 0x27A1},  // ➡
    {0xE1, 0x2B06},  // ⬆
    {0xE2, 0x2B07},  // ⬇
    {0xE3, 0x2B09},  // ⬉
    {0xE4, 0x2B08},  // ⬈
    {0xE5, 0x2B0B},  // ⬋
    {0xE6, 0x2B0A},  // ⬊
    {0xE7, 0x2B05},  // ⬅
    {0xE8, 0x27A1},  // ➡
    {0xE9, 0x2B06},  // ⬆
    {0xEA, 0x2B07},  // ⬇
    {0xEB, 0x2B09},  // ⬉
    {0xEC, 0x2B08},  // ⬈
    {0xED, 0x2B0B},  // ⬋
    {0xEE, 0x2B0A},  // ⬊
    {0xEF, 0x21E6},  // ⇦
    {0xF0, 0x21E8},  // ⇨
    {0xF1, 0x21E7},  // ⇧
    {0xF2, 0x21E9},  // ⇩
    {0xF3, 0x2B04},  // ⬄
    {0xF4, 0x21F3},  // ⇳
    {0xFB, 0x2717},  // ✗
    {0xFC, 0x2713},  // ✓
    {0xFD, 0x2612},  // ☒
    {0xFE, 0x2611},  // ☑
};
// clang-format on

}  // namespace

namespace detail {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char above 0x7F may have, hence the
    // cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits the name at spaces and takes the style words out wherever they stand. "Times New Roman
// Kursiv" gives the family "Times New Roman" with italic set; runs of spaces shrink to one and the
// family keeps its letter case.
FaceName parseFace(std::string_view face) {
    FaceName f;
    std::string rest;
    std::size_t i = 0;
    while (i < face.size()) {
        while (i < face.size() && face[i] == ' ') ++i;
        std::size_t j = i;
        while (j < face.size() && face[j] != ' ') ++j;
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

// Goes by the family alone, so "Symbol fett" is still the Symbol set, in any letter case.
SymbolSet symbolSetOf(std::string_view face) {
    const std::string family = lower(parseFace(face).family);
    if (family == "symbol") return SymbolSet::Symbol;
    if (family == "wingdings") return SymbolSet::Wingdings;
    return SymbolSet::None;
}

// Expects a family already free of style words, as parseFace returns it: "arial fett" would match
// no entry here. bold is only ever raised, never cleared, so a value the caller set stays.
std::vector<std::string> fontCandidates(const std::string& family, bool& bold) {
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
    // An unlisted family is named first under its own spelling, with DejaVu Sans behind it.
    return {family, "DejaVu Sans"};
}

// Bytes a symbol table lacks are read as Windows-1252: 0xDF in Wingdings is a left arrow, while
// the letter A, absent there, stays A.
char32_t glyphIn(SymbolSet set, unsigned char byte) {
    switch (set) {
        case SymbolSet::Symbol:
            // SymbolLow has 95 entries, for 0x20 to 0x7E; 0x7F must stay out, as its index would
            // be 95.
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
    return unicodeFromWindows1252(byte);
}

// Points to pixels at 96 per inch; adding 36, half of 72, rounds to the nearest: size 11 gives
// 1092 / 72 = 15 for an exact 14.67. The sign is dropped, and size 0 gives 1.
int pixelsForPoints(int size) { return std::max(1, (std::abs(size) * 96 + 36) / 72); }

DrawingState& drawState() {
    static DrawingState s;
    return s;
}

// Fetch this anew after swapBuffers or useBufferMemory, since either can change which memory is
// the back buffer. buffer() opens the buffers on first use.
Pixel* backPixels() { return buffer(1 - frontIndex()); }

void fillRect(int x, int y, int w, int h, Pixel p) {
    // The part left of or above the screen is cut off: x = -3 and w = 10 fill columns 0 to 6. The
    // right and bottom edges are not included.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(ScreenWidth, x + w), y1 = std::min(ScreenHeight, y + h);
    Pixel* buf = backPixels();
    for (int row = y0; row < y1; ++row)
        std::fill(buf + static_cast<std::size_t>(row) * ScreenWidth + x0,
                  buf + static_cast<std::size_t>(row) * ScreenWidth + x1, p);
}

// Reports colours and mode as they stand at the call. text and face are views, so an observer that
// keeps them must copy.
void notifyText(int x, int y, std::string_view text, std::string_view face, int size) {
    const DrawingState& s = drawState();
    if (s.observer) s.observer({1 - frontIndex(), x, y, text, face, size, s.front, s.back, s.mode});
}

void setTextObserver(TextObserver observer) { drawState().observer = observer; }

void resetDrawingState() {
    DrawingState& s = drawState();
    // The observer lives in the same struct but is no drawing state, so it is carried over the
    // reset and goes on being called.
    const TextObserver keep = s.observer;
    s = DrawingState{};
    s.observer = keep;
}

}  // namespace detail

using namespace detail;

// ---- Public: conversions ---------------------------------------------------------------

char32_t unicodeFromWindows1252(unsigned char byte) {
    // Outside 0x80 to 0x9F the byte is its own code point. Inside, the table decides: 0x80 becomes
    // 0x20AC, the euro sign, while 0x81, which has no character, stays 0x81.
    return byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : static_cast<char32_t>(byte);
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    // A lower bound only, since one byte can become up to three.
    out.reserve(text.size());
    for (unsigned char byte : text) {
        const char32_t c = unicodeFromWindows1252(byte);
        // Three forms suffice because no table entry exceeds 0xFFFF. 0xE4 (ä) becomes C3 A4; the
        // euro sign, 0x20AC, becomes E2 82 AC.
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

char32_t glyphForByte(std::string_view face, unsigned char byte) { return glyphIn(symbolSetOf(face), byte); }

// ---- Public: drawing state and lines ----------------------------------------------------

void startDrawing() { drawState().drawing = true; }
void stopDrawing() { drawState().drawing = false; }
void setDrawingMode(int mode) { drawState().mode = mode; }
void setFrontColour(RgbColour colour) { drawState().front = colour; }
void setBackColour(RgbColour colour) { drawState().back = colour; }
void setDrawingFont(FontHandle font) { drawState().font = font; }

// Fills with the back colour; drawLine uses the front one.
void fillRectangle(int x, int y, int width, int height) { fillRect(x, y, width, height, toPixel(drawState().back)); }

// Bresenham's line from (x, y) to (x + width, y + height) with both ends painted, so width 3 and
// height 0 give four pixels. Width and height are offsets and may be negative.
void drawLine(int x, int y, int width, int height) {
    const Pixel p = toPixel(drawState().front);
    Pixel* buf = backPixels();
    int x0 = x, y0 = y;
    const int x1 = x + width, y1 = y + height;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is held negative, so err starts as the difference of the two distances. Width 3 and
    // height 1 start with err = 2 and paint (0,0), (1,0), (2,1), (3,1) relative to the start.
    int err = dx + dy;
    for (;;) {
        // Tested per pixel instead of cutting the ends, so the visible part keeps the steps of the
        // full line; the stretch off the screen is still walked.
        if (x0 >= 0 && x0 < ScreenWidth && y0 >= 0 && y0 < ScreenHeight)
            buf[static_cast<std::size_t>(y0) * ScreenWidth + x0] = p;
        if (x0 == x1 && y0 == y1) break;
        // Taken once, because the first step changes err and the second test needs the value from
        // before it.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

}  // namespace korvane
