// Reads the picture files back the way the program's loaders see them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_test {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::string runDir();
std::string readBytes(const std::string& path);

// Throws with the reason when the file is not a plain uncompressed 24-bit BMP.
Picture readBmp(const std::string& path);
// Throws when the file is not a JPEG libjpeg decodes to three components.
Picture readJpeg(const std::string& path);

inline bool isKey(Rgb c) { return c == Rgb{0, 0, 0}; }
// Black once reduced to the 16-bit screen's 5-6-5 pixels, so transparent there as well.
inline bool blackOn16Bit(Rgb c) { return (c.r >> 3) == 0 && (c.g >> 2) == 0 && (c.b >> 3) == 0; }
inline int luminance(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

}  // namespace picture_test
