// The board picture: squares where the program puts its pieces, in a wooden frame wide
// enough for the coordinates the program writes onto it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "layout.h"
#include "pictures.h"

namespace pictures {

namespace {

// A fixed hash for the grain, the same on every run.
uint32_t hash(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 0x9E3779B1u ^ (y + salt) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Fine wood grain: long streaks along the direction of the wood with a faint per-pixel
// noise, a few levels either way so the squares still read as flat colours.
Rgb grain(Rgb base, int along, int across, uint32_t salt, double strength) {
    const double streak = std::sin(across * 0.9 + std::sin(along * 0.045 + salt) * 2.2 + salt * 1.7) +
                          0.5 * std::sin(across * 2.3 + along * 0.02 + salt * 3.1);
    const double noise = (hash(static_cast<uint32_t>(along), static_cast<uint32_t>(across), salt) & 0xFF) / 255.0 - 0.5;
    const double d = (streak * 0.6 + noise * 0.8) * strength;
    auto ch = [d](uint8_t c) { return static_cast<uint8_t>(std::clamp(std::lround(c + d), 0L, 255L)); };
    return {ch(base.r), ch(base.g), ch(base.b)};
}

}  // namespace

Image drawBoard() {
    using namespace layout;
    const Rgb frame{198, 156, 106}, frameLight{226, 190, 140}, frameDark{128, 88, 52}, border{96, 62, 36};
    Image img(BoardWidth, BoardHeight, frame);

    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.at(x, y) = grain(frame, x, y / 2, 7, 3.0);

    // Raised outer edge: light top and left, dark bottom and right; narrow, as the program's
    // letters come down to about 3 pixels above the bottom.
    for (int i = 0; i < 2; ++i) {
        img.fill(i, i, img.width - 1 - i, i, frameLight);
        img.fill(i, i, i, img.height - 1 - i, frameLight);
        img.fill(i, img.height - 1 - i, img.width - 1 - i, img.height - 1 - i, frameDark);
        img.fill(img.width - 1 - i, i, img.width - 1 - i, img.height - 1 - i, frameDark);
    }

    const int left = SquareLeft[0] - BoardX, right = SquareLeft[7] + SquareWidth - 1 - BoardX;
    const int top = SquareTop[0] - BoardY, bottom = SquareTop[8] - 1 - BoardY;
    // A dark inlay line round the squares, kept thin: the program's letters start just below.
    img.frame(left - 2, top - 2, right + 2, bottom + 2, border);
    img.frame(left - 1, top - 1, right + 1, bottom + 1, border);

    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // The top-left square is light whichever side the board is seen from (a8 and h1).
            const bool light = (row + col) % 2 == 0;
            const Rgb base = light ? LightSquare : DarkSquare;
            const uint32_t salt = static_cast<uint32_t>(row * 8 + col + 11);
            const bool acrossGrain = (row + col) % 2 == 1;  // alternate the wood's direction like inlay
            const int x0 = SquareLeft[col] - BoardX, y0 = SquareTop[row] - BoardY, y1 = SquareTop[row + 1] - 1 - BoardY;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x < x0 + SquareWidth; ++x)
                    img.at(x, y) = acrossGrain ? grain(base, y, x / 2, salt, 2.5) : grain(base, x, y / 2, salt, 2.5);
        }
    return img;
}

}  // namespace pictures
