// Text conversions and font lookup behind drawText, open to tests and tools.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace korvane {

// Windows-1252 byte to Unicode (undefined bytes map to themselves).
char32_t unicodeFromWindows1252(unsigned char byte);
std::string utf8FromWindows1252(std::string_view text);

// How a face name is drawn here.
struct FontInfo {
    std::string face;    // as asked for
    std::string family;  // family found
    std::string style;   // style found
    std::string file;    // font file
    int pixelSize = 0;   // em height in pixels
    int ascent = 0;
    int descent = 0;
    bool bold = false;
    bool italic = false;
    bool symbolFace = false;  // "Symbol" / "Wingdings": bytes stand for other glyphs
};
// Description of a handle from loadFont; an empty description for an unknown handle.
FontInfo fontInfo(FontHandle font);

// The character a byte stands for in a face ("Symbol" gives Greek letters and maths
// signs, "Wingdings" arrows and marks, every other face Windows-1252).
char32_t glyphForByte(std::string_view face, unsigned char byte);

}  // namespace korvane
