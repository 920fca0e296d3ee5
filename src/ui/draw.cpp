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

// Where the text last drawn in each field ended, in each of the two buffers. A text may run
// past its field ("Partie zu lang" does in our font); the next text of the field clears that
// far too, unless a field further right has been drawn since and taken that part over.
struct Reach {
    const Pixel* buffer = nullptr;
    int right = 0;
};
Reach reaches[std::size(ValueFields)][2];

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

}  // namespace

void replaceText(const TextField& field, std::string_view text) {
    int* ownReach = nullptr;
    for (size_t i = 0; i < std::size(ValueFields); ++i) {
        const TextField& f = *ValueFields[i];
        if (f.y != field.y || f.x > field.x) continue;
        int& reach = reachOf(i);
        if (f.x < field.x) reach = std::min(reach, field.x);
        else ownReach = &reach;
    }
    const int reached = ownReach ? *ownReach - field.x : 0;
    fillRectangle(field.x, field.y, std::max(field.width, reached), textHeight());
    if (ownReach) *ownReach = field.x + textWidth(text);
    drawText(field.x, field.y, text);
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
    for (const PlacedText& t : texts) drawText(t.x, t.y, t.text);
    stopDrawing();
}

void drawTextsTwice(std::vector<PlacedText> drawn, const TextStyle& style, bool fill) {
    drawPassTwice([&](int round) {
        applyStyle(style);
        for (PlacedText& t : drawn) {
            if (fill && round == 0) t.text = blankFilled(t.text, style.face, style.size);
            drawText(t.x, t.y, t.text);
        }
    });
}

void drawFieldsTwice(std::vector<FieldText> drawn, uint32_t front, bool fill) {
    drawPassTwice([&](int round) {
        const TextField* styled = nullptr;
        for (FieldText& t : drawn) {
            const TextField& f = *t.field;
            // One font for the fields of a pass that share it.
            if (!styled || std::string_view(styled->face) != f.face || styled->size != f.size)
                applyStyle(fieldStyle(f, front));
            styled = &f;
            if (fill && round == 0) t.text = blankFilled(t.text, f.face, f.size);
            replaceText(f, t.text);
        }
    });
}

void showStatusMessage(std::string text, uint32_t colour) { drawFieldTwice(StatusField, std::move(text), colour); }

// In both buffers, so that it stays readable until something is drawn over it.
void showFileMissing() {
    drawTextTwice(10, 705, "Hallo!", {DrawTransparent, NoticeColour, GreyColour, "Arial Fett", 12});
}

std::string decimal(uint64_t value) { return std::to_string(value); }

}  // namespace korvane
