// The two software buffers, numbered sprites and lines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/common/images.h"
#include "platform/common/internal.h"

namespace korvane {
namespace {

// memory[i] set while pixels[i] is empty means the backend holds that buffer; openBuffers and
// useBufferMemory tell the two cases apart by this alone.
struct Buffers {
    std::vector<Pixel> pixels[2];
    Pixel* memory[2] = {nullptr, nullptr};  // the vectors', or a backend's (DIB sections on Windows)
    int front = 0;
    bool open = false;
};

Buffers& buffers() {
    static Buffers b;
    return b;
}

std::map<int, Sprite>& sprites() {
    static std::map<int, Sprite> s;
    return s;
}

// Drawing before openScreen lands in buffers all the same, so nothing needs a guard.
Pixel* back() {
    Buffers& b = buffers();
    // Null only until the buffers are first opened or placed, since closeBuffers leaves the memory
    // as it is; opening here also sets the open flag.
    if (!b.memory[0]) detail::openBuffers();
    return b.memory[1 - b.front];
}

detail::SpriteObserver spriteObserver = nullptr;

void blit(const Sprite& s, int x, int y, bool useKey, int number = -1) {
    // Reported before clipping, so a sprite wholly off the screen still counts as drawn; an empty
    // one does not.
    if (spriteObserver && !s.empty()) spriteObserver({1 - detail::frontIndex(), number, x, y, useKey});
    if (s.empty()) return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(ScreenWidth, x + s.width), y1 = std::min(ScreenHeight, y + s.height);
    if (x0 >= x1 || y0 >= y1) return;
    Pixel* dst = back();
    // The key colour applies only when the caller asks for it and the sprite has one; otherwise
    // rows are copied whole.
    const bool keyed = useKey && s.keyed;
    for (int row = y0; row < y1; ++row) {
        // Row and column inside the sprite of the first visible pixel: at x = -10, x0 is 0 and the
        // copy starts at column 10.
        const Pixel* from = &s.pixels[static_cast<std::size_t>(row - y) * s.width + (x0 - x)];
        Pixel* to = dst + static_cast<std::size_t>(row) * ScreenWidth + x0;
        if (!keyed) {
            std::memcpy(to, from, sizeof(Pixel) * (x1 - x0));
            continue;
        }
        for (int i = 0; i < x1 - x0; ++i)
            if (from[i] != s.key) to[i] = from[i];
    }
}

}  // namespace

namespace detail {

void openBuffers() {
    Buffers& b = buffers();
    constexpr std::size_t size = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;
    for (int i = 0; i < 2; ++i) {
        // Memory lent by the backend is blanked where it is; assigning the vector here would move
        // drawing away from the backend's memory.
        if (b.memory[i] && b.pixels[i].empty()) {
            std::fill(b.memory[i], b.memory[i] + size, Pixel{0});
            continue;
        }
        b.pixels[i].assign(size, 0);
        b.memory[i] = b.pixels[i].data();
    }
    b.front = 0;
    b.open = true;
}

void useBufferMemory(Pixel* first, Pixel* second) {
    Buffers& b = buffers();
    constexpr std::size_t size = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;
    Pixel* given[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        // What was drawn before the change stays.
        if (given[i]) {
            // Copied before the vector is cleared, because memory[i] may point into it.
            if (b.memory[i]) std::copy(b.memory[i], b.memory[i] + size, given[i]);
            else std::fill(given[i], given[i] + size, Pixel{0});
            // An empty vector marks the buffer as lent, and shrink_to_fit asks for its space back.
            b.pixels[i].clear();
            b.pixels[i].shrink_to_fit();
            b.memory[i] = given[i];
        } else {
            // Reads the lent memory, so a backend must hand its buffers back before it frees that
            // memory.
            if (b.memory[i] && b.pixels[i].empty()) b.pixels[i].assign(b.memory[i], b.memory[i] + size);
            else if (b.pixels[i].empty()) b.pixels[i].assign(size, 0);
            b.memory[i] = b.pixels[i].data();
        }
    }
}

void closeBuffers() { buffers().open = false; }
bool buffersOpen() { return buffers().open; }

void swapBuffers() {
    if (!buffers().memory[0]) openBuffers();
    // Only the index changes, no pixels: the new back buffer holds the picture that was visible
    // until now.
    buffers().front ^= 1;
}

int frontIndex() { return buffers().front; }

Pixel* buffer(int index) {
    if (!buffers().memory[0]) openBuffers();
    // Only the lowest bit counts, so any index lands on one of the two.
    return buffers().memory[index & 1];
}

void releaseSprites() { sprites().clear(); }

void setSpriteObserver(SpriteObserver observer) { spriteObserver = observer; }

}  // namespace detail

const Pixel* visibleBuffer() { return detail::buffer(detail::frontIndex()); }
const Pixel* backBuffer() { return back(); }

void clearScreen(RgbColour colour) {
    Pixel* p = back();
    std::fill(p, p + static_cast<std::size_t>(ScreenWidth) * ScreenHeight, toPixel(colour));
}

bool saveVisibleBuffer(std::string_view file) {
    Sprite s;
    s.width = ScreenWidth;
    s.height = ScreenHeight;
    s.pixels.assign(visibleBuffer(), visibleBuffer() + static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    return detail::writeBmp(std::string(file), s);
}

bool loadSprite(int number, std::string_view file) {
    Sprite s;
    std::vector<std::uint8_t> bytes;
    const bool ok = detail::readWholeFile(file, bytes) && detail::decodeImage(bytes, s);
    // A failed load also removes the sprite that held this number before.
    if (ok) sprites()[number] = std::move(s);
    else sprites().erase(number);
    return ok;
}

void setSpriteTransparentColour(int number, RgbColour colour) {
    auto it = sprites().find(number);
    if (it == sprites().end()) return;
    it->second.keyed = true;
    it->second.key = toPixel(colour);
}

void freeSprite(int number) { sprites().erase(number); }

// An unknown number gives one shared default sprite. The reference to a stored sprite dangles once
// freeSprite, releaseSprites or a failed loadSprite removes it.
const Sprite& sprite(int number) {
    static const Sprite none;
    auto it = sprites().find(number);
    return it == sprites().end() ? none : it->second;
}

void displaySprite(int number, int x, int y) { blit(sprite(number), x, y, false, number); }
void displaySprite(const Sprite& s, int x, int y) { blit(s, x, y, false); }
void displayTransparentSprite(int number, int x, int y) { blit(sprite(number), x, y, true, number); }
void displayTransparentSprite(const Sprite& s, int x, int y) { blit(s, x, y, true); }

// Copies from the back buffer, not the visible one. Parts off the screen stay 0, and a negative
// size becomes 0.
void grabSprite(Sprite& into, int x, int y, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    into.width = width;
    into.height = height;
    into.keyed = false;
    into.key = 0;
    into.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    const Pixel* src = back();
    for (int row = 0; row < height; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= ScreenHeight) continue;
        // Columns of the grab that lie on the screen: x = -5 and width 20 give c0 = 5 and c1 = 20,
        // leaving columns 0 to 4 at 0.
        const int c0 = std::max(0, -x), c1 = std::min(width, ScreenWidth - x);
        if (c0 >= c1) continue;
        std::memcpy(&into.pixels[static_cast<std::size_t>(row) * width + c0],
                    src + static_cast<std::size_t>(sy) * ScreenWidth + x + c0, sizeof(Pixel) * (c1 - c0));
    }
}

Sprite grabSprite(int x, int y, int width, int height) {
    Sprite s;
    grabSprite(s, x, y, width, height);
    return s;
}

}  // namespace korvane
