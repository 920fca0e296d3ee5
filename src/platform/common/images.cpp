/*
 * Turns BMP and JPEG bytes held in memory into a Sprite, and writes a Sprite out as a 24-bit BMP.
 * decodeImage picks the decoder by the leading bytes. Both decoders check the claimed size against
 * the data before allocating pixels, and change the caller's sprite only once the picture is
 * accepted. BMP reading goes through bounds checks made ahead of unchecked reads, while JPEG
 * reading relies on libjpeg's error callbacks jumping back into runJpeg.
 */
#include "platform/common/images.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace korvane::detail {
namespace {

// The program's pictures are at most 1024 x 768; anything past this is no picture of ours,
// and a header may claim any size.
constexpr int MaxSide = 4096;

// Little-endian access to the file. u16 and u32 do not check bounds, so has must have covered
// their range first. It holds a reference, so the bytes must outlive it.
struct Reader {
    const std::vector<std::uint8_t>& b;
    // Written as a subtraction so that a huge n cannot wrap around: with 100 bytes, at 90 and n
    // 20, it tests 20 <= 10 and fails.
    bool has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
    std::uint32_t u16(std::size_t at) const { return b[at] | (b[at + 1] << 8); }
    std::uint32_t u32(std::size_t at) const {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    }
};

// Position and width of a channel mask, to widen its value to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        // An empty mask must leave here, as the search for its lowest set bit would never end. For
        // 0xF800 the loops find shift 11 and 5 bits.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // Widens by repetition so that the largest value becomes 255. For 5 bits, 31 repeats to 1023,
    // and dropping the 2 extra bits gives 255; 16 repeats to 528 and gives 132. Channels wider
    // than 8 bits lose their low bits, and an absent one gives 0.
    unsigned get(std::uint32_t v) const {
        if (!bits) return 0;
        const std::uint32_t x = (v & mask) >> shift;
        if (bits >= 8) return x >> (bits - 8);
        unsigned out = 0;  // repeat the bits to fill 8
        for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | x;
        return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
    }
};

// Whether a run-length stream from `at` describes the whole picture: it ends with its
// end-of-picture mark or fills every row, and no run or jump is cut off by the end of the
// file. Walked before the pixels are allocated, so a short file claiming a big picture
// costs nothing.
bool rleComplete(const Reader& r, std::size_t at, int h, bool four) {
    long long row = 0;
    while (row < h) {
        if (!r.has(at, 2)) return false;
        const unsigned count = r.b[at], value = r.b[at + 1];
        at += 2;
        // A run's two bytes are already consumed, and its length cannot move the stream to another
        // row.
        if (count > 0) continue;
        if (value == 0) {
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (!r.has(at, 2)) return false;
            row += r.b[at + 1];
            at += 2;
        } else {
            // Literal pixels are padded to an even number of bytes. Five 4-bit pixels take 3 bytes
            // and the position moves by 4. Only the 3 are required, so a missing last pad byte is
            // not itself a failure.
            const std::size_t n = four ? (value + 1) / 2 : value;
            if (!r.has(at, n)) return false;
            at += (n + 1) & ~std::size_t{1};
        }
    }
    return true;
}

}  // namespace

