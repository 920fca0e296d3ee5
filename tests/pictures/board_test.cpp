// Board, pieces, pointers and promotion pictures, checked as the program uses them: drawn
// colour-keyed (pure black is transparent) on a 16-bit screen at fixed places.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "picture_reader.h"
#include "screen.h"
#include "shapes.h"

namespace picture_test {
namespace {

const char* const PieceNames[] = {"King", "Queen", "Rook", "Bishop", "Knight", "Pawn"};

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Key pixels reachable from the picture's edge; any other key pixel is a hole in a piece.
std::vector<uint8_t> outside(const Picture& p) {
    return reachableFromEdge(p.width, p.height, [&](size_t i) { return isKey(p.pixels[i]); });
}

TEST(Pieces, StandOnTheColourKeyWithoutHolesOrInvisiblePixels) {
    for (const char* name : PieceNames)
        for (const char* side : {"W", "S"}) {
            const std::string file = std::string(name) + side + ".bmp";
            SCOPED_TRACE(file);
            const Picture p = readBmp(runFile(file));
            for (int x = 0; x < p.width; ++x) EXPECT_TRUE(isKey(p.at(x, 0)) && isKey(p.at(x, p.height - 1)));
            for (int y = 0; y < p.height; ++y) EXPECT_TRUE(isKey(p.at(0, y)) && isKey(p.at(p.width - 1, y)));
            const auto out = outside(p);
            int piecePixels = 0;
            for (size_t i = 0; i < p.pixels.size(); ++i) {
                if (out[i]) continue;
                ++piecePixels;
                // Black inside the outline would show the square through the piece; so would any
                // colour the 16-bit screen turns into black.
                ASSERT_FALSE(blackOn16Bit(p.pixels[i])) << "at " << i % p.width << "," << i / p.width;
            }
            EXPECT_GT(piecePixels, 600) << "a piece fills a good part of its square";
        }
}

TEST(Pieces, WhiteAreLightBlackAreDarkAndBothShareOneOutline) {
    for (const char* name : PieceNames) {
        SCOPED_TRACE(name);
        const Picture white = readBmp(runFile(std::string(name) + "W.bmp"));
        const Picture black = readBmp(runFile(std::string(name) + "S.bmp"));
        int n = 0, light = 0, dark = 0, differ = 0;
        long whiteSum = 0, blackSum = 0;
        for (size_t i = 0; i < white.pixels.size(); ++i) {
            differ += isKey(white.pixels[i]) != isKey(black.pixels[i]);
            if (isKey(white.pixels[i]) || isKey(black.pixels[i])) continue;
            whiteSum += luminance(white.pixels[i]);
            blackSum += luminance(black.pixels[i]);
            light += luminance(white.pixels[i]) > 190;
            dark += luminance(black.pixels[i]) < 70;
            ++n;
        }
        ASSERT_GT(n, 0);
        // Seen from a distance the white piece is the lighter one; and a good part of each is its
        // body, light or dark, the rest outline and inner lines.
        EXPECT_GE(whiteSum / n, blackSum / n + 15);
        EXPECT_GT(light * 10, n * 3);
        EXPECT_GT(dark * 10, n * 3);
        EXPECT_EQ(differ, 0) << "the two colours of a piece have the same size and shape";
    }
}

TEST(Pieces, KingIsTheTallestAndPawnTheSmallest) {
    auto height = [](const char* name) {
        const Picture p = readBmp(runFile(std::string(name) + "W.bmp"));
        return cutOut(p, 0, 0, p.width - 1, p.height - 1, [](Rgb c) { return !isKey(c); }).height;
    };
    const int king = height("King");
    for (const char* name : {"Queen", "Rook", "Bishop", "Knight", "Pawn"}) EXPECT_LE(height(name), king) << name;
    for (const char* name : {"King", "Queen", "Rook", "Bishop", "Knight"})
        EXPECT_GT(height(name), height("Pawn")) << name;
    EXPECT_GE(king, 45);
}

class BoardPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { board_ = new Picture(readJpeg(runFile("Board.jpg"))); }
    static void TearDownTestSuite() { delete board_, board_ = nullptr; }
    // A screen position as a pixel of the picture drawn at (10, 109).
    static Rgb screen(int x, int y) { return board_->at(x - 10, y - 109); }
    static Picture* board_;
};
Picture* BoardPicture::board_ = nullptr;

TEST_F(BoardPicture, SquaresFillExactlyThePiecePositions) {
    // The square colours from the middle of a8 and b8; a8 is light, and so is h1 in the top-left
    // corner of the view from Black's side.
    const Rgb light = screen(75, 174), dark = screen(139, 174);
    ASSERT_GT(luminance(light), luminance(dark) + 40);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
            const bool isLight = (row + col) % 2 == 0;
            const int x0 = ColumnX[col], x1 = x0 + 63, y0 = RowY[row], y1 = RowY[row + 1] - 1;
            // The corners decide: a square one pixel off would put a corner on its neighbour.
            for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {(x0 + x1) / 2, (y0 + y1) / 2}}) {
                const Rgb c = screen(x, y);
                EXPECT_EQ(distance(c, light) < distance(c, dark), isLight) << "at " << x << "," << y;
                EXPECT_LT(std::min(distance(c, light), distance(c, dark)), 70) << "at " << x << "," << y;
            }
        }
    // Just outside the 8 x 8 area the frame begins.
    for (int i = 0; i < 8; ++i) {
        for (auto [x, y] : {std::pair{ColumnX[0] - 1, RowY[i] + 30},
                            {ColumnX[7] + 64, RowY[i] + 30},
                            {ColumnX[i] + 32, RowY[0] - 1},
                            {ColumnX[i] + 32, RowY[8]}}) {
            const Rgb c = screen(x, y);
            EXPECT_GT(std::min(distance(c, light), distance(c, dark)), 60) << "at " << x << "," << y;
        }
    }
}

