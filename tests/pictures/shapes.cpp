/*
 * Turns the pixels picked by a caller's colour test into shapes that can be measured and compared.
 * A mask cut from a picture can have its enclosed areas filled by flooding the background from the
 * border, and two masks are scored against each other at the first one's size. Rectangles include
 * both corners and must lie inside the picture, since pixel reads are not bounds-checked.
 */
#include "shapes.h"

#include <algorithm>
#include <utility>

namespace picture_test {

int Mask::count() const { return static_cast<int>(std::count(bits.begin(), bits.end(), 1)); }

Mask cutOut(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& inShape) {
    // The box starts inside out so that the first match sets all four sides: for columns 10 to 20
    // it starts at 21 and 9. If nothing matches it stays that way and the mask returned is 0 x 0.
    int bx0 = x1 + 1, by0 = y1 + 1, bx1 = x0 - 1, by1 = y0 - 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (inShape(p.at(x, y)))
                bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
    Mask m;
    if (bx1 < bx0) return m;
    m.width = bx1 - bx0 + 1;
    m.height = by1 - by0 + 1;
    m.bits.resize(static_cast<size_t>(m.width) * m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            m.bits[static_cast<size_t>(y) * m.width + x] = inShape(p.at(bx0 + x, by0 + y));
    return m;
}

std::vector<uint8_t> reachableFromEdge(int width, int height, const std::function<bool(size_t)>& open) {
    std::vector<uint8_t> reached(static_cast<size_t>(width) * height, 0);
    std::vector<std::pair<int, int>> stack;
    auto visit = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * width + x;
        // Marking a cell as it is pushed keeps it from entering the stack twice.
        if (!reached[i] && open(i)) reached[i] = 1, stack.emplace_back(x, y);
    };
    for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
    for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (x > 0) visit(x - 1, y);
        if (y > 0) visit(x, y - 1);
        if (x + 1 < width) visit(x + 1, y);
        if (y + 1 < height) visit(x, y + 1);
    }
    return reached;
}

Mask filled(const Mask& m) {
    // The flood moves in four directions only, so an outline joined just at its corners still
    // holds: pixels at (1,0), (0,1), (2,1) and (1,2) enclose (1,1).
    const std::vector<uint8_t> outside = reachableFromEdge(m.width, m.height, [&](size_t i) { return !m.bits[i]; });
    Mask out = m;
    for (size_t i = 0; i < out.bits.size(); ++i) out.bits[i] = !outside[i];
    return out;
}

double overlap(const Mask& a, const Mask& b) {
    if (a.width == 0 || b.width == 0) return 0;
    int both = 0, either = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool inA = a.at(x, y);
            // Integer scaling stays inside b: with widths 4 and 2, columns 0 to 3 of a read
            // columns 0, 0, 1 and 1 of b.
            const bool inB = b.at(x * b.width / a.width, y * b.height / a.height);
            both += inA && inB;
            either += inA || inB;
        }
    return either ? static_cast<double>(both) / either : 0;
}

std::vector<Extent> components(const Picture& p, int x0, int y0, int x1, int y1,
                               const std::function<bool(Rgb)>& inShape) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<Extent> out;
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            if (seen[static_cast<size_t>(sy) * w + sx] || !inShape(p.at(x0 + sx, y0 + sy))) continue;
            // The flood works in rectangle coordinates, the extent in picture coordinates. Groups
            // come out in the order their first pixel is met, row by row.
            Extent e{x0 + sx, y0 + sy, x0 + sx, y0 + sy};
            std::vector<std::pair<int, int>> stack{{sx, sy}};
            seen[static_cast<size_t>(sy) * w + sx] = 1;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                e.x0 = std::min(e.x0, x0 + x), e.x1 = std::max(e.x1, x0 + x), e.y0 = std::min(e.y0, y0 + y),
                e.y1 = std::max(e.y1, y0 + y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx]) continue;
                        if (!inShape(p.at(x0 + nx, y0 + ny))) continue;
                        seen[static_cast<size_t>(ny) * w + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            out.push_back(e);
        }
    return out;
}

}  // namespace picture_test
