// JPEG pictures (see picture.h), through the system's libjpeg: it is not instrumented, so
// the coverage that guides the mutations is the program's side of the decoding only.
#include "picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader takes a JPEG by its marker FF D8 FF; libjpeg itself takes some others.
    const bool marked = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    return korvane::fuzz::checkPicture(korvane::detail::decodeJpeg, data, size, marked);
}
