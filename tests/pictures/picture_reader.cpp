/*
 * Loads whole files into memory and decodes 24-bit BMP and JPEG data into RGB pictures whose first
 * row is the top one. Both decoders get their bytes from readBytes, and a file that cannot be
 * opened or decoded ends in a std::runtime_error naming its path, so a caller never receives a
 * half-read picture. BMP fields are checked by hand before any pixel is read; JPEG errors leave
 * libjpeg by a long jump and become an exception only after its memory is released.
 */
#include "picture_reader.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <jpeglib.h>

namespace picture_test {

std::string runDir() { return KORVANE_RUN_DIR; }

// Binary mode keeps every byte as stored. An empty file gives an empty string, not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// Little-endian: starting from the highest byte, 36 00 00 00 (hex) gives 54. Reading past the end
// throws through at().
uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
    return v;
}

}  // namespace

Picture readBmp(const std::string& path) {
    const std::string b = readBytes(path);
    auto fail = [&](const std::string& why) { throw std::runtime_error(path + ": " + why); };
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed fields read
    // below are all present.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') fail("no BMP signature");
    if (le(b, 2, 4) != b.size()) fail("file size field is wrong");
    const uint32_t offset = le(b, 10, 4);
    if (le(b, 14, 4) != 40) fail("not a BITMAPINFOHEADER");
    const auto width = static_cast<int32_t>(le(b, 18, 4));
    const auto height = static_cast<int32_t>(le(b, 22, 4));
    // A negative height would mean rows stored from the top, which the flip below does not handle.
    if (width <= 0 || height <= 0) fail("not a bottom-up picture");
    if (le(b, 26, 2) != 1 || le(b, 28, 2) != 24) fail("not 24 bits per pixel");
    if (le(b, 30, 4) != 0) fail("compressed");
    // Rows are padded to a multiple of four bytes: 63 pixels take 189 bytes and occupy 192.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (offset + row * height != b.size()) fail("pixel data size is wrong");
    Picture p{width, height, std::vector<Rgb>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The last stored row is the top of the picture, and each pixel is stored blue, green,
            // red.
            const size_t at = offset + row * (height - 1 - y) + 3 * x;
            p.pixels[static_cast<size_t>(y) * width + x] = {
                static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at])};
        }
    return p;
}

namespace {

// The manager must stay the first member: the error handler casts libjpeg's pointer to it back to
// the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that this handler never returns, so it jumps back into readJpeg.
void onJpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

}  // namespace

Picture readJpeg(const std::string& path) {
    const std::string bytes = readBytes(path);
    if (bytes.size() < 3 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xD8)
        throw std::runtime_error(path + ": no JPEG start marker");
    Picture p;
    volatile bool ok = true;
    {
        jpeg_decompress_struct cinfo{};
        JpegError err{};
        cinfo.err = jpeg_std_error(&err.mgr);
        // Set after jpeg_std_error, which fills in the default handler that ends the process.
        err.mgr.error_exit = onJpegError;
        jpeg_create_decompress(&cinfo);
        if (setjmp(err.jump)) {
            ok = false;
        } else {
            jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned long>(bytes.size()));
            jpeg_read_header(&cinfo, TRUE);
            // Must come between reading the header, which sets a default, and starting
            // decompression, which uses it.
            cinfo.out_color_space = JCS_RGB;
            jpeg_start_decompress(&cinfo);
            if (cinfo.output_components != 3) {
                ok = false;
            } else {
                p.width = static_cast<int>(cinfo.output_width);
                p.height = static_cast<int>(cinfo.output_height);
                p.pixels.resize(static_cast<size_t>(p.width) * p.height);
                // libjpeg's own pool holds the row, so an error jump leaks nothing.
                JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                             cinfo.output_width * 3, 1);
                while (cinfo.output_scanline < cinfo.output_height) {
                    // Taken before the read, which advances output_scanline.
                    const int y = static_cast<int>(cinfo.output_scanline);
                    jpeg_read_scanlines(&cinfo, rows, 1);
                    const JSAMPROW row = rows[0];
                    for (int x = 0; x < p.width; ++x)
                        p.pixels[static_cast<size_t>(y) * p.width + x] = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
                }
                jpeg_finish_decompress(&cinfo);
            }
        }
        // Reached on success and after an error jump alike; the throw has to wait until this is
        // done.
        jpeg_destroy_decompress(&cinfo);
    }
    if (!ok) throw std::runtime_error(path + ": libjpeg cannot decode it as colour");
    return p;
}

}  // namespace picture_test
