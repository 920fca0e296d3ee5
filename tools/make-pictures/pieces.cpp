#include "pieces.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace pictures {

namespace {

// Shapes are built at this many times the final resolution and averaged down.
constexpr int Supersample = 4;
constexpr int ReferenceSize = 400;
// Drawing widths in supersampled pixels for a piece of the board's size; other sizes scale
// them, keeping a minimum so small pieces stay crisp.
constexpr int BoardKingHeight = 56;
constexpr double LineWidth = 9, EdgeWidth = 3, RimWidth = 9;

char32_t outlineGlyph(PieceType t) { return U'\u2654' + static_cast<int>(t); }

// The font draws every piece at one height; a set reads better with the usual steps from
// king down to pawn.
double heightFactor(PieceType t) {
    switch (t) {
        case PieceType::King: return 1.0;
        case PieceType::Queen: return 0.97;
        case PieceType::Bishop: return 0.93;
        case PieceType::Knight: return 0.91;
        case PieceType::Rook: return 0.86;
        case PieceType::Pawn: return 0.82;
    }
    return 1.0;
}

struct Mask {
    int width, height;
    std::vector<uint8_t> bits;
    Mask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}
    uint8_t& at(int x, int y) { return bits[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return bits[static_cast<size_t>(y) * width + x]; }
};

void stamp(Mask& m, const Coverage& cov, int dx, int dy) {
    for (int y = 0; y < cov.height; ++y)
        for (int x = 0; x < cov.width; ++x) {
            const int mx = cov.left + x + dx, my = cov.top + y + dy;
            if (cov.at(x, y) >= 128 && mx >= 0 && my >= 0 && mx < m.width && my < m.height) m.at(mx, my) = 1;
        }
}

// The cells of a width x height grid reachable from its edge through open cells (by index
// y * width + x, 4-connected).
template <class Open>
std::vector<uint8_t> reachableFromEdge(int width, int height, Open open) {
    std::vector<uint8_t> reached(static_cast<size_t>(width) * height, 0);
    std::deque<std::pair<int, int>> queue;
    auto visit = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * width + x;
        if (!reached[i] && open(i)) reached[i] = 1, queue.emplace_back(x, y);
    };
    for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
    for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        if (x > 0) visit(x - 1, y);
        if (y > 0) visit(x, y - 1);
        if (x + 1 < width) visit(x + 1, y);
        if (y + 1 < height) visit(x, y + 1);
    }
    return reached;
}

// Everything the outside cannot reach is part of the piece: the glyph's inner lines leave
// enclosed areas that belong to the body.
Mask fillHoles(const Mask& m) {
    const std::vector<uint8_t> outside = reachableFromEdge(m.width, m.height, [&](size_t i) { return !m.bits[i]; });
    Mask filled(m.width, m.height);
    for (size_t i = 0; i < filled.bits.size(); ++i) filled.bits[i] = !outside[i];
    return filled;
}

// Chamfer distance (3 per step, 4 per diagonal) from every pixel to the nearest pixel outside
// the mask; beyond the picture counts as outside.
std::vector<int> distanceToOutside(const Mask& m) {
    constexpr int Far = 1 << 20;
    const int w = m.width, h = m.height;
    std::vector<int> dist(m.bits.size());
    for (size_t i = 0; i < dist.size(); ++i) dist[i] = m.bits[i] ? Far : 0;
    auto relax = [&](int x, int y, int nx, int ny, int cost) {
        int& d = dist[static_cast<size_t>(y) * w + x];
        const int from = nx >= 0 && ny >= 0 && nx < w && ny < h ? dist[static_cast<size_t>(ny) * w + nx] : 0;
        d = std::min(d, from + cost);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            relax(x, y, x - 1, y, 3), relax(x, y, x, y - 1, 3), relax(x, y, x - 1, y - 1, 4),
                relax(x, y, x + 1, y - 1, 4);
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            relax(x, y, x + 1, y, 3), relax(x, y, x, y + 1, 3), relax(x, y, x + 1, y + 1, 4),
                relax(x, y, x - 1, y + 1, 4);
    return dist;
}

// Keeps only the rim of broad inked areas: the outline glyphs draw some parts solid (the
// bishop's head), which would otherwise turn dark on a white piece.
Mask strokes(const Mask& ink, int maxWidth) {
    const std::vector<int> dist = distanceToOutside(ink);
    Mask out(ink.width, ink.height);
    for (size_t i = 0; i < dist.size(); ++i) out.bits[i] = ink.bits[i] && dist[i] <= 3 * maxWidth;
    return out;
}

InkBox maskBox(const Coverage& cov) {
    InkBox b = inkBox(cov);
    b.x0 += cov.left, b.x1 += cov.left, b.y0 += cov.top, b.y1 += cov.top;
    return b;
}

struct Palette {
    Rgb fillTop, fillBottom;
    Rgb rim;        // the outline
    Rgb innerLine;  // the lines inside the outline
    Rgb edge;
    bool hasEdge;  // a dark hairline along the outside of a black piece's light rim
};

Palette paletteFor(Side side) {
    if (side == Side::White) return {{252, 249, 240}, {222, 214, 196}, {28, 24, 20}, {28, 24, 20}, {28, 24, 20}, false};
    // Grey inner lines keep a black piece dark as a whole; the light rim sets it off the squares.
    return {{62, 58, 54}, {14, 13, 12}, {218, 212, 200}, {150, 145, 138}, {40, 36, 32}, true};
}

}  // namespace

