// The set-up palette: a white and a black piece side by side in each of the program's click
// ranges (left button white, right button black), then "clear" and "finish".
#include <algorithm>
#include <string>
#include <vector>

#include "layout.h"
#include "pictures.h"
#include "text.h"

namespace pictures {

Image drawPalette(Fonts& fonts, PieceRenderer& pieces) {
    using namespace layout;
    const Rgb panel{222, 208, 182}, face{246, 239, 224}, faceShade{198, 182, 152}, border{120, 84, 50}, ink{70, 46, 26};
    Image img(PaletteWidth, PaletteHeight, panel);
    FT_Face regular = fonts.face("Liberation Sans");
    FT_Face bold = fonts.face("Liberation Sans:bold");

    auto toPicture = [](Span x) -> Box {
        return {x.first - PaletteX, PaletteHitRows.first - PaletteY, x.last - PaletteX, PaletteHitRows.last - PaletteY};
    };
    auto button = [&](Box b) {
        img.fill(b.x0, b.y0, b.x1, b.y1, face);
        img.fill(b.x0, b.y1, b.x1, b.y1, faceShade);
        img.fill(b.x1, b.y0, b.x1, b.y1, faceShade);
    };

    struct Cell {
        Span x;
        PieceType type;
    };
    const Cell cells[] = {{PalettePawn, PieceType::Pawn},     {PaletteKnight, PieceType::Knight},
                          {PaletteBishop, PieceType::Bishop}, {PaletteRook, PieceType::Rook},
                          {PaletteQueen, PieceType::Queen},   {PaletteKing, PieceType::King}};
    for (const Cell& c : cells) {
        // Each piece on the square colour it contrasts with best: white on dark, black on light.
        const Box b = toPicture(c.x);
        const int half = b.x0 + b.width() / 2;
        img.fill(b.x0, b.y0, half - 1, b.y1, DarkSquare);
        img.fill(half, b.y0, b.x1, b.y1, LightSquare);
        img.frame(b.x0, b.y0, b.x1, b.y1, faceShade);
        PieceLayout l;
        l.boxWidth = b.width() / 2;
        l.boxHeight = b.height();
        l.kingHeight = 26;
        l.maxWidth = l.boxWidth - 1;
        l.bottomMargin = 3;
        drawPiece(img, pieces.render(c.type, Side::White, l), b.x0, b.y0);
        drawPiece(img, pieces.render(c.type, Side::Black, l), b.x1 + 1 - l.boxWidth, b.y0);
    }

    Box clear = toPicture(PaletteClear), finish = toPicture({PaletteFinish.first, PaletteFinishFaceLast});
    --clear.x1;  // a column of panel between the two buttons
    button(clear);
    button(finish);
    const int inset = 2;
    drawLabels(img, bold,
               {{"Leeren", {clear.x0 + inset, clear.y0 + 8, clear.x1 - inset, clear.y1 - 8}, Align::Centre, ink},
                {"Fertig", {finish.x0 + inset, finish.y0 + 8, finish.x1 - inset, finish.y1 - 8}, Align::Centre, ink}},
               12, 8);

    const int legendX = PaletteFinishFaceLast + 22 - PaletteX;
    img.fill(legendX - 12, 3, legendX - 12, PaletteHeight - 4, faceShade);
    const std::string legend[] = {"Linke Maustaste: weiße Figur,  rechte Maustaste: schwarze Figur",
                                  "Figur auf ihr Feld ziehen.  Leeren: Brett abräumen.  Fertig: Stellung übernehmen."};
    // The largest size at which both lines end inside the frame.
    int legendSize = 12;
    while (legendSize > 9 && std::max(textWidth(regular, legendSize, legend[0]),
                                      textWidth(regular, legendSize, legend[1])) > PaletteWidth - 4 - legendX)
        --legendSize;
    drawText(img, regular, legendSize, legend[0], legendX, 15, ink);
    drawText(img, regular, legendSize, legend[1], legendX, 30, ink);

    img.frame(0, 0, img.width - 1, img.height - 1, border);
    return img;
}

Image drawPaletteBack() { return Image(layout::SetupBackWidth, layout::SetupBackHeight, ScreenGrey); }

}  // namespace pictures
