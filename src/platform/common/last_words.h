// The backends' side of setLastWords (platform.h).
#pragma once

namespace korvane::detail {

// Runs what the program registered, once; nothing when it registered nothing.
void sayLastWords();

}  // namespace korvane::detail
