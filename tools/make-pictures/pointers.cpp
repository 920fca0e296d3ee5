// The two mouse pointers and the promotion choice.
#include <array>
#include <utility>

#include "layout.h"
#include "pictures.h"
#include "text.h"

namespace pictures {

namespace {

struct Point {
    double x, y;
};

bool insidePolygon(const std::vector<Point>& poly, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// A classic arrow with its tip on pixel (tipX, tipY): white with a dark one-pixel outline,
// hard-edged so it looks the same over any background.
Image arrow(int width, int height, int tipX, int tipY, double scale) {
    const std::vector<Point> shape{{0, 0}, {0, 16.5}, {4, 12.7}, {6.9, 19.4}, {9.4, 18.3}, {6.6, 11.7}, {11.8, 11.7}};
    std::vector<Point> poly;
    for (Point p : shape) poly.push_back({tipX + p.x * scale, tipY + p.y * scale});

    std::vector<uint8_t> in(static_cast<size_t>(width) * height, 0);
    auto cell = [&](int x, int y) -> uint8_t& { return in[static_cast<size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += insidePolygon(poly, x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            cell(x, y) = hits >= 7;
        }
    cell(tipX, tipY) = 1;  // the hot spot itself is always part of the arrow

    const Rgb fill{250, 250, 250}, outline{16, 16, 16};
    Image img(width, height, ColourKey);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!cell(x, y)) continue;
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 || !cell(x - 1, y) ||
                              !cell(x + 1, y) || !cell(x, y - 1) || !cell(x, y + 1);
            img.at(x, y) = edge ? outline : fill;
        }
    return img;
}

}  // namespace

Image drawBoardPointer() {
    using namespace layout;
    return arrow(CursorWidth, CursorHeight, CursorHotX, CursorHotY, 1.1);
}

Image drawMenuPointer() {
    using namespace layout;
    return arrow(MenuCursorWidth, MenuCursorHeight, 0, 0, 1.0);
}

Image drawPiece(PieceRenderer& pieces, PieceType type, Side side) {
    return keyedPiece(pieces.render(type, side, PieceLayout{}), PieceMatte);
}

// Four small pieces on a panel the size of a square: queen and rook above, bishop and knight
// below, split where the program divides the pointer's positions.
Image drawPromotion(PieceRenderer& pieces, Side side) {
    using namespace layout;
    const Rgb panel{178, 192, 212}, panelLight{206, 216, 230}, line{40, 52, 96};
    Image img(PieceWidth, PieceHeight, panel);
    const int splitX = PromotionLeftLast, splitY = PromotionUpperLast;

    struct Quarter {
        PieceType type;
        Box box;
    };
    const std::array<Quarter, 4> quarters{{
        {PieceType::Queen, {1, 1, splitX - 1, splitY - 1}},
        {PieceType::Rook, {splitX + 2, 1, PieceWidth - 2, splitY - 1}},
        {PieceType::Bishop, {1, splitY + 2, splitX - 1, PieceHeight - 2}},
        {PieceType::Knight, {splitX + 2, splitY + 2, PieceWidth - 2, PieceHeight - 2}},
    }};
    for (const Quarter& q : quarters) {
        // A lighter top row and left column give each quarter the look of a button.
        img.fill(q.box.x0, q.box.y0, q.box.x1, q.box.y0, panelLight);
        img.fill(q.box.x0, q.box.y0, q.box.x0, q.box.y1, panelLight);
        PieceLayout l;
        l.boxWidth = q.box.width();
        l.boxHeight = q.box.height();
        l.kingHeight = 24;
        l.maxWidth = 24;
        l.bottomMargin = (l.boxHeight - 24) / 2;
        pictures::drawPiece(img, pieces.render(q.type, side, l), q.box.x0, q.box.y0);
    }
    img.frame(0, 0, PieceWidth - 1, PieceHeight - 1, line);
    img.fill(splitX, 0, splitX + 1, PieceHeight - 1, line);
    img.fill(0, splitY, PieceWidth - 1, splitY + 1, line);
    return img;
}

}  // namespace pictures
