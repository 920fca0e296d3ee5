// The drawing conventions every presentation site follows: texts kept as byte buffers become
// strings only at the drawing call (a zero byte drops its character), replaced texts are
// padded with blanks to the screen edge, and lasting texts are drawn into both buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

struct TextStyle {
    int mode;  // DrawOpaque (the text cells are filled with `back`) or DrawTransparent
    uint32_t front;
    uint32_t back;
    const char* face;
    int size;
};

// Opaque, "Arial Fett" 12 on the grey background, in the given front colour.
constexpr TextStyle standardText(uint32_t front) { return {DrawOpaque, front, GreyColour, "Arial Fett", 12}; }

struct PlacedText {
    int x, y;
    std::string text;
};

// A byte buffer as the string the drawing call takes (Windows-1252); zero bytes contribute
// nothing, so the text shrinks by one character for each.
std::string textFromBytes(const uint8_t* bytes, int count);

// Texts are Windows-1252 byte strings throughout.

// The text followed by (1023 - its width) blanks in the given font, none at 1023 or more.
// Must run inside a drawing bracket; the font is selected by it.
std::string blankFilled(std::string_view text, const char* face, int size);

// The field's style in the given front colour: opaque on grey, in its face and size.
constexpr TextStyle fieldStyle(const TextField& field, uint32_t front) {
    return {DrawOpaque, front, GreyColour, field.face, field.size};
}

// Replaces the field's text: the field's rectangle is first painted in the back colour (our
// fonts are not as wide as the ones the layout was made for, so the trailing blanks of a
// shorter text do not always reach where an older, wider one ended), and as far as the text
// last drawn there reached, unless a field further right has been drawn since. Inside a
// drawing bracket, the field's style applied.
void replaceText(const TextField& field, std::string_view text);

struct FieldText {
    const TextField* field;
    std::string text;
};

// The double-drawing rule for value fields, each replaced in its own style and the given
// front colour. With `fill`, the texts are padded once in the first pass (see drawTextsTwice).
void drawFieldsTwice(std::vector<FieldText> texts, uint32_t front, bool fill = false);
inline void drawFieldTwice(const TextField& field, std::string text, uint32_t front, bool fill = false) {
    drawFieldsTwice({FieldText{&field, std::move(text)}}, front, fill);
}

// Texts at places that are no value field, drawn as they are.
// One drawing pass onto the back buffer: bracket, mode, colours, font, the texts.
void drawTexts(const std::vector<PlacedText>& texts, const TextStyle& style);

// The double-drawing rule: flip, one pass; flip, the same pass again. With `fill`, each text is
// padded once in the first pass and the padded string reused in the second.
void drawTextsTwice(std::vector<PlacedText> texts, const TextStyle& style, bool fill = false);
inline void drawTextTwice(int x, int y, std::string text, const TextStyle& style, bool fill = false) {
    drawTextsTwice({PlacedText{x, y, std::move(text)}}, style, fill);
}

// Sets mode, colours and font of the style inside a drawing bracket.
void applyStyle(const TextStyle& style);

// The double-drawing rule for a pass of its own: flip, bracket, pass; flip, bracket, pass.
// The pass gets 0 in the first round and 1 in the second.
void drawPassTwice(const std::function<void(int round)>& pass);

// A message in the status line's StatusField, standard set-up, both buffers.
void showStatusMessage(std::string text, uint32_t colour = 0);

// "Hallo!" at (10, 705), transparent, on the back buffer only, then a flip: the notice for a
// file that could not be opened.
void showFileMissing();

// Formatting helpers for the drawn texts.
std::string decimal(uint64_t value);

}  // namespace korvane
