// DirectInput key codes, the numbering keyDown takes, and their mapping from USB HID
// keyboard usages (the physical-key numbering SDL scancodes use).
#pragma once

namespace korvane {

// The DirectInput code of the key with this HID usage (page 7), 0 when it has none.
int keyCodeFromUsbUsage(int usage);

inline constexpr int KeyEscape = 0x01;
inline constexpr int KeyBackspace = 0x0E;
inline constexpr int KeyReturn = 0x1C;
inline constexpr int KeyLeftShift = 0x2A;
inline constexpr int KeyRightShift = 0x36;
inline constexpr int KeyRightAlt = 0xB8;
inline constexpr int KeyDelete = 0xD3;

}  // namespace korvane
