/*
 * Turns the polled keyboard state into edited text, one change per key press and without
 * auto-repeat. The state is shared in textInput: fillKeyMap loads the layout, and the list of held
 * keys carries over from one readTextInput call to the next. Each call first drops released keys
 * from that list, then lets keyPressedOnce pick out the new presses. Until the map is filled no
 * character is typed, though Backspace and Delete still work.
 */
#include "game/text_input.h"

#include "platform/platform.h"

namespace korvane {

TextInputState textInput;

namespace {

// clang-format off
constexpr KeyMapping GermanLayout[KeyMapRows] = {
    // DirectInput key code, plain, with Shift, with AltGr (Windows-1252 bytes; 0 types nothing)
    {0x39, 0x20, 0x20, 0},        // Space
    {0x02, '1',  '!',  0},
    {0x03, '2',  '"',  0xB2},     // ²
    {0x04, '3',  0xA7, 0xB3},     // § ³
    {0x05, '4',  '$',  0},
    {0x06, '5',  '%',  0},
    {0x07, '6',  '&',  0},
    {0x08, '7',  '/',  '{'},
    {0x09, '8',  '(',  '['},
    {0x0A, '9',  ')',  ']'},
    {0x0B, '0',  '=',  '}'},
    {0x0C, 0xDF, '?',  '\\'},     // ß
    {0x0D, 0xB4, '`',  0},        // ´
    {0x10, 'q',  'Q',  '@'},
    {0x11, 'w',  'W',  0},
    {0x12, 'e',  'E',  0x80},     // €
    {0x13, 'r',  'R',  0},
    {0x14, 't',  'T',  0},
    {0x15, 'z',  'Z',  0},
    {0x16, 'u',  'U',  0},
    {0x17, 'i',  'I',  0},
    {0x18, 'o',  'O',  0},
    {0x19, 'p',  'P',  0},
    {0x1A, 0xFC, 0xDC, 0},        // ü Ü
    {0x1B, '+',  '*',  '~'},
    {0x1E, 'a',  'A',  0},
    {0x1F, 's',  'S',  0},
    {0x20, 'd',  'D',  0},
    {0x21, 'f',  'F',  0},
    {0x22, 'g',  'G',  0},
    {0x23, 'h',  'H',  0},
    {0x24, 'j',  'J',  0},
    {0x25, 'k',  'K',  0},
    {0x26, 'l',  'L',  0},
    {0x27, 0xF6, 0xD6, 0},        // ö Ö
    {0x28, 0xE4, 0xC4, 0},        // ä Ä
    {0x29, '^',  0xB0, 0},        // °
    {0x2B, '#',  '\'', 0},
    {0x2C, 'y',  'Y',  0},
    {0x2D, 'x',  'X',  0},
    {0x2E, 'c',  'C',  0},
    {0x2F, 'v',  'V',  0},
    {0x30, 'b',  'B',  0},
    {0x31, 'n',  'N',  0},
    {0x32, 'm',  'M',  0xB5},     // µ
    {0x33, ',',  ';',  0},
    {0x34, '.',  ':',  0},
    {0x35, '-',  '_',  0},
    {0x56, '<',  '>',  '|'},
    {0x37, '*',  0,    0},        // keypad
    {0x47, '7',  0,    0},        // keypad
    {0x48, '8',  0,    0},        // keypad
    {0x49, '9',  0,    0},        // keypad
    {0x4A, '-',  0,    0},        // keypad
    {0x4B, '4',  0,    0},        // keypad
    {0x4C, '5',  0,    0},        // keypad
    {0x4D, '6',  0,    0},        // keypad
    {0x4E, '+',  0,    0},        // keypad
    {0x4F, '1',  0,    0},        // keypad
    {0x50, '2',  0,    0},        // keypad
    {0x51, '3',  0,    0},        // keypad
    {0x52, '0',  0,    0},        // keypad
    {0x53, ',',  0,    0},        // keypad
    {0xB5, '/',  0,    0},        // keypad
};
// clang-format on

}  // namespace

void addKeyMapping(uint32_t keyCode, uint32_t plain, uint32_t shifted, uint32_t altGr) {
    // The layout alone fills all 64 rows, so a row added after fillKeyMap is dropped silently.
    if (textInput.KeyMapCount >= KeyMapRows) return;
    textInput.KeyMap[textInput.KeyMapCount++] = {keyCode, plain, shifted, altGr};
}

void fillKeyMap() {
    textInput.KeyMapCount = 0;
    for (const KeyMapping& k : GermanLayout) addKeyMapping(k.keyCode, k.plain, k.shifted, k.altGr);
}

// Returning true also records the key as held, so whoever asks first uses up the press. Only
// readTextInput takes keys off the list again.
bool keyPressedOnce(int keyCode) {
    if (!keyDown(keyCode)) return false;
    TextInputState& t = textInput;
    for (int i = 0; i < t.HeldKeyCount; ++i)
        if (t.HeldKeys[i] == keyCode) return false;
    // Codes are bytes, each held at most once, so the list cannot overflow.
    if (t.HeldKeyCount < 256) t.HeldKeys[t.HeldKeyCount++] = uint8_t(keyCode);
    return true;
}

std::string readTextInput(std::string text) {
    TextInputState& t = textInput;
    int kept = 0;
    // Compacts the list in place: with 0x30 released, {0x1E, 0x30, 0x2E} becomes {0x1E, 0x2E}.
    // This must come before the presses are tested, or a key let go and struck again would still
    // count as held.
    for (int i = 0; i < t.HeldKeyCount; ++i)
        if (keyDown(t.HeldKeys[i])) t.HeldKeys[kept++] = t.HeldKeys[i];
    t.HeldKeyCount = kept;

    const bool altGr = keyDown(KeyRightAlt);
    const bool shift = keyDown(KeyRightShift) || keyDown(KeyLeftShift);
    // Keys new in the same call are appended in table order, not in the order struck: B and A
    // together give "ab".
    for (int i = 0; i < t.KeyMapCount; ++i) {
        const KeyMapping& k = t.KeyMap[i];
        if (!keyPressedOnce(int(k.keyCode))) continue;
        // AltGr wins over Shift. A press that gives 0 is used up all the same, so letting go of
        // AltGr while A stays down types nothing.
        const uint32_t c = altGr ? k.altGr : shift ? k.shifted : k.plain;
        if (c != 0) text.push_back(char(uint8_t(c)));
    }
    // The key is tested before the text, so a Backspace pressed on empty text is still recorded
    // and cannot remove a later character while held.
    if (keyPressedOnce(KeyBackspace) && !text.empty()) text.pop_back();
    if (keyPressedOnce(KeyDelete)) text.clear();
    return text;
}

}  // namespace korvane