// Validates header, size, palette and pixel data in that order, then decodes. Every failure
// returns before out is touched.
bool decodeBmp(const std::vector<std::uint8_t>& bytes, Sprite& out) {
    const Reader r{bytes};
    if (!r.has(0, 18) || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const std::uint32_t dataOffset = r.u32(10);
    const std::uint32_t headerSize = r.u32(14);
    // Covers the whole header at once, so the fixed fields below can be read without further
    // checks.
    if (headerSize < 12 || !r.has(14, headerSize)) return false;

    std::int64_t width, height;
    unsigned bpp, compression = 0, colours = 0;
    std::size_t paletteAt = 14 + headerSize;
    unsigned paletteEntry = 4;
    std::uint32_t masks[3] = {0, 0, 0};
    // The oldest header form has 16-bit sizes and palette entries of 3 bytes instead of 4.
    if (headerSize == 12) {
        width = r.u16(18);
        height = static_cast<std::int16_t>(r.u16(20));
        bpp = r.u16(24);
        paletteEntry = 3;
    } else {
        if (headerSize < 40) return false;
        width = static_cast<std::int32_t>(r.u32(18));
        height = static_cast<std::int32_t>(r.u32(22));
        bpp = r.u16(28);
        compression = r.u32(30);
        colours = r.u32(46);
        // These two modes carry explicit colour masks. Headers of 52 bytes or more contain them;
        // after a shorter one they follow separately, so the palette position moves past them by
        // 12 bytes, or 16 when there is a fourth mask. That fourth mask is not read.
        if (compression == 3 || compression == 6) {
            if (headerSize >= 52) {
                masks[0] = r.u32(54), masks[1] = r.u32(58), masks[2] = r.u32(62);
            } else if (r.has(paletteAt, 12)) {
                masks[0] = r.u32(paletteAt), masks[1] = r.u32(paletteAt + 4), masks[2] = r.u32(paletteAt + 8);
                paletteAt += compression == 6 ? 16 : 12;
            } else {
                return false;
            }
        }
    }
    // A negative height means the rows are stored from the top. The 64-bit type makes the negation
    // valid even for the lowest 32-bit value.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return false;

    const bool rle = compression == 1 || compression == 2;
    if (rle && (bpp != (compression == 1 ? 8u : 4u) || topDown)) return false;  // run-length: bottom-up only
    if (!rle && compression != 0 && compression != 3 && compression != 6) return false;
    if (compression == 3 || compression == 6) {
        if (bpp != 16 && bpp != 32) return false;
    } else if (bpp == 16) {
        // Defaults when the file gives no masks: 5 bits per channel at 16 bits, 8 per channel at
        // 32.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }

    // Palette for the indexed depths.
    std::vector<Pixel> palette;
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 4 && bpp != 8) return false;
        const unsigned most = 1u << bpp;
        const unsigned count = colours == 0 || colours > most ? most : colours;
        // Sized for every index the depth can express, not for the count in the file. A 4-bit
        // pixel can thus index all 16 entries, and colours the file leaves out stay 0.
        palette.assign(most, 0);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = paletteAt + static_cast<std::size_t>(i) * paletteEntry;
            if (!r.has(at, 3)) break;
            // The file stores blue first, then green, then red.
            palette[i] = packPixel(bytes[at + 2], bytes[at + 1], bytes[at]);
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
    // 16 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    // The last row is needed only up to its final pixel, so a file without the closing padding is
    // accepted: 15 bytes rather than 16 in the example above.
    if (rle ? !rleComplete(r, dataOffset, h, compression == 2)
            : !r.has(dataOffset, stride * (h - 1) + (static_cast<std::size_t>(w) * bpp + 7) / 8))
        return false;
    out.width = w;
    out.height = h;
    out.keyed = false;
    out.key = 0;
    // Run-length data may skip pixels, and those keep this 0.
    out.pixels.assign(static_cast<std::size_t>(w) * h, 0);
    // Drops positions outside the picture, which run-length data can produce by running past a
    // row's end or jumping too far. It also flips bottom-up rows: in a picture 4 high, file row 0
    // lands on y 3.
    auto put = [&](int x, int rowFromBottom, Pixel p) {
        if (x < 0 || x >= w || rowFromBottom < 0 || rowFromBottom >= h) return;
        const int y = topDown ? rowFromBottom : h - 1 - rowFromBottom;
        out.pixels[static_cast<std::size_t>(y) * w + x] = p;
    };

    if (rle) {
        // Rows are stored from the bottom; "rowFromBottom" counts in file order.
        std::size_t at = dataOffset;
        int x = 0, row = 0;
        const bool four = compression == 2;
        while (r.has(at, 2) && row < h) {
            const unsigned count = bytes[at], value = bytes[at + 1];
            at += 2;
            if (count > 0) {
                for (unsigned i = 0; i < count; ++i) {
                    // In 4-bit runs the two halves of the byte alternate, high half first: count 5
                    // with value 0x3A gives 3, A, 3, A, 3.
                    const unsigned index = four ? ((i & 1) ? value & 0x0F : value >> 4) : value;
                    put(x++, row, palette[index]);
                }
            } else if (value == 0) {
                x = 0, ++row;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (!r.has(at, 2)) break;
                // A jump is relative to the current position, and unlike an end of row it does not
                // reset x.
                x += bytes[at], row += bytes[at + 1];
                at += 2;
            } else {
                const std::size_t n = four ? (value + 1) / 2 : value;
                if (!r.has(at, n)) break;
                for (unsigned i = 0; i < value; ++i) {
                    const unsigned b = bytes[at + (four ? i / 2 : i)];
                    const unsigned index = four ? ((i & 1) ? b & 0x0F : b >> 4) : b;
                    put(x++, row, palette[index]);
                }
                // The step must round up to even exactly as in rleComplete, or the two walks would
                // read different commands.
                at += (n + 1) & ~std::size_t{1};
            }
        }
        return true;
    }

    // Only the 16 and 32-bit cases read these; for other depths the masks may be empty.
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* line = bytes.data() + dataOffset + stride * row;
        for (int x = 0; x < w; ++x) {
            Pixel p;
            switch (bpp) {
                // The leftmost pixel is the highest bit: x 10 is bit 5 of byte 1.
                case 1: p = palette[(line[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: p = palette[(x & 1) ? line[x >> 1] & 0x0F : line[x >> 1] >> 4]; break;
                case 8: p = palette[line[x]]; break;
                case 24: p = packPixel(line[3 * x + 2], line[3 * x + 1], line[3 * x]); break;
                case 16: {
                    const std::uint32_t v = line[2 * x] | (line[2 * x + 1] << 8);
                    p = packPixel(red.get(v), green.get(v), blue.get(v));
                    break;
                }
                default: {
                    const std::uint8_t* q = line + 4 * x;
                    const std::uint32_t v =
                        q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<std::uint32_t>(q[3]) << 24);
                    p = packPixel(red.get(v), green.get(v), blue.get(v));
                }
            }
            put(x, row, p);
        }
    }
    return true;
}

namespace {

// mgr must stay the first member, because onJpegError turns libjpeg's pointer to it back into the
// whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and a replacement must not return. The jump leads to
// the setjmp branch in runJpeg, which frees the decoder.
void onJpegError(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(e->jump, 1);
}

// libjpeg only warns about damage it can paper over (a file cut short is filled up with
// grey); such a picture is refused like any unreadable one.
void onJpegMessage(j_common_ptr info, int level) {
    // Warnings have a negative level; trace messages start at 0 and are ignored.
    if (level < 0) onJpegError(info);
}

// The buffers live in the caller's frame: after a longjmp only memory reached through
// pointers fixed before setjmp is trustworthy.
struct JpegWork {
    Sprite decoded;
    std::vector<std::uint8_t> row;
};

// Each exit, whether by jump, refusal or success, destroys the decompressor. Pixels go to work,
// never straight to the final sprite, so a failure halfway leaves nothing with the caller.
bool runJpeg(const std::uint8_t* data, std::size_t size, JpegWork* const work) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = onJpegError;
    error.mgr.emit_message = onJpegMessage;
    // Returns 0 when set and nonzero after a jump. It has to come before the libjpeg calls below,
    // since errors in them jump to this frame.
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
    // A 1024 x 768 picture has 128 * 96 = 12288 blocks and so needs at least 1536 bytes.
    // Arithmetic coding can spend less than a bit per block, so that test is skipped for it.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxSide || info.image_height > MaxSide ||
        (!info.arith_code && size < blocks / 8)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must be set after the header is read, which fills in defaults, and before decompression
    // starts. The row buffer and the copy loop depend on three bytes per pixel.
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
        // Taken before the read, because reading a row advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        const std::uint8_t* from = work->row.data();
        Pixel* to = &d.pixels[static_cast<std::size_t>(y) * d.width];
        for (int x = 0; x < d.width; ++x) to[x] = packPixel(from[3 * x], from[3 * x + 1], from[3 * x + 2]);
    }
    // Finishing can still raise an error, in which case the picture is refused although all rows
    // were read.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool decodeJpeg(const std::vector<std::uint8_t>& bytes, Sprite& out) {
    if (bytes.size() < 4) return false;
    JpegWork work;
    if (!runJpeg(bytes.data(), bytes.size(), &work)) return false;
    // Moved only after success, so a failed decode leaves out as it was.
    out = std::move(work.decoded);
    return true;
}

bool decodeImage(const std::vector<std::uint8_t>& bytes, Sprite& out) {
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return decodeBmp(bytes, out);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return decodeJpeg(bytes, out);
    return false;
}

// Builds the whole file in memory, then writes it in one go. Returns false for an empty sprite or
// when opening, writing or closing fails; a failed write may leave a partial file behind.
bool writeBmp(const std::string& path, const Sprite& s) {
    if (s.empty()) return false;
    const std::size_t stride = (static_cast<std::size_t>(s.width) * 3 + 3) & ~std::size_t{3};
    const std::size_t imageSize = stride * s.height;
    // 54 is the 14-byte file header plus the 40-byte info header. Zero filling also sets the row
    // padding and the fields not written below, such as compression.
    std::vector<std::uint8_t> file(54 + imageSize, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) { file[at] = v & 0xFF, file[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](std::size_t at, std::uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    file[0] = 'B', file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(s.width));
    put32(22, static_cast<std::uint32_t>(s.height));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<std::uint32_t>(imageSize));
    put32(38, 3780), put32(42, 3780);  // 96 dpi
    for (int y = 0; y < s.height; ++y) {
        // The positive height in the header promises bottom-up rows, so the sprite's top row goes
        // last.
        std::uint8_t* line = file.data() + 54 + stride * (s.height - 1 - y);
        for (int x = 0; x < s.width; ++x) {
            unsigned r, g, b;
            unpackPixel(s.pixels[static_cast<std::size_t>(y) * s.width + x], r, g, b);
            line[3 * x] = static_cast<std::uint8_t>(b);
            line[3 * x + 1] = static_cast<std::uint8_t>(g);
            line[3 * x + 2] = static_cast<std::uint8_t>(r);
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered data may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace korvane::detail
