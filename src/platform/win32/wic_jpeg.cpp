// JPEG pictures through the Windows Imaging Component.
#include <windows.h>
// after windows.h, which it builds on
#include <wincodec.h>

#include "platform/common/images.h"
#include "platform/common/internal.h"

namespace korvane::detail {
namespace {

template <class T>
struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p) p->Release();
    }
    T** put() { return &p; }
    T* operator->() const { return p; }
};

IWICImagingFactory* factory() {
    static IWICImagingFactory* made = [] {
        // Pictures are read on the program's one thread; COM stays up for the whole run.
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) return static_cast<IWICImagingFactory*>(nullptr);
        IWICImagingFactory* f = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(&f))))
            return static_cast<IWICImagingFactory*>(nullptr);
        return f;
    }();
    return made;
}

// Whether the stream is whole: markers where markers belong from the start to the end of the
// last scan, which ends with the end-of-picture mark. WIC completes a picture cut short, or skips
// stray bytes, without a word; such a file is refused as an unreadable one is.
bool wholeJpeg(const std::vector<std::uint8_t>& b) {
    std::size_t at = 2;  // after the start-of-picture mark
    const std::size_t n = b.size();
    while (at + 1 < n) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // marks without a length
            at += 2;
            continue;
        }
        if (at + 3 >= n) return false;
        const std::size_t length = (static_cast<std::size_t>(b[at + 2]) << 8) | b[at + 3];
        if (length < 2 || at + 2 + length > n) return false;
        at += 2 + length;
        if (marker != 0xDA) continue;
        // Coded pixels up to the next marker: a 0xFF in them is followed by 0 or a restart mark.
        while (at + 1 < n && !(b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7))) ++at;
    }
    return false;
}

}  // namespace

bool decodeJpeg(const std::vector<std::uint8_t>& bytes, Sprite& out) {
    if (bytes.size() < 4 || bytes.size() > MaxPictureFileBytes || !wholeJpeg(bytes)) return false;
    IWICImagingFactory* f = factory();
    if (!f) return false;
    Com<IWICStream> stream;
    if (FAILED(f->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return false;
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(f->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
        return false;
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatJpeg) return false;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put()))) return false;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > MaxPictureSide ||
        height > MaxPictureSide)
        return false;
    Com<IWICFormatConverter> converter;
    if (FAILED(f->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    const UINT stride = (width * 3 + 3) & ~3u;
    std::vector<BYTE> rgb(static_cast<std::size_t>(stride) * height);
    // A damaged picture fails here rather than being completed with grey.
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(rgb.size()), rgb.data()))) return false;
    Sprite s;
    s.width = static_cast<int>(width);
    s.height = static_cast<int>(height);
    s.pixels.resize(static_cast<std::size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        const BYTE* from = &rgb[static_cast<std::size_t>(y) * stride];
        Pixel* to = &s.pixels[static_cast<std::size_t>(y) * width];
        for (UINT x = 0; x < width; ++x) to[x] = packPixel(from[3 * x + 2], from[3 * x + 1], from[3 * x]);
    }
    out = std::move(s);
    return true;
}

}  // namespace korvane::detail
