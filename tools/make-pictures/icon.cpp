// The program's icon for the desktop: a white knight on a rounded tile of the board's two
// square colours, written as a PNG with an alpha channel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "pictures.h"

namespace pictures {

namespace {

// The CRC that PNG requires, taken a byte at a time through a table built on the first call. The
// register starts with all bits set and is inverted at the end; leaving out either step would make
// readers reject the chunks.
uint32_t crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its numbers with the high byte first: 128 is written as 00 00 00 80.
void putBig(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length.
void chunk(std::string& out, const char* type, const std::string& data) {
    putBig(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    putBig(out, crc32(body));
}

// zlib data in stored (uncompressed) blocks: an icon is small, and nothing needs a deflater.
std::string storedZlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    // Adler-32 of the uncompressed bytes: a is a running sum starting at 1, b the sum of the
    // successive values of a, both modulo 65521.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    // A stored block holds at most 65535 bytes. A 128-pixel icon has 128 * 513 = 65664 bytes,
    // hence a block of 65535 and a final one of 129. The loop runs at least once, so empty input
    // still gets its final block.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        out.push_back(at + n == raw.size() ? 1 : 0);
        // The block length goes low byte first, followed by its complement, which a decoder
        // checks.
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // Unlike the block lengths, the zlib checksum is stored high byte first.
    putBig(out, (b << 16) | a);
    return out;
}

// A Windows icon file whose one image is the PNG (Windows reads PNG images in icons): the
// directory, its one entry, the image.
std::string windowsIcon(const std::string& png, int size) {
    std::string ico;
    auto put16 = [&ico](uint32_t v) { ico += {static_cast<char>(v), static_cast<char>(v >> 8)}; };
    put16(0);
    put16(1);                                          // an icon
    put16(1);                                          // one image
    const char side = static_cast<char>(size & 0xFF);  // 256 is written 0
    ico += {side, side, 0, 0};                         // no palette
    put16(1);                                          // planes
    put16(32);                                         // bits per pixel
    const uint32_t length = static_cast<uint32_t>(png.size()), offset = 22;
    for (uint32_t v : {length, offset}) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    }
    return ico + png;
}

}  // namespace

void writeIcon(const std::string& path, PieceRenderer& pieces, int size) {
    Image img(size, size, LightSquare);
    std::vector<double> alpha(static_cast<size_t>(size) * size, 0.0);
    const double radius = size * 0.16, half = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            img.at(x, y) = ((x < size / 2) != (y < size / 2)) ? DarkSquare : LightSquare;
            // Coverage of the rounded square, smoothed over one pixel.
            const double dx = std::max(0.0, std::abs(x + 0.5 - half) - (half - radius));
            const double dy = std::max(0.0, std::abs(y + 0.5 - half) - (half - radius));
            alpha[static_cast<size_t>(y) * size + x] = std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
        }
    PieceLayout layout;
    layout.boxWidth = layout.boxHeight = size;
    layout.kingHeight = size * 7 / 8;
    layout.maxWidth = size * 6 / 8;
    layout.bottomMargin = size / 12;
    drawPiece(img, pieces.render(PieceType::Knight, Side::White, layout), 0, 0);

    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < size; ++x) {
            const Rgb c = img.at(x, y);
            raw += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                    static_cast<char>(std::lround(255 * alpha[static_cast<size_t>(y) * size + x]))};
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    putBig(header, static_cast<uint32_t>(size));
    putBig(header, static_cast<uint32_t>(size));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", "");
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ico") == 0) png = windowsIcon(png, size);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace pictures
