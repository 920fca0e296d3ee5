// The program's pictures, each drawn from scratch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonts.h"
#include "image.h"
#include "pieces.h"

namespace pictures {

// Warm wood squares; piece edges are mixed with the colour between them.
inline constexpr Rgb LightSquare{236, 214, 174}, DarkSquare{176, 128, 86};
inline constexpr Rgb PieceMatte{206, 171, 130};
// The program's screen background and its dark blue text colour.
inline constexpr Rgb ScreenGrey{0xBF, 0xBF, 0xBF}, ProgramBlue{0x00, 0x00, 0x8C};

Image drawSplash(Fonts& fonts, PieceRenderer& pieces);
Image drawBoard();
Image drawPiece(PieceRenderer& pieces, PieceType type, Side side);
Image drawBoardPointer();
Image drawMenuPointer();
Image drawPromotion(PieceRenderer& pieces, Side side);
Image drawMenu(Fonts& fonts);
Image drawMenuBack();
Image drawPalette(Fonts& fonts, PieceRenderer& pieces);
Image drawPaletteBack();
// The desktop icon, size x size pixels, as a PNG file, or as a Windows icon file when the
// path ends in ".ico".
void writeIcon(const std::string& path, PieceRenderer& pieces, int size);

// 3168 distinct 32-bit numbers from a fixed seed.
std::vector<uint32_t> positionKeyNumbers();

}  // namespace pictures
