// Chess pieces drawn from the outline chess glyphs of an installed font: the glyph gives the
// lines, the area it encloses the body, so both colours share one shape.
#pragma once

#include <array>
#include <vector>

#include "fonts.h"
#include "image.h"

namespace pictures {

enum class PieceType { King, Queen, Rook, Bishop, Knight, Pawn };
enum class Side { White, Black };

inline constexpr std::array<PieceType, 6> AllPieceTypes{PieceType::King,   PieceType::Queen,  PieceType::Rook,
                                                        PieceType::Bishop, PieceType::Knight, PieceType::Pawn};

// A piece in a box, with its colour and its coverage (0..1) per pixel.
struct PieceArt {
    int width = 0, height = 0;
    std::vector<Rgb> colour;
    std::vector<double> alpha;

    double alphaAt(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    Rgb colourAt(int x, int y) const { return colour[static_cast<size_t>(y) * width + x]; }
};

struct PieceLayout {
    int boxWidth = 64, boxHeight = 61;
    int kingHeight = 56;   // ink height of the king; the others in proportion
    int maxWidth = 58;     // no piece gets wider than this
    int bottomMargin = 3;  // rows left free under the pieces' common base line
};

class PieceRenderer {
public:
    explicit PieceRenderer(Fonts& fonts);

    PieceArt render(PieceType type, Side side, const PieceLayout& layout);

private:
    FT_Face face_;
    int refKingHeight_ = 0, refMaxWidth_ = 0;  // measured once at a large reference size
};

// The piece alone on the colour key. Edge pixels are mixed with matte (a colour between the
// two square colours), so the outline stays smooth on either square.
Image keyedPiece(const PieceArt& art, Rgb matte);

// Paints the piece onto a picture with its box's top-left corner at (x, y).
void drawPiece(Image& img, const PieceArt& art, int x, int y);

}  // namespace pictures
