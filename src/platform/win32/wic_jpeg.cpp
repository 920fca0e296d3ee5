// JPEG pictures through the Windows Imaging Component.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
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

}  // namespace

bool decodeJpeg(const std::vector<std::uint8_t>& bytes, Sprite& out) {
    if (bytes.size() < 4 || bytes.size() > MaxPictureFileBytes) return false;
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