PieceRenderer::PieceRenderer(Fonts& fonts) : face_(fonts.face("DejaVu Sans")) {
    for (PieceType t : AllPieceTypes) {
        const InkBox b = maskBox(renderGlyph(face_, outlineGlyph(t), ReferenceSize));
        if (t == PieceType::King) refKingHeight_ = b.height();
        refMaxWidth_ = std::max(refMaxWidth_, b.width());
    }
}

PieceArt PieceRenderer::render(PieceType type, Side side, const PieceLayout& layout) {
    // One font size for every piece, so that pawn and king keep their relative sizes.
    const double scale = std::min(static_cast<double>(layout.kingHeight) / refKingHeight_,
                                  static_cast<double>(layout.maxWidth) / refMaxWidth_);
    const int pixelSize = static_cast<int>(std::lround(ReferenceSize * scale * heightFactor(type) * Supersample));

    const Coverage outline = renderGlyph(face_, outlineGlyph(type), pixelSize);
    const InkBox box = maskBox(outline);

    const int w = layout.boxWidth * Supersample, h = layout.boxHeight * Supersample;
    const int dx = w / 2 - (box.x0 + box.x1 + 1) / 2;
    const int dy = (layout.boxHeight - layout.bottomMargin) * Supersample - 1 - box.y1;

    Mask lines(w, h), body(w, h);
    stamp(lines, outline, dx, dy);
    stamp(body, outline, dx, dy);
    // The font's own line width keeps the bodies, and so the pieces' colours, dominant.
    const double f = static_cast<double>(layout.kingHeight) / BoardKingHeight;
    lines = strokes(lines, std::max(6, static_cast<int>(std::lround(LineWidth * f))));
    body = fillHoles(body);
    const Palette pal = paletteFor(side);
    const int edgeWidth = pal.hasEdge ? std::max(2, static_cast<int>(std::lround(EdgeWidth * f))) : 0;
    // How deep each pixel lies inside the piece, in thirds of a supersampled pixel.
    const std::vector<int> depth = distanceToOutside(body);
    // The hairline takes the outermost part of the rim, so both colours keep one size; line
    // pixels near the outside form the rim.
    const int rimDepth = 3 * std::max(4, static_cast<int>(std::lround(RimWidth * f)));
    auto depthAt = [&](int x, int y) { return depth[static_cast<size_t>(y) * w + x]; };

    const int top = box.y0 + dy, bottom = box.y1 + dy;
    PieceArt art;
    art.width = layout.boxWidth;
    art.height = layout.boxHeight;
    art.colour.resize(static_cast<size_t>(art.width) * art.height);
    art.alpha.resize(art.colour.size());
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < Supersample; ++sy)
                for (int sx = 0; sx < Supersample; ++sx) {
                    const int hx = x * Supersample + sx, hy = y * Supersample + sy;
                    if (!body.at(hx, hy)) continue;
                    Rgb c;
                    if (depthAt(hx, hy) <= 3 * edgeWidth) {
                        c = pal.edge;
                    } else if (lines.at(hx, hy)) {
                        c = depthAt(hx, hy) <= rimDepth ? pal.rim : pal.innerLine;
                    } else {
                        // Light from above: the fill darkens towards the base.
                        const double t =
                            std::clamp(static_cast<double>(hy - top) / std::max(1, bottom - top), 0.0, 1.0);
                        c = mix(pal.fillBottom, pal.fillTop, t);
                    }
                    r += c.r, g += c.g, b += c.b;
                    ++covered;
                }
            const size_t i = static_cast<size_t>(y) * art.width + x;
            art.alpha[i] = static_cast<double>(covered) / (Supersample * Supersample);
            if (covered)
                art.colour[i] = {static_cast<uint8_t>(std::lround(r / covered)),
                                 static_cast<uint8_t>(std::lround(g / covered)),
                                 static_cast<uint8_t>(std::lround(b / covered))};
        }
    return art;
}

Image keyedPiece(const PieceArt& art, Rgb matte) {
    Image img(art.width, art.height, ColourKey);
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            const double a = art.alphaAt(x, y);
            // Faint edge pixels stay transparent rather than turning into a halo.
            if (a < 0.3) continue;
            img.at(x, y) = keepOffKey(mix(art.colourAt(x, y), matte, a));
        }
    // A transparent pixel the piece closes in (a narrow notch between the queen's points) would
    // look like a hole; it gets the edge colour instead.
    const std::vector<uint8_t> outside =
        reachableFromEdge(img.width, img.height, [&](size_t i) { return img.pixels[i] == ColourKey; });
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y) == ColourKey && !outside[static_cast<size_t>(y) * img.width + x])
                img.at(x, y) = keepOffKey(mix(art.colourAt(x, y), matte, art.alphaAt(x, y)));
    return img;
}

void drawPiece(Image& img, const PieceArt& art, int x, int y) {
    for (int py = 0; py < art.height; ++py)
        for (int px = 0; px < art.width; ++px) img.blend(x + px, y + py, art.colourAt(px, py), art.alphaAt(px, py));
}

}  // namespace pictures
