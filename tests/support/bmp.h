// Picture files for tests that load sprites: a solid 24-bit BMP of any size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace korvane::testing {

// A solid 24-bit BMP file of w x h pixels in the colour 0xBBGGRR.
inline void writeSolidBmp(const std::filesystem::path& file, int w, int h, uint32_t colour) {
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(rowBytes * h), fileSize = 54 + dataSize;
    uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = uint8_t(v >> (8 * i));
    };
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    header[26] = 1;
    header[28] = 24;
    put32(34, dataSize);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), 54);
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    for (int x = 0; x < w; ++x) {
        row[size_t(3 * x)] = uint8_t(colour >> 16);     // blue
        row[size_t(3 * x + 1)] = uint8_t(colour >> 8);  // green
        row[size_t(3 * x + 2)] = uint8_t(colour);       // red
    }
    for (int y = 0; y < h; ++y) out.write(reinterpret_cast<const char*>(row.data()), rowBytes);
}

}  // namespace korvane::testing
