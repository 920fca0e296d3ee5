// The picture targets' check: a picture file as the program loads its pictures is decoded, or
// refused with nothing made; a decoded picture has as many pixels as its size says, within
// the bounds of a picture, and the program's loader, which tells the formats apart by their
// first bytes, reads it the same.
#pragma once

#include <vector>

#include "platform/common/images.h"
#include "support.h"

namespace korvane::fuzz {

inline int checkPicture(bool (*decode)(const std::vector<uint8_t>&, Sprite&), const uint8_t* data, size_t size,
                        bool loaderTellsItApart) {
    const std::vector<uint8_t> bytes(data, data + size);
    Sprite s;
    if (!decode(bytes, s)) return 0;
    check(s.width > 0 && s.height > 0 && s.width <= 4096 && s.height <= 4096, "picture size");
    check(s.pixels.size() == size_t(s.width) * size_t(s.height), "pixels for the size");
    if (loaderTellsItApart) {
        Sprite same;
        check(detail::decodeImage(bytes, same) && same.pixels == s.pixels, "told apart by content");
    }
    return 0;
}

}  // namespace korvane::fuzz
