// BMP pictures (see picture.h).
#include "picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return korvane::fuzz::checkPicture(korvane::detail::decodeBmp, data, size, true);
}
