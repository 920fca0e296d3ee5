// Numbers for the position keys: full 32-bit values, unlike the 22-bit fallback generator.
#include <set>

#include "pictures.h"

namespace pictures {

std::vector<uint32_t> positionKeyNumbers() {
    constexpr size_t Count = 3168;
    uint64_t state = 0x4B6F7276616E6521ull;  // fixed seed: every build writes the same file
    auto next = [&state] {
        // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    std::vector<uint32_t> numbers;
    std::set<uint32_t> seen;
    while (numbers.size() < Count) {
        const auto n = static_cast<uint32_t>(next() >> 32);
        // A zero or repeated number would let two pieces cancel in a key.
        if (n != 0 && seen.insert(n).second) numbers.push_back(n);
    }
    return numbers;
}

}  // namespace pictures
