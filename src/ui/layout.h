// Where things stand on the 1024 x 768 screen: the places that more than one unit draws into,
// hit-tests or checks, named once. Coordinates are top-left corners in pixels.
#pragma once

namespace korvane {

// The board picture, and the grid of piece pictures on it: column c (0..7 from the left)
// at BoardGridX + BoardColumnWidth * c; rows BoardRowHeight apart from BoardGridY, one pixel
// more before the third and the sixth row.
constexpr int BoardPictureX = 10, BoardPictureY = 109;
constexpr int BoardGridX = 43, BoardGridY = 144;
constexpr int BoardColumnWidth = 64, BoardRowHeight = 61;

// The menu strip at the top ("Menue.bmp", painted over by "Menueback.bmp").
constexpr int MenuStripX = 10, MenuStripY = 0;
// The set-up strip below the board ("Stback.bmp"), which also blanks the information area,
// and the palette on it ("Stellein.bmp").
constexpr int SetUpStripX = 0, SetUpStripY = 660;
constexpr int PaletteX = 40, PaletteY = 665;

// The option lines: the states of Info, Sound, null move, the time control and the hash size.
constexpr int OptionX = 800;
constexpr int InfoOptionY = 520, SoundOptionY = 540, NullMoveOptionY = 560, TimeControlY = 580, HashSizeY = 600;
// The time control's value replaces the text from here on.
constexpr int TimeControlValueX = 880;

// The board pointer's home: where it stands at start-up and after the set-up editor.
constexpr int PointerHomeX = 296, PointerHomeY = 384;

}  // namespace korvane
