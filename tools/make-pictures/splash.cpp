// The picture shown while the others load: the program's name over a dark board.
#include <algorithm>
#include <cmath>

#include "layout.h"
#include "pictures.h"
#include "text.h"

namespace pictures {

Image drawSplash(Fonts& fonts, PieceRenderer& pieces) {
    using namespace layout;
    Image img(ScreenWidth, ScreenHeight);
    const Rgb top{22, 34, 64}, bottom{6, 10, 24};
    for (int y = 0; y < img.height; ++y) {
        // Dividing by height - 1 lets the blend run the full way, from pure top colour in row 0 to
        // pure bottom colour in the last row.
        const Rgb row = mix(bottom, top, static_cast<double>(y) / (img.height - 1));
        for (int x = 0; x < img.width; ++x) img.at(x, y) = row;
    }

    // A faint board in the lower right, fading out towards the top and the left.
    const int cell = 72, boardX = 1024 - 8 * cell + 40, boardY = 768 - 8 * cell + 150;
    // The board starts at x 488, y 342 and would run 40 pixels past x 1024 and 150 past y 768; the
    // loops stop at the picture's edge.
    for (int y = std::max(0, boardY); y < img.height; ++y)
        for (int x = std::max(0, boardX); x < img.width; ++x) {
            const int c = (x - boardX) / cell, r = (y - boardY) / cell;
            // At x 688, y 492 both factors are 0.5, so fade is 0.25 and the square is blended at
            // 0.025. Full strength, 0.10, begins at x 888, y 642.
            const double fade = std::clamp((x - boardX) / 400.0, 0.0, 1.0) * std::clamp((y - boardY) / 300.0, 0.0, 1.0);
            if ((r + c) % 2 == 0) img.blend(x, y, {120, 140, 190}, 0.10 * fade);
        }

    // A large knight at the left.
    PieceLayout big;
    // Placed at x 70, a box 360 wide ends at 429, just before the text column that starts at 430.
    big.boxWidth = 360;
    big.boxHeight = 400;
    big.kingHeight = 360;
    big.maxWidth = 340;
    big.bottomMargin = 20;
    const PieceArt knight = pieces.render(PieceType::Knight, Side::White, big);
    drawPiece(img, knight, 70, 250);

    const Rgb gold{222, 186, 104}, pale{200, 208, 226};
    FT_Face title = fonts.face("P052:bold");
    FT_Face sans = fonts.face("Liberation Sans");
    // Shrinks until the name is at most 520 wide, which leaves at least 20 pixels on each side of
    // the 560-wide column.
    int titleSize = 128;
    while (textWidth(title, titleSize, "KORVANE") > 520) --titleSize;
    const int titleWidth = textWidth(title, titleSize, "KORVANE");
    const int titleX = 430 + (560 - titleWidth) / 2;
    drawText(img, title, titleSize, "KORVANE", titleX + 4, 334, {0, 0, 0});  // shadow
    drawText(img, title, titleSize, "KORVANE", titleX, 330, gold);
    img.fill(titleX, 356, titleX + titleWidth, 357, gold);

    const int subSize = 34;
    const char* subtitle = "Schach gegen den Computer";
    drawText(img, sans, subSize, subtitle, 430 + (560 - textWidth(sans, subSize, subtitle)) / 2, 410, pale);
    const char* loading = "Die Bilder werden geladen \u2026";
    drawText(img, sans, 20, loading, 430 + (560 - textWidth(sans, 20, loading)) / 2, 470, {150, 160, 186});
    return img;
}

}  // namespace pictures
