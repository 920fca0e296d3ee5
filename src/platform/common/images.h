// Picture files: BMP and JPEG into sprites, and sprites out as BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korvane::detail {

// The program's pictures are at most 1024 x 768; anything past this is no picture of ours,
// and a header may claim any size.
inline constexpr int MaxPictureSide = 4096;

// Decodes a BMP (uncompressed 1, 4, 8, 16, 24 or 32 bits, or 8/4-bit run-length coded) or a
// JPEG picture, told apart by its first bytes. False on anything it cannot read, on a file
// too short for the size its header claims, on more than 4096 pixels a side, and on a JPEG
// that libjpeg reports as damaged (a picture it would complete with grey).
bool decodeImage(const std::vector<std::uint8_t>& bytes, Sprite& out);
bool decodeBmp(const std::vector<std::uint8_t>& bytes, Sprite& out);
bool decodeJpeg(const std::vector<std::uint8_t>& bytes, Sprite& out);

// Writes a sprite as a 24-bit bottom-up BMP.
bool writeBmp(const std::string& path, const Sprite& s);

// RGB565 from 8-bit channels and back (channels widened by repeating their top bits).
inline Pixel packPixel(unsigned r, unsigned g, unsigned b) {
    return static_cast<Pixel>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
inline void unpackPixel(Pixel p, unsigned& r, unsigned& g, unsigned& b) {
    const unsigned r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
    r = (r5 << 3) | (r5 >> 2);
    g = (g6 << 2) | (g6 >> 4);
    b = (b5 << 3) | (b5 >> 2);
}

}  // namespace korvane::detail
