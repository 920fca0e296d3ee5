// The headless text log as the presentation and game tests read it: the texts drawn at one
// place or in one value field, the check that a lasting text went into both buffers, and the
// header line.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane::testing {

inline std::vector<headless::TextRecord> textsAt(int x, int y) {
    std::vector<headless::TextRecord> found;
    for (const headless::TextRecord& r : headless::textLog())
        if (r.x == x && r.y == y) found.push_back(r);
    return found;
}

// The text drawn last at (x, y), checked to stand in both buffers in the same style.
inline headless::TextRecord drawnTwice(int x, int y) {
    const std::vector<headless::TextRecord> found = textsAt(x, y);
    if (found.size() < 2) {
        ADD_FAILURE() << "fewer than two texts at (" << x << ", " << y << ")";
        return {};
    }
    const headless::TextRecord& a = found[found.size() - 2];
    const headless::TextRecord& b = found.back();
    EXPECT_NE(a.buffer, b.buffer) << "both passes went into one buffer at (" << x << ", " << y << ")";
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.front, b.front);
    EXPECT_EQ(a.face, b.face);
    return b;
}

// The same for a value field, read by its name.
inline std::vector<headless::TextRecord> textsAt(const TextField& field) { return textsAt(field.x, field.y); }
inline headless::TextRecord drawnTwice(const TextField& field) { return drawnTwice(field.x, field.y); }
inline const headless::TextRecord* lastTextAt(const TextField& field) { return headless::lastTextAt(field.x, field.y); }
inline bool drawnIn(const headless::TextRecord& r, const TextField& field) { return r.x == field.x && r.y == field.y; }

// The header line at the top, drawn into both buffers: over the first screen's picture
// (transparent), or on grey where it covers what stood there (opaque).
inline void expectHeaderLine(int mode) {
    const headless::TextRecord header = drawnTwice(40, 8);
    EXPECT_EQ(header.text,
              "Beenden mit ESC          Zum Men\xFC: Rechte Maustaste               "
              "KORVANE - ein Schachprogramm von Brandolm");
    EXPECT_EQ(header.face, "Arial");
    EXPECT_EQ(header.size, 9);
    EXPECT_EQ(header.front, BlackColour);
    EXPECT_EQ(header.mode, mode);
    if (mode == DrawOpaque) {
        EXPECT_EQ(header.back, GreyColour);
    }
}

}  // namespace korvane::testing
