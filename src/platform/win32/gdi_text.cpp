// Fonts and text through GDI, drawn straight into the back buffer's DIB section.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/drawing.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "platform/win32/gdi.h"

namespace korvane {
namespace {

using namespace detail;

struct Dibs {
    HDC dc[2] = {nullptr, nullptr};
    HBITMAP bitmap[2] = {nullptr, nullptr};
    bool tried = false;
};

Dibs& dibs() {
    static Dibs d;
    return d;
}

bool makeDibs() {
    Dibs& d = dibs();
    if (d.tried) return d.dc[0] != nullptr;
    d.tried = true;
    // RGB565, top-down: row y starts at y * ScreenWidth pixels, as the common layer counts.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = ScreenWidth;
    info.header.biHeight = -ScreenHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    void* bits[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        d.dc[i] = CreateCompatibleDC(nullptr);
        d.bitmap[i] =
            CreateDIBSection(d.dc[i], reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits[i], nullptr, 0);
        if (!d.dc[i] || !d.bitmap[i] || !bits[i]) {
            for (int j = 0; j <= i; ++j) {
                if (d.bitmap[j]) DeleteObject(d.bitmap[j]);
                if (d.dc[j]) DeleteDC(d.dc[j]);
                d.bitmap[j] = nullptr;
                d.dc[j] = nullptr;
            }
            return false;
        }
        SelectObject(d.dc[i], d.bitmap[i]);
        SetTextAlign(d.dc[i], TA_TOP | TA_LEFT | TA_NOUPDATECP);
    }
    useBufferMemory(static_cast<Pixel*>(bits[0]), static_cast<Pixel*>(bits[1]));
    return true;
}

struct Font {
    FontInfo info;
    HFONT handle = nullptr;
    SymbolSet symbols = SymbolSet::None;
    bool bytesAsGlyphs = false;  // the real "Symbol" or "Wingdings": each byte is its glyph
    int requestSize = 0;
    std::map<wchar_t, int> advances;
};

FontRegistry<Font>& fonts() {
    static FontRegistry<Font> f;
    return f;
}

Font* fontOf(FontHandle h) { return fonts().of(h); }

// A measuring context for when the buffers could not be made.
HDC anyDc() {
    if (makeDibs()) return dibs().dc[1 - frontIndex()];
    static HDC screen = CreateCompatibleDC(nullptr);
    return screen;
}

std::wstring wide(std::string_view s) {
    std::wstring w(s.begin(), s.end());
    for (std::size_t i = 0; i < s.size(); ++i) w[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
    return w;
}

// The font GDI gives for a family, with the family it really chose.
HFONT create(const std::string& family, int pixels, bool bold, bool italic, std::wstring& chosen) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;  // the em height, as a size in points asks for
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring name = wide(family.substr(0, LF_FACESIZE - 1));
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    chosen.clear();
    if (!font) return nullptr;
    HDC dc = anyDc();
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    if (GetTextFaceW(dc, LF_FACESIZE, face) > 0) chosen = face;
    SelectObject(dc, old);
    return font;
}

// Whether the font draws the character (a stand-in for a symbol face must have its signs).
bool hasGlyph(HFONT font, wchar_t c) {
    HDC dc = anyDc();
    HGDIOBJ old = SelectObject(dc, font);
    WORD index = 0xFFFF;
    const bool ok = GetGlyphIndicesW(dc, &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
    SelectObject(dc, old);
    return ok;
}

bool sameName(const std::wstring& a, const std::string& b) { return lstrcmpiW(a.c_str(), wide(b).c_str()) == 0; }

std::string narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return s;
}

// The text as the font's glyphs: bytes for a symbol face drawn as itself, UTF-16 otherwise.
// A zero byte stands for no character.
std::wstring glyphsOf(const Font& font, std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (unsigned char byte : text) {
        if (byte == 0) continue;
        // A symbol font maps its bytes to the private-use characters U+F0xx.
        if (font.bytesAsGlyphs) out.push_back(static_cast<wchar_t>(0xF000 | byte));
        else out.push_back(static_cast<wchar_t>(glyphIn(font.symbols, byte)));
    }
    return out;
}

Font* currentFont() {
    DrawingState& s = drawState();
    if (!s.font) s.font = loadFont(0, "Arial", 12);
    return fontOf(s.font);
}

// Each character's whole-pixel advance: a text is as wide as the sum of its characters', and a
// part of it drawn on its own lands where it stands in the whole (the highlighted root move).
std::vector<INT> advancesOf(Font& font, const std::wstring& glyphs) {
    std::vector<INT> out(glyphs.size(), 0);
    HDC dc = anyDc();
    HGDIOBJ old = nullptr;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const wchar_t c = glyphs[i];
        auto it = font.advances.find(c);
        if (it == font.advances.end()) {
            if (!old) old = SelectObject(dc, font.handle);
            INT w = 0;
            if (!GetCharWidth32W(dc, c, c, &w)) w = 0;
            it = font.advances.emplace(c, w).first;
        }
        out[i] = it->second;
    }
    if (old) SelectObject(dc, old);
    return out;
}

}  // namespace

