#include "platform/keycodes.h"

#include <array>

namespace korvane {
namespace {

// HID usage (index) to DirectInput code. Both number physical keys by their US position,
// so the German z key is usage 0x1C (Y) and code 0x15 (DIK_Y) alike.
constexpr std::array<unsigned char, 232> buildTable() {
    std::array<unsigned char, 232> t{};
    constexpr unsigned char letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) t[4 + i] = letters[i];
    for (int i = 0; i < 10; ++i) t[30 + i] = static_cast<unsigned char>(0x02 + i);  // 1..9, 0
    t[40] = 0x1C;                                                                   // Return
    t[41] = 0x01;                                                                   // Escape
    t[42] = 0x0E;                                                                   // Backspace
    t[43] = 0x0F;                                                                   // Tab
    t[44] = 0x39;                                                                   // Space
    t[45] = 0x0C;                                                                   // - (German sharp s)
    t[46] = 0x0D;                                                                   // = (German acute)
    t[47] = 0x1A;                                                                   // [ (German u umlaut)
    t[48] = 0x1B;                                                                   // ] (German plus)
    t[49] = 0x2B;                                                                   // backslash
    t[50] = 0x2B;  // the ISO key beside Return (German number sign) reports as this on some systems
    t[51] = 0x27;  // ; (German o umlaut)
    t[52] = 0x28;  // ' (German a umlaut)
    t[53] = 0x29;  // ` (German circumflex)
    t[54] = 0x33;  // ,
    t[55] = 0x34;  // .
    t[56] = 0x35;  // / (German minus)
    t[57] = 0x3A;  // Caps Lock
    for (int i = 0; i < 10; ++i) t[58 + i] = static_cast<unsigned char>(0x3B + i);  // F1..F10
    t[68] = 0x57;                                                                   // F11
    t[69] = 0x58;                                                                   // F12
    t[70] = 0xB7;                                                                   // Print Screen
    t[71] = 0x46;                                                                   // Scroll Lock
    t[72] = 0xC5;                                                                   // Pause
    t[73] = 0xD2;                                                                   // Insert
    t[74] = 0xC7;                                                                   // Home
    t[75] = 0xC9;                                                                   // Page Up
    t[76] = 0xD3;                                                                   // Delete
    t[77] = 0xCF;                                                                   // End
    t[78] = 0xD1;                                                                   // Page Down
    t[79] = 0xCD;                                                                   // Right
    t[80] = 0xCB;                                                                   // Left
    t[81] = 0xD0;                                                                   // Down
    t[82] = 0xC8;                                                                   // Up
    t[83] = 0x45;                                                                   // Num Lock
    t[84] = 0xB5;                                                                   // keypad /
    t[85] = 0x37;                                                                   // keypad *
    t[86] = 0x4A;                                                                   // keypad -
    t[87] = 0x4E;                                                                   // keypad +
    t[88] = 0x9C;                                                                   // keypad Enter
    constexpr unsigned char keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i) t[89 + i] = keypad[i];  // keypad 1..9, 0
    t[99] = 0x53;                                        // keypad decimal
    t[100] = 0x56;                                       // the ISO key beside left Shift (German < > |)
    t[101] = 0xDD;                                       // Application
    t[103] = 0x8D;                                       // keypad =
    t[104] = 0x64;                                       // F13
    t[105] = 0x65;                                       // F14
    t[106] = 0x66;                                       // F15
    t[224] = 0x1D;                                       // left Ctrl
    t[225] = 0x2A;                                       // left Shift
    t[226] = 0x38;                                       // left Alt
    t[227] = 0xDB;                                       // left Windows
    t[228] = 0x9D;                                       // right Ctrl
    t[229] = 0x36;                                       // right Shift
    t[230] = 0xB8;                                       // right Alt (AltGr)
    t[231] = 0xDC;                                       // right Windows
    return t;
}

constexpr auto Table = buildTable();

}  // namespace

int keyCodeFromUsbUsage(int usage) {
    if (usage < 0 || usage >= static_cast<int>(Table.size())) return 0;
    return Table[static_cast<std::size_t>(usage)];
}

}  // namespace korvane
