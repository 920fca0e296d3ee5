// JPEG pictures through libjpeg.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/common/images.h"

namespace korvane::detail {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(e->jump, 1);
}

// libjpeg only warns about damage it can paper over (a file cut short is filled up with
// grey); such a picture is refused like any unreadable one.
void onJpegMessage(j_common_ptr info, int level) {
    if (level < 0) onJpegError(info);
}

// The buffers live in the caller's frame: after a longjmp only memory reached through
// pointers fixed before setjmp is trustworthy.
struct JpegWork {
    Sprite decoded;
    std::vector<std::uint8_t> row;
};

bool runJpeg(const std::uint8_t* data, std::size_t size, JpegWork* const work) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = onJpegError;
    error.mgr.emit_message = onJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The claimed size is checked before libjpeg allocates for it. Huffman coding spends at
    // least one bit on every 8 x 8 block of the full-resolution component.
    const std::size_t blocks = ((info.image_width + 7) / 8) * static_cast<std::size_t>((info.image_height + 7) / 8);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxPictureSide ||
        info.image_height > MaxPictureSide || (!info.arith_code && size < blocks / 8)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    Sprite& d = work->decoded;
    d.width = static_cast<int>(info.output_width);
    d.height = static_cast<int>(info.output_height);
    d.pixels.assign(static_cast<std::size_t>(d.width) * d.height, 0);
    work->row.resize(static_cast<std::size_t>(d.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {work->row.data()};
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        const std::uint8_t* from = work->row.data();
        Pixel* to = &d.pixels[static_cast<std::size_t>(y) * d.width];
        for (int x = 0; x < d.width; ++x) to[x] = packPixel(from[3 * x], from[3 * x + 1], from[3 * x + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool decodeJpeg(const std::vector<std::uint8_t>& bytes, Sprite& out) {
    if (bytes.size() < 4) return false;
    JpegWork work;
    if (!runJpeg(bytes.data(), bytes.size(), &work)) return false;
    out = std::move(work.decoded);
    return true;
}

}  // namespace korvane::detail
