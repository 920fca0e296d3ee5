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

// A value field: a text that is replaced by newer values, from more than one place. Its text
// stands with the top-left corner at (x, y) in its face and size, opaque on the grey
// background. Replacing it first paints its rectangle, from x over `width` pixels and one line
// of its font high, so that a narrower value leaves nothing of a wider one; the width reaches
// to the next field on the line or to the screen edge.
struct TextField {
    int x, y, width;
    const char* face;
    int size;
};

// The status line.
constexpr int StatusLineY = 750;
inline constexpr TextField ScoreField{10, StatusLineY, 62, "Arial Fett", 12};
inline constexpr TextField FailArrowField{72, StatusLineY, 28, "Wingdings", 12};
// Messages and the mate announcement.
inline constexpr TextField StatusField{100, StatusLineY, 100, "Arial Fett", 12};
// Nodes and seconds when the best move last changed.
inline constexpr TextField SearchNodesField{200, StatusLineY, 190, "Arial Fett", 12};
inline constexpr TextField SearchSecondsField{390, StatusLineY, 110, "Arial Fett", 12};
// The place of the root move being searched among all.
inline constexpr TextField MoveCounterField{500, StatusLineY, 100, "Arial Fett", 12};
// Once a second: iteration depth / deepest ply, all nodes, nodes per second.
inline constexpr TextField DepthField{600, StatusLineY, 150, "Arial Fett", 12};
inline constexpr TextField NodeCountField{750, StatusLineY, 150, "Arial", 12};
inline constexpr TextField NodesPerSecondField{900, StatusLineY, 124, "Arial", 12};

// The root window ("a = ", "b = ").
inline constexpr TextField AlphaField{800, 635, 100, "Symbol", 14};
inline constexpr TextField BetaField{900, 635, 124, "Symbol", 14};

// Beside the board: the player labels and clocks; the engine's stand at the top unless the
// board is flipped.
inline constexpr TextField TopLabelField{600, 135, 100, "Arial Fett", 12};
inline constexpr TextField BottomLabelField{600, 615, 100, "Arial Fett", 12};
inline constexpr TextField TopClockField{600, 170, 100, "Arial Fett", 12};
inline constexpr TextField BottomClockField{600, 580, 100, "Arial Fett", 12};

inline constexpr TextField TimeOfDayField{940, 0, 84, "Arial Black", 12};

// The option states, and the time control's value over the value part of its line.
inline constexpr TextField InfoOptionField{OptionX, InfoOptionY, 224, "Arial Fett", 10};
inline constexpr TextField SoundOptionField{OptionX, SoundOptionY, 224, "Arial Fett", 10};
inline constexpr TextField NullMoveOptionField{OptionX, NullMoveOptionY, 224, "Arial Fett", 10};
inline constexpr TextField TimeControlField{TimeControlValueX, TimeControlY, 144, "Arial Fett", 10};

// Every value field: a field's clearing also looks at the fields to its left on its line.
inline constexpr const TextField* ValueFields[] = {
    &ScoreField,       &FailArrowField,  &StatusField,      &SearchNodesField,    &SearchSecondsField,
    &MoveCounterField, &DepthField,      &NodeCountField,   &NodesPerSecondField, &AlphaField,
    &BetaField,        &TopLabelField,   &BottomLabelField, &TopClockField,       &BottomClockField,
    &TimeOfDayField,   &InfoOptionField, &SoundOptionField, &NullMoveOptionField, &TimeControlField,
};

// The board pointer's home: where it stands at start-up and after the set-up editor.
constexpr int PointerHomeX = 296, PointerHomeY = 384;

}  // namespace korvane
