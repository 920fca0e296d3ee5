#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#if defined(_WIN32)
#include <windows.h>
// after windows.h, which it builds on
#include <wincodec.h>
#else
#include <jpeglib.h>
#endif

#include "fixture.h"
#include "platform/common/images.h"
#include "platform/common/internal.h"

namespace korvane::testing {
namespace {

using Images = Platform;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A BMP with a 40-byte header (plus masks when given), palette and pixel data as passed.
Bytes bmp(int w, int h, int bpp, int compression, const Bytes& palette, const Bytes& data,
          const std::vector<std::uint32_t>& masks = {}) {
    Bytes b{'B', 'M'};
    const std::uint32_t offset =
        14 + 40 + 4 * static_cast<std::uint32_t>(masks.size()) + static_cast<std::uint32_t>(palette.size());
    put32(b, offset + static_cast<std::uint32_t>(data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bpp));
    put32(b, static_cast<std::uint32_t>(compression));
    put32(b, static_cast<std::uint32_t>(data.size()));
    put32(b, 0), put32(b, 0);
    put32(b, static_cast<std::uint32_t>(palette.size() / 4));
    put32(b, 0);
    for (auto m : masks) put32(b, m);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void write(const std::string& file, const Bytes& b) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Pixel at(const Sprite& s, int x, int y) { return s.pixels[static_cast<std::size_t>(y) * s.width + x]; }

// Palette entries are blue, green, red, reserved.
const Bytes ThreeColours = {0, 0, 0, 0, /*red*/ 0, 0, 255, 0, /*blue*/ 255, 0, 0, 0};

TEST_F(Images, TwentyFourBitBmpRoundTrip) {
    Sprite s;
    s.width = 3;  // rows need padding
    s.height = 2;
    s.pixels = {toPixel(0x0000FF), toPixel(0x00FF00), toPixel(0xFF0000),
                toPixel(0),        toPixel(0xFFFFFF), toPixel(0x8C0000)};
    const std::string file = path("KingW.bmp");
    ASSERT_TRUE(detail::writeBmp(file, s));
    ASSERT_TRUE(loadSprite(3, file));
    EXPECT_EQ(sprite(3).width, 3);
    EXPECT_EQ(sprite(3).height, 2);
    EXPECT_EQ(sprite(3).pixels, s.pixels);
}

TEST_F(Images, IndexedAndMaskedBmpsDecodeRowOrderAndColours) {
    struct Case {
        const char* what;
        Bytes file;
    };
    // Every case is the same 2 x 2 picture: top row red, black; bottom row blue, red.
    const Case cases[] = {
        {"8-bit bottom-up", bmp(2, 2, 8, 0, ThreeColours, {2, 1, 0, 0, 1, 0, 0, 0})},
        {"8-bit top-down", bmp(2, -2, 8, 0, ThreeColours, {1, 0, 0, 0, 2, 1, 0, 0})},
        {"4-bit", bmp(2, 2, 4, 0, ThreeColours, {0x21, 0, 0, 0, 0x10, 0, 0, 0})},
        {"1-bit", bmp(2, 2, 1, 0, Bytes{0, 0, 255, 0, 0, 0, 0, 0}, {0x00, 0, 0, 0, 0x40, 0, 0, 0})},
        {"8-bit run-length", bmp(2, 2, 8, 1, ThreeColours, {1, 2, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1})},
        {"16-bit 565 masks",
         bmp(2, 2, 16, 3, {}, {0x1F, 0x00, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0x00}, {0xF800, 0x07E0, 0x001F})},
        {"16-bit 555", bmp(2, 2, 16, 0, {}, {0x1F, 0x00, 0x00, 0x7C, 0x00, 0x7C, 0x00, 0x00})},
        {"32-bit", bmp(2, 2, 32, 0, {}, {255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0})},
        // Masks in RGBA order: red reaches bit 31, alpha (the low byte) is not read.
        {"32-bit RGBA masks", bmp(2, 2, 32, 3, {}, {9, 255, 0, 0, 9, 0, 0, 255, 9, 0, 0, 255, 9, 0, 0, 0},
                                  {0xFF000000, 0x00FF0000, 0x0000FF00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s;
        ASSERT_TRUE(detail::decodeBmp(c.file, s));
        ASSERT_EQ(s.width, 2);
        ASSERT_EQ(s.height, 2);
        const bool oneBit = std::string(c.what) == "1-bit";  // two colours only: red for blue
        EXPECT_EQ(at(s, 0, 0), toPixel(0x0000FF));
        EXPECT_EQ(at(s, 1, 0), toPixel(0));
        EXPECT_EQ(at(s, 0, 1), toPixel(oneBit ? 0x0000FF : 0xFF0000));
        EXPECT_EQ(at(s, 1, 1), toPixel(0x0000FF));
    }
}

TEST_F(Images, DamagedPicturesAreRefused) {
    const Bytes good = bmp(2, 2, 24, 0, {}, Bytes(16, 0x80));
    Sprite s;
    ASSERT_TRUE(detail::decodeBmp(good, s));
    const Bytes truncated(good.begin(), good.end() - 3);
    EXPECT_FALSE(detail::decodeBmp(truncated, s));
    Bytes huge = good;
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
    EXPECT_FALSE(detail::decodeBmp(huge, s));
    EXPECT_FALSE(detail::decodeImage(Bytes{'G', 'I', 'F', '8', '9', 'a'}, s));
    EXPECT_FALSE(detail::decodeImage(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J'}, s));  // JPEG head only
    EXPECT_FALSE(detail::decodeImage({}, s));

    write(path("bad.jpg"), Bytes{0xFF, 0xD8, 0xFF, 0xDB, 1, 2, 3});
    EXPECT_FALSE(loadSprite(0, path("bad.jpg")));
    EXPECT_TRUE(sprite(0).empty());
}

// A header may claim any size: a claim the file cannot fill, or one far beyond any picture
// of ours, is refused before the pixels are allocated (the sprite keeps no capacity).
TEST_F(Images, BmpsClaimingMoreThanTheirDataAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"16384 x 16384 in 54 bytes", bmp(16384, 16384, 24, 0, {}, {})},
        {"4096 x 4096 with one row of data", bmp(4096, 4096, 24, 0, {}, Bytes(4096 * 3, 0x80))},
        {"4097 wide, all its data there", bmp(4097, 1, 8, 0, ThreeColours, Bytes(4100, 1))},
        {"run-length 4096 x 4096 cut off after two rows",
         bmp(4096, 4096, 8, 1, ThreeColours, {255, 1, 0, 0, 255, 2, 0, 0})},
        {"run-length with its literal run cut off", bmp(2, 2, 8, 1, ThreeColours, {0, 4, 1, 2})},
        {"run-length with its jump cut off", bmp(2, 2, 8, 1, ThreeColours, {1, 1, 0, 2, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s;
        EXPECT_FALSE(detail::decodeBmp(c.file, s));
        EXPECT_EQ(s.pixels.capacity(), 0u);
    }
    // A run-length picture may end early with its end mark: the rest stays black.
    Sprite s;
    ASSERT_TRUE(detail::decodeBmp(bmp(2, 2, 8, 1, ThreeColours, {2, 1, 0, 1}), s));
    EXPECT_EQ(s.pixels, (std::vector<Pixel>{toPixel(0), toPixel(0), toPixel(0x0000FF), toPixel(0x0000FF)}));
}

// Pictures come from files anyone can replace: no damage may make the decoders read or
// write outside their buffers (the sanitizer build watches this).
TEST_F(Images, RandomlyDamagedPicturesAreDecodedSafely) {
    const std::vector<Bytes> seeds = {
        bmp(2, 2, 8, 0, ThreeColours, {2, 1, 0, 0, 1, 0, 0, 0}),
        bmp(2, 2, 4, 2, ThreeColours, {2, 0x21, 0, 0, 2, 0x10, 0, 1}),
        bmp(2, 2, 8, 1, ThreeColours, {1, 2, 1, 1, 0, 0, 0, 3, 1, 2, 0, 0, 0, 1}),
        bmp(3, 2, 24, 0, {}, Bytes(24, 0x40)),
        bmp(2, 2, 16, 3, {}, Bytes(8, 0x11), {0xF800, 0x07E0, 0x001F}),
    };
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    int decoded = 0;
    for (const Bytes& seed : seeds) {
        for (int round = 0; round < 400; ++round) {
            Bytes b = seed;
            const int changes = 1 + static_cast<int>(next() % 4);
            for (int i = 0; i < changes; ++i) b[next() % b.size()] = static_cast<std::uint8_t>(next() >> 24);
            if (next() % 5 == 0) b.resize(next() % b.size());
            Sprite s;
            if (detail::decodeImage(b, s)) {
                ++decoded;
                ASSERT_EQ(s.pixels.size(), static_cast<std::size_t>(s.width) * s.height);
            }
        }
    }
    EXPECT_GT(decoded, 0);
}

// The four colour blocks of the JPEG tests, row by row in RGB.
std::vector<std::uint8_t> colourBlocks(int w, int h) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, low = y >= h / 2;
            const std::uint8_t colours[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {191, 191, 191}};
            const auto& c = colours[(low ? 2 : 0) + (right ? 1 : 0)];
            std::copy(c, c + 3, &rgb[(static_cast<std::size_t>(y) * w + x) * 3]);
        }
    return rgb;
}

#if defined(_WIN32)
// Writes a baseline JPEG of four colour blocks with the Windows Imaging Component.
void writeJpeg(const std::string& file, int w, int h) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) || true);
    IWICImagingFactory* factory = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))));
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    std::vector<std::uint8_t> bgr = colourBlocks(w, h);
    for (std::size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    const bool ok =
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(std::filesystem::path(file).wstring().c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
        SUCCEEDED(frame->SetSize(static_cast<UINT>(w), static_cast<UINT>(h))) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
        SUCCEEDED(frame->WritePixels(static_cast<UINT>(h), static_cast<UINT>(w * 3), static_cast<UINT>(bgr.size()),
                                     bgr.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    for (IUnknown* u : std::initializer_list<IUnknown*>{options, frame, encoder, stream, factory})
        if (u) u->Release();
    ASSERT_TRUE(ok);
}
#else
// Writes a baseline JPEG of four colour blocks with libjpeg.
void writeJpeg(const std::string& file, int w, int h) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> rgb = colourBlocks(w, h);
    for (int y = 0; y < h; ++y) {
        JSAMPROW rows[1] = {&rgb[static_cast<std::size_t>(y) * w * 3]};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}
#endif

TEST_F(Images, JpegPicturesLoadWithTheirColours) {
    const std::string file = path("Board.jpg");
    writeJpeg(file, 64, 48);
    ASSERT_TRUE(loadSprite(1, file));
    const Sprite& s = sprite(1);
    ASSERT_EQ(s.width, 64);
    ASSERT_EQ(s.height, 48);
    auto nearColour = [](Pixel p, unsigned r, unsigned g, unsigned b) {
        unsigned pr, pg, pb;
        detail::unpackPixel(p, pr, pg, pb);
        auto close = [](unsigned a, unsigned e) { return (a > e ? a - e : e - a) <= 16; };
        return close(pr, r) && close(pg, g) && close(pb, b);
    };
    EXPECT_TRUE(nearColour(at(s, 8, 8), 200, 30, 30));
    EXPECT_TRUE(nearColour(at(s, 56, 8), 30, 200, 30));
    EXPECT_TRUE(nearColour(at(s, 8, 40), 30, 30, 200));
    EXPECT_TRUE(nearColour(at(s, 56, 40), 191, 191, 191));

    // Damaged copies of it are refused or decoded, never read past.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(detail::readWholeFile(file, bytes));
    std::uint32_t state = 99;
    for (int round = 0; round < 60; ++round) {
        auto copy = bytes;
        state = state * 1664525u + 1013904223u;
        copy[20 + state % (copy.size() - 20)] ^= static_cast<std::uint8_t>(1 + (state >> 24) % 255);
        if (round % 3 == 0) copy.resize(copy.size() * (round + 1) / 64);
        Sprite damaged;
        if (detail::decodeImage(copy, damaged)) {
            EXPECT_EQ(damaged.pixels.size(), static_cast<std::size_t>(damaged.width) * damaged.height);
        }
    }
    // The content decides the decoder, not the name.
    std::filesystem::copy_file(file, path("Board.bmp"));
    EXPECT_TRUE(loadSprite(2, path("Board.bmp")));
}

// libjpeg fills a file cut short with grey and only warns; a picture it reports as damaged in
// any way leaves its slot empty, as a missing file does.
TEST_F(Images, DamagedJpegsLeaveTheirSlotEmpty) {
    const std::string good = path("good.jpg");
    writeJpeg(good, 64, 48);
    Bytes bytes;
    ASSERT_TRUE(detail::readWholeFile(good, bytes));
    ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
    ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
    auto segment = [&](std::uint8_t marker) {  // where the header segment with this marker starts
        std::size_t at = 2;
        while (at + 4 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] != marker)
            at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
        return at + 4 <= bytes.size() && bytes[at] == 0xFF ? at : bytes.size();
    };
    const std::size_t frame = segment(0xC0), scan = segment(0xDA);  // baseline frame, scan header
    ASSERT_LT(frame, scan);
    ASSERT_LT(scan, bytes.size());
    const std::size_t scanData = scan + 2 + (bytes[scan + 2] << 8 | bytes[scan + 3]);
    const std::size_t halfway = (scanData + bytes.size()) / 2;  // inside the coded pixels
    auto cut = [&](std::size_t keep) {
        return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    };
    auto claiming = [&](unsigned side) {  // frame header: length, precision, height, width
        Bytes b = cut(halfway);
        b[frame + 5] = b[frame + 7] = static_cast<std::uint8_t>(side >> 8);
        b[frame + 6] = b[frame + 8] = static_cast<std::uint8_t>(side & 0xFF);
        return b;
    };
    Bytes stray = bytes;
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(frame), {0x12, 0x34, 0x56});

    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"cut off inside the coded pixels", cut(halfway)}, {"end mark missing", cut(bytes.size() - 2)},
        {"stray bytes before the frame header", stray},    {"frame of 16384 x 16384, cut off", claiming(16384)},
        {"frame of 4096 x 4096, cut off", claiming(4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("damaged.jpg");
        write(file, c.file);
        ASSERT_TRUE(loadSprite(5, good));
        EXPECT_FALSE(loadSprite(5, file));
        EXPECT_TRUE(sprite(5).empty());
    }
}

TEST_F(Images, PictureNamesIgnoreLetterCaseAndWindowsSeparators) {
    std::filesystem::create_directories(dir / "Tests");
    Sprite s;
    s.width = s.height = 1;
    s.pixels = {toPixel(0xFFFFFF)};
    ASSERT_TRUE(detail::writeBmp(path("Tests/Umwandlungw.bmp"), s));
    EXPECT_TRUE(loadSprite(16, dir.string() + "/tests\\UMWANDLUNGW.BMP"));
    EXPECT_EQ(sprite(16).pixels, s.pixels);
}

// Pictures are read only from regular files of a bounded size: a FIFO would block start-up
// and a link to a device could grow without end. Each leaves its slot empty, as a missing
// file does, and the slot's earlier picture goes.
TEST_F(Images, OnlyRegularFilesWithinTheBoundArePictures) {
    Sprite s;
    s.width = s.height = 1;
    s.pixels = {toPixel(0x00FF00)};
    const std::string good = path("good.bmp");
    ASSERT_TRUE(detail::writeBmp(good, s));

#if defined(_WIN32)
    // Windows has devices under reserved names in every folder, and no FIFOs in its file system.
    const char* devices[] = {"NUL", "CON"};
#else
    ASSERT_EQ(::mkfifo(path("fifo.bmp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.bmp");
    const char* devices[] = {"fifo.bmp", "zero.bmp"};
#endif
    std::filesystem::create_directories(dir / "folder.bmp");
    std::filesystem::copy_file(good, dir / "large.bmp");
    std::filesystem::resize_file(dir / "large.bmp", detail::MaxPictureFileBytes + 1);
    std::vector<std::string> names(std::begin(devices), std::end(devices));
    names.insert(names.end(), {"folder.bmp", "large.bmp", "missing.bmp"});
    for (const std::string& name : names) {
        ASSERT_TRUE(loadSprite(7, good));
        EXPECT_FALSE(loadSprite(7, path(name))) << name;
        EXPECT_TRUE(sprite(7).empty()) << name;
        Bytes bytes{1, 2, 3};
        EXPECT_FALSE(detail::readWholeFile(path(name), bytes)) << name;
        EXPECT_TRUE(bytes.empty()) << name;
    }

#if !defined(_WIN32)
    // A link to a picture is read through.
    std::filesystem::create_symlink(good, dir / "link.bmp");
    EXPECT_TRUE(loadSprite(7, path("link.bmp")));
    EXPECT_EQ(sprite(7).pixels, s.pixels);
#endif
    // A file of exactly the bound is read whole.
    std::filesystem::resize_file(dir / "large.bmp", detail::MaxPictureFileBytes);
    Bytes bytes;
    ASSERT_TRUE(detail::readWholeFile(path("large.bmp"), bytes));
    EXPECT_EQ(bytes.size(), detail::MaxPictureFileBytes);
    EXPECT_TRUE(loadSprite(7, path("large.bmp")));  // the picture, then padding
}

}  // namespace
}  // namespace korvane::testing
