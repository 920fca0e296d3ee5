#include "ui/draw.h"

#include <algorithm>
#include <iterator>

#include "platform/platform.h"
#include "ui/layout.h"

namespace korvane {

std::string textFromBytes(const uint8_t* bytes, int count) {
    std::string s;
    s.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        if (bytes[i] != 0) s.push_back(char(bytes[i]));
    return s;
}

std::string blankFilled(std::string_view text, const char* face, int size) {
    setDrawingFont(loadFont(1, face, size));
    const int width = textWidth(text);
    std::string s(text);
    if (width < 1023) s.append(size_t(1023 - width), ' ');
    return s;
}

void applyStyle(const TextStyle& style) {
    setDrawingMode(style.mode);
    setFrontColour(style.front);
    setBackColour(style.back);
    setDrawingFont(loadFont(1, style.face, style.size));
}

namespace {

// The value fields: where each starts and how far it reaches, to the next field on its line or
// the screen edge, so that a field also covers values wider than its usual ones.
struct Field {
    int x, y, width;
};
constexpr Field Fields[] = {
    {10, 750, 62},
    {72, 750, 28},
    {100, 750, 100},
    {200, 750, 190},
    {390, 750, 110},  // score .. seconds
    {500, 750, 100},
    {600, 750, 150},
    {750, 750, 150},
    {900, 750, 124},  // counter .. nodes/s
    {800, 635, 100},
    {900, 635, 124},  // alpha, beta
    {600, 135, 100},
    {600, 615, 100},
    {600, 170, 100},
    {600, 580, 100},  // labels, clocks
    {940, 0, 84},     // time of day
    {OptionX, InfoOptionY, 224},
    {OptionX, SoundOptionY, 224},
    {OptionX, NullMoveOptionY, 224},
    {TimeControlValueX, TimeControlY, 144},  // options
};

// Where the text last drawn in each field ended, in each of the two buffers. A text may run
// past its field ("Partie zu lang" does in our font); the next text of the field clears that
// far too, unless a field further right has been drawn since and taken that part over.
struct Reach {
    const Pixel* buffer = nullptr;
    int right = 0;
};
Reach reaches[std::size(Fields)][2];

int& reachOf(size_t field) {
    Reach* slots = reaches[field];
    const Pixel* back = backBuffer();
    for (int i = 0; i < 2; ++i)
        if (slots[i].buffer == back) return slots[i].right;
    // A buffer not seen yet (a new screen): take the slot of a buffer that is gone.
    Reach& slot = slots[0].buffer == visibleBuffer() ? slots[1] : slots[0];
    slot = {back, 0};
    return slot.right;
}

void beginPass(const TextStyle& style) {
    startDrawing();
    applyStyle(style);
}

void drawPlaced(const PlacedText& t, const TextStyle& style) {
    if (style.mode == DrawOpaque) replaceText(t.x, t.y, t.text);
    else drawText(t.x, t.y, t.text);
}

}  // namespace

void replaceText(int x, int y, std::string_view text) {
    for (size_t i = 0; i < std::size(Fields); ++i) {
        const Field& f = Fields[i];
        if (f.y != y || f.x > x) continue;
        int& reach = reachOf(i);
        if (f.x < x) {
            reach = std::min(reach, x);
            continue;
        }
        fillRectangle(x, y, std::max(f.width, reach - x), textHeight());
        reach = x + textWidth(text);
    }
    drawText(x, y, text);
}

void drawPassTwice(const std::function<void(int round)>& pass) {
    for (int round = 0; round < 2; ++round) {
        flipBuffers();
        startDrawing();
        pass(round);
        stopDrawing();
    }
}

void drawTexts(const std::vector<PlacedText>& texts, const TextStyle& style) {
    beginPass(style);
    for (const PlacedText& t : texts) drawPlaced(t, style);
    stopDrawing();
}

void drawTextsTwice(std::vector<PlacedText> drawn, const TextStyle& style, bool fill) {
    flipBuffers();
    beginPass(style);
    for (PlacedText& t : drawn) {
        if (fill) t.text = blankFilled(t.text, style.face, style.size);
        drawPlaced(t, style);
    }
    stopDrawing();
    flipBuffers();
    beginPass(style);
    for (const PlacedText& t : drawn) drawPlaced(t, style);
    stopDrawing();
}

void showStatusMessage(std::string text, uint32_t colour) {
    drawTextTwice(100, 750, std::move(text), standardText(colour));
}

// In both buffers, so that it stays readable until something is drawn over it.
void showFileMissing() { drawTextTwice(10, 705, "Hallo!", {1, 0x800000, 0xBFBFBF, "Arial Fett", 12}); }

std::string decimal(uint64_t value) { return std::to_string(value); }

}  // namespace korvane
