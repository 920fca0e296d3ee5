// Plain RGB pictures in memory, and the two file formats the program loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The colour every sprite but the splash treats as transparent.
inline constexpr Rgb ColourKey{0, 0, 0};

// Mixes a over b; t = 0 gives b, t = 1 gives a.
Rgb mix(Rgb a, Rgb b, double t);

// Keeps a colour visible on a 16-bit screen: a pixel whose 5-6-5 form would be all zero
// would turn transparent there.
Rgb keepOffKey(Rgb c);

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    Image() = default;
    Image(int w, int h, Rgb fill = ColourKey);

    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Rectangles are given by their inclusive corners, clipped to the picture.
    void fill(int x0, int y0, int x1, int y1, Rgb c);
    void frame(int x0, int y0, int x1, int y1, Rgb c);
    void blend(int x, int y, Rgb c, double alpha);
    void paste(const Image& src, int x, int y);
};

// One channel of coverage (0..255) with the position of its top-left corner.
struct Coverage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> values;

    uint8_t at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// Paints c through the coverage, shifted by (dx, dy).
void paintCoverage(Image& img, const Coverage& cov, int dx, int dy, Rgb c);

// Uncompressed 24-bit Windows bitmap, bottom-up rows.
void writeBmp(const std::string& path, const Image& img);
// Baseline JPEG without chroma subsampling.
void writeJpeg(const std::string& path, const Image& img, int quality);

}  // namespace pictures
