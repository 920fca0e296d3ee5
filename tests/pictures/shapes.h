// Silhouettes cut out of pictures, to tell which piece a small drawing shows.
#pragma once

#include <functional>
#include <vector>

#include "picture_reader.h"

namespace picture_test {

struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;
    bool at(int x, int y) const { return bits[static_cast<size_t>(y) * width + x] != 0; }
    int count() const;
};

// The pixels of the rectangle [x0, x1] x [y0, y1] that pass the test, cropped to their extent.
Mask cutOut(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& inShape);

// The cells of a width x height grid that can be reached from its edge through cells that are
// open (by index y * width + x, 4-connected), marked 1.
std::vector<uint8_t> reachableFromEdge(int width, int height, const std::function<bool(size_t)>& open);

// The mask with every area it encloses added: a drawing's outline gives its silhouette.
Mask filled(const Mask& m);

// Overlap (intersection over union) of a with b stretched to a's size: 1 for equal shapes.
double overlap(const Mask& a, const Mask& b);

// Groups of 8-connected pixels that pass the test inside the rectangle; each group is given
// by its extent.
struct Extent {
    int x0, y0, x1, y1;
};
std::vector<Extent> components(const Picture& p, int x0, int y0, int x1, int y1,
                               const std::function<bool(Rgb)>& inShape);

}  // namespace picture_test