TEST_F(BoardPicture, IsOpaqueOnTheColourKeyedScreen) {
    for (size_t i = 0; i < board_->pixels.size(); ++i)
        ASSERT_FALSE(blackOn16Bit(board_->pixels[i])) << "at " << i % board_->width << "," << i / board_->width;
}

TEST_F(BoardPicture, CoordinatesInNearBlackStayReadable) {
    // The program writes the letters at (65 + 64 i, 633) and the digits at (19, 585 - 61 i) in
    // near black, 16 points high (their strokes reach about 23 rows down): there the frame
    // must be light.
    for (int i = 0; i < 8; ++i)
        for (int dy = 3; dy <= 23; ++dy)
            for (int dx = 0; dx <= 11; ++dx) {
                EXPECT_GT(luminance(screen(65 + 64 * i + dx, 633 + dy)), 110) << "letter " << i;
                EXPECT_GT(luminance(screen(19 + dx, 585 - 61 * i + dy)), 110) << "digit " << i;
            }
}

TEST(Pointers, BoardArrowHasItsTipOnTheHotSpot) {
    const Picture p = readBmp(runFile("Cursor.bmp"));
    EXPECT_FALSE(isKey(p.at(30, 33)));
    int arrow = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.at(x, y);
            if (isKey(c)) continue;
            ++arrow;
            EXPECT_FALSE(blackOn16Bit(c));
            // An arrow pointing up and left from the hot spot.
            EXPECT_GE(x, 30);
            EXPECT_GE(y, 33);
            EXPECT_LE(x - 30, y - 33 + 1) << "right of the arrow's upper edge at " << x << "," << y;
        }
    EXPECT_GT(arrow, 60);
}

TEST(Pointers, MenuArrowHasItsTipInTheTopLeftCorner) {
    // The menu and the set-up editor test the pointer picture's top-left corner.
    const Picture p = readBmp(runFile("CursorM.bmp"));
    EXPECT_FALSE(isKey(p.at(0, 0)));
    int arrow = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (!isKey(p.at(x, y))) {
                ++arrow;
                EXPECT_FALSE(blackOn16Bit(p.at(x, y)));
                EXPECT_LE(x, y + 1) << "right of the arrow's upper edge at " << x << "," << y;
            }
    EXPECT_GT(arrow, 50);
}

// The piece a small drawing shows: the candidate whose silhouette matches best.
std::string bestMatch(const Mask& shape, const std::vector<std::string>& candidates) {
    std::string best;
    double bestScore = -1;
    for (const std::string& name : candidates) {
        const Picture big = readBmp(runFile(name + "W.bmp"));
        const Mask silhouette = cutOut(big, 0, 0, big.width - 1, big.height - 1, [](Rgb c) { return !isKey(c); });
        const double score = overlap(shape, silhouette);
        if (score > bestScore) bestScore = score, best = name;
    }
    return best;
}

TEST(Promotion, QuartersShowQueenRookBishopKnightWhereTheClickChoosesThem) {
    // The program's split, relative to the picture: left when the hot spot is at most 29
    // columns in; upper when at most 32 rows down (33 for a bottom-row square).
    struct Quarter {
        const char* piece;
        int x0, y0, x1, y1;
    };
    const Quarter quarters[] = {
        {"Queen", 0, 0, 29, 32}, {"Rook", 30, 0, 63, 32}, {"Bishop", 0, 34, 29, 60}, {"Knight", 30, 34, 63, 60}};
    const Picture white = readBmp(runFile("Umwandlungw.bmp")), black = readBmp(runFile("Umwandlungs.bmp"));
    for (const Picture* p : {&white, &black}) {
        SCOPED_TRACE(p == &white ? "white" : "black");
        for (Rgb c : p->pixels) ASSERT_FALSE(blackOn16Bit(c)) << "the picture covers the whole square";
        const Rgb panel = p->at(15, 2);  // behind the queen's crown
        for (const Quarter& q : quarters) {
            SCOPED_TRACE(q.piece);
            // A piece is what differs clearly from the panel.
            auto inPiece = [&](Rgb c) { return distance(c, panel) > 90; };
            const Mask shape = filled(cutOut(*p, q.x0 + 1, q.y0 + 1, q.x1 - 1, q.y1 - 1, inPiece));
            ASSERT_GT(shape.count(), 60);
            EXPECT_EQ(bestMatch(shape, {"Queen", "Rook", "Bishop", "Knight"}), q.piece);
        }
    }
    // The white pieces are the lighter ones.
    for (const Quarter& q : quarters) {
        long whiteSum = 0, blackSum = 0;
        for (int y = q.y0 + 1; y < q.y1; ++y)
            for (int x = q.x0 + 1; x < q.x1; ++x)
                whiteSum += luminance(white.at(x, y)), blackSum += luminance(black.at(x, y));
        EXPECT_GT(whiteSum, blackSum) << q.piece;
    }
}

}  // namespace
}  // namespace picture_test
