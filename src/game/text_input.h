// Typing text on the polled keyboard: a German layout of our own (plain, Shift and AltGr
// characters per key), one character per press of a key, Backspace and Delete.
#pragma once

#include <cstdint>
#include <string>

namespace korvane {

struct KeyMapping {
    uint32_t keyCode;                // DirectInput code
    uint32_t plain, shifted, altGr;  // Windows-1252 characters; 0 gives nothing
};

constexpr int KeyMapRows = 64;

struct TextInputState {
    KeyMapping KeyMap[KeyMapRows];
    int KeyMapCount;
    // Keys reported as newly pressed and not yet seen released.
    uint8_t HeldKeys[256];
    int HeldKeyCount;
};

extern TextInputState textInput;

// Appends one row to KeyMap (rows beyond the table's 64 are not kept).
void addKeyMapping(uint32_t keyCode, uint32_t plain, uint32_t shifted, uint32_t altGr);
// Fills KeyMap with the 64 rows of the German layout; run once at start-up.
void fillKeyMap();

// True exactly once per press of the key.
bool keyPressedOnce(int keyCode);

// The text extended or edited by the keys newly pressed since the last call. The caller
// runs examineKeyboard before each call.
std::string readTextInput(std::string text);

}  // namespace korvane
