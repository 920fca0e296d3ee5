/*
 * Keeps one callback and clears it before the call, so a nested or repeated call runs nothing
 * twice.
 */
#include "platform/common/last_words.h"

#include "platform/platform.h"

namespace korvane {

namespace {
void (*registered)() = nullptr;
}

void setLastWords(void (*lastWords)()) { registered = lastWords; }

void detail::sayLastWords() {
    void (*said)() = registered;
    registered = nullptr;
    if (said) said();
}

}  // namespace korvane
