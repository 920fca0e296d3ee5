// A picture file as the program loads its pictures: decoded, or refused with nothing made;
// a decoded picture has as many pixels as its size says, within the bounds of a picture.
#include <vector>

#include "platform/common/images.h"
#include "support.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Sprite s;
    if (!detail::decodeBmp(bytes, s)) return 0;
    fuzz::check(s.width > 0 && s.height > 0 && s.width <= 4096 && s.height <= 4096, "picture size");
    fuzz::check(s.pixels.size() == size_t(s.width) * size_t(s.height), "pixels for the size");
    Sprite same;
    fuzz::check(detail::decodeImage(bytes, same) && same.pixels == s.pixels, "told apart by content");
    return 0;
}
