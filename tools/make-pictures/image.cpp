/*
 * Holds the pixel operations the pictures are built from and the encoders that write them as BMP
 * or JPEG. Drawing is clipped to the picture, so callers may place shapes partly outside it.
 * Coverage maps reach the pixels through paintCoverage, blend and mix, which weigh the new colour
 * against what is already there, so the order of painting matters. The BMP is assembled in memory
 * and written in one go, while the JPEG is fed to libjpeg row by row.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace pictures {

// Rounds to the nearest level, so the ends are exact and 255 over 0 at t = 0.5 gives 128. Clamping
// t keeps the result within a byte.
Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x * t + y * (1.0 - t))); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// The shifts drop the bits that 5-6-5 loses. (7, 3, 7) would become zero and is raised to (8, 8,
// 8), while (0, 4, 0) keeps one step of green and is left alone.
Rgb keepOffKey(Rgb c) {
    if ((c.r >> 3) == 0 && (c.g >> 2) == 0 && (c.b >> 3) == 0) {
        c.r = std::max<uint8_t>(c.r, 8);
        c.g = std::max<uint8_t>(c.g, 8);
        c.b = std::max<uint8_t>(c.b, 8);
    }
    return c;
}

Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

// A rectangle wholly outside the picture, or with its corners reversed, leaves an empty range and
// paints nothing.
void Image::fill(int x0, int y0, int x1, int y1, Rgb c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) at(x, y) = c;
}

// Each side is a fill one pixel wide, so a side that lies off the picture is left out, not moved
// to its border.
void Image::frame(int x0, int y0, int x1, int y1, Rgb c) {
    fill(x0, y0, x1, y0, c);
    fill(x0, y1, x1, y1, c);
    fill(x0, y0, x0, y1, c);
    fill(x1, y0, x1, y1, c);
}

void Image::blend(int x, int y, Rgb c, double alpha) {
    if (contains(x, y) && alpha > 0) at(x, y) = mix(c, at(x, y), alpha);
}

// Copies every source pixel that lands inside the picture, those in the key colour included, so
// nothing shows through.
void Image::paste(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx)
            if (contains(x + sx, y + sy)) at(x + sx, y + sy) = src.at(sx, sy);
}

void paintCoverage(Image& img, const Coverage& cov, int dx, int dy, Rgb c) {
    // Full coverage of 255 gives alpha 1 and replaces the pixel; zero coverage is skipped.
    for (int y = 0; y < cov.height; ++y)
        for (int x = 0; x < cov.width; ++x)
            if (uint8_t v = cov.at(x, y)) img.blend(cov.left + x + dx, cov.top + y + dy, c, v / 255.0);
}

namespace {

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose, and an
// exception during writing still closes the file.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openForWriting(const std::string& path) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot write " + path);
    return f;
}

// Low byte first, as BMP requires; bits above the lowest 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

void writeBmp(const std::string& path, const Image& img) {
    // BMP rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes 32.
    const uint32_t rowBytes = (static_cast<uint32_t>(img.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(img.height);
    const uint32_t headerBytes = 14 + 40;
    std::vector<uint8_t> out;
    out.reserve(headerBytes + dataBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, headerBytes + dataBytes);
    // Reserved; the next field is the offset of the pixels from the start of the file.
    put32(out, 0);
    put32(out, headerBytes);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, static_cast<uint32_t>(img.width));
    put32(out, static_cast<uint32_t>(img.height));  // positive: bottom-up
    // The number of planes, which is 1 in a BMP, then the bits per pixel.
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, dataBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    // The two palette counts; 24-bit pixels carry their colours directly.
    put32(out, 0);
    put32(out, 0);
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            Rgb c = img.at(x, y);
            // BMP keeps the channels in the order blue, green, red.
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (uint32_t pad = static_cast<uint32_t>(img.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    File f = openForWriting(path);
    if (std::fwrite(out.data(), 1, out.size(), f.get()) != out.size()) throw std::runtime_error("short write " + path);
}

namespace {

// No exception may cross libjpeg's C frames; a failed encode ends the tool.
[[noreturn]] void jpegFailed(j_common_ptr cinfo) {
    // libjpeg requires that its error handler does not return. Leaving through exit skips the
    // destructors in writeJpeg and the catch in main.
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::fprintf(stderr, "make-pictures: libjpeg: %s\n", message);
    std::exit(1);
}

}  // namespace

void writeJpeg(const std::string& path, const Image& img, int quality) {
    File f = openForWriting(path);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // The error manager must be in place before jpeg_create_compress, which can already report an
    // error through it.
    jerr.error_exit = jpegFailed;
    jpeg_create_compress(&cinfo);
    {
        jpeg_stdio_dest(&cinfo, f.get());
        cinfo.image_width = static_cast<JDIMENSION>(img.width);
        cinfo.image_height = static_cast<JDIMENSION>(img.height);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that comes first; quality and sampling come
        // afterwards, or the defaults would overwrite them.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, quality, TRUE);
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.optimize_coding = TRUE;
        // Full colour resolution: the board's edges and lines stay clean.
        for (int i = 0; i < cinfo.num_components; ++i) {
            cinfo.comp_info[i].h_samp_factor = 1;
            cinfo.comp_info[i].v_samp_factor = 1;
        }
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
        while (cinfo.next_scanline < cinfo.image_height) {
            // jpeg_write_scanlines advances next_scanline itself, and that is what ends the loop.
            const int y = static_cast<int>(cinfo.next_scanline);
            for (int x = 0; x < img.width; ++x) {
                Rgb c = img.at(x, y);
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        // Flushes the remaining data to the file, so it must run while f is still open.
        jpeg_finish_compress(&cinfo);
    }
    jpeg_destroy_compress(&cinfo);
}

}  // namespace pictures
