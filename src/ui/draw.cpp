#include "ui/draw.h"

#include "platform/platform.h"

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

void beginPass(const TextStyle& style) {
    startDrawing();
    applyStyle(style);
}

}  // namespace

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
    flipBuffers();
    beginPass(style);
    for (PlacedText& t : drawn) {
        if (fill) t.text = blankFilled(t.text, style.face, style.size);
        drawText(t.x, t.y, t.text);
    }
    stopDrawing();
    flipBuffers();
    beginPass(style);
    for (const PlacedText& t : drawn) drawText(t.x, t.y, t.text);
    stopDrawing();
}

void showStatusMessage(std::string text, uint32_t colour) {
    drawTextTwice(100, 750, std::move(text), standardText(colour));
}

void showFileMissing() {
    drawTexts({{10, 705, "Hallo!"}}, {1, 0x800000, 0xBFBFBF, "Arial Fett", 12});
    flipBuffers();
}

std::string decimal(uint64_t value) { return std::to_string(value); }

}  // namespace korvane
