// The Windows common layer: the two screen buffers are DIB sections, so that GDI draws text
// into them and the window shows them with one blit.
#pragma once

#include <windows.h>

namespace korvane::detail {

// A memory device context with buffer index's DIB section selected. The sections are made on
// the first call and take over what the buffers held.
HDC bufferDc(int index);

}  // namespace korvane::detail