namespace detail {

HDC bufferDc(int index) { return makeDibs() ? dibs().dc[index & 1] : nullptr; }

void releaseFonts() {
    fonts().clear([](Font& f) {
        if (f.handle) DeleteObject(f.handle);
    });
    drawState().font = 0;
}

}  // namespace detail

FontInfo fontInfo(FontHandle font) {
    const Font* f = fontOf(font);
    return f ? f->info : FontInfo{};
}

// One cached font per face and size serves every slot number.
FontHandle loadFont(int, std::string_view face, int size) {
    if (const FontHandle known = fonts().find(face, size)) return known;
    const FaceName name = parseFace(face);
    const int pixels = pixelsForPoints(size);
    auto font = std::make_unique<Font>();
    font->symbols = symbolSetOf(face);
    bool bold = name.bold;
    std::wstring chosen;
    HFONT handle = create(name.family, pixels, bold, name.italic, chosen);
    // Where the face is not installed (Wine without Windows' fonts), a face that draws the
    // same letters: GDI would otherwise give its default face for any name.
    // A stand-in for a symbol face must carry its signs as Unicode characters.
    const wchar_t sign = font->symbols == SymbolSet::Symbol      ? L'\x03B1'
                         : font->symbols == SymbolSet::Wingdings ? L'\x2B06'
                                                                 : L'a';
    if (handle && !sameName(chosen, name.family)) {
        bool candidateBold = name.bold;
        const auto list = fontCandidates(name.family, candidateBold);
        for (const std::string& family : list) {
            std::wstring other;
            HFONT h = create(family, pixels, candidateBold, name.italic, other);
            if (h && sameName(other, family) && hasGlyph(h, sign)) {
                DeleteObject(handle);
                handle = h;
                chosen = other;
                bold = candidateBold;
                break;
            }
            if (h) DeleteObject(h);
        }
    }
    if (!handle) return 0;
    font->handle = handle;
    font->bytesAsGlyphs = false;
    font->requestSize = size;
    FontInfo& info = font->info;
    info.face = std::string(face);
    info.family = narrow(chosen);
    info.pixelSize = pixels;
    info.bold = bold;
    info.italic = name.italic;
    info.symbolFace = font->symbols != SymbolSet::None;
    HDC dc = anyDc();
    HGDIOBJ old = SelectObject(dc, handle);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) {
        font->bytesAsGlyphs = font->symbols != SymbolSet::None && tm.tmCharSet == SYMBOL_CHARSET;
        info.ascent = tm.tmAscent;
        info.descent = tm.tmDescent;
        info.style =
            tm.tmWeight >= FW_SEMIBOLD ? (tm.tmItalic ? "Bold Italic" : "Bold") : (tm.tmItalic ? "Italic" : "Regular");
    }
    SelectObject(dc, old);
    return fonts().add(face, size, std::move(font));
}

int textWidth(std::string_view text) {
    Font* font = currentFont();
    if (!font) return 0;
    int width = 0;
    for (INT w : advancesOf(*font, glyphsOf(*font, text))) width += w;
    return width;
}

int textHeight() {
    Font* font = currentFont();
    return font ? font->info.ascent + font->info.descent : 0;
}

void drawText(int x, int y, std::string_view text) {
    const DrawingState& s = drawState();
    Font* font = currentFont();
    notifyText(x, y, text, font ? std::string_view(font->info.face) : std::string_view(), font ? font->requestSize : 0);
    HDC dc = bufferDc(1 - frontIndex());
    if (!font || !dc) return;
    const std::wstring glyphs = glyphsOf(*font, text);
    if (glyphs.empty()) return;
    HGDIOBJ old = SelectObject(dc, font->handle);
    // Colours are 0xBBGGRR, as a COLORREF holds them; the colours a 16-bit buffer can hold
    // are those the pixels get.
    SetTextColor(dc, s.front & 0xFFFFFF);
    SetBkColor(dc, s.back & 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);  // the opaque cell is filled by ExtTextOutW itself
    const std::vector<INT> advances = advancesOf(*font, glyphs);
    int width = 0;
    for (INT w : advances) width += w;
    // The opaque cell is the text's width by the font's height, as textWidth and textHeight
    // give it.
    const RECT cell{x, y, x + width, y + font->info.ascent + font->info.descent};
    ExtTextOutW(dc, x, y, s.mode == DrawOpaque ? ETO_OPAQUE : 0, &cell, glyphs.data(), static_cast<UINT>(glyphs.size()),
                advances.data());
    SelectObject(dc, old);
    // The pixels are read by the common layer next: GDI must have written them.
    GdiFlush();
}

}  // namespace korvane
