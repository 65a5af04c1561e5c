// DrawnArea: the blocks of a frame that its draws reach, as the clear of a frame walks them.
#include "render/DrawnArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::detail::DrawnArea;

struct Box {
    float x0, y0, x1, y1;
};

// The pieces of row y, left to right: "x0-x1" each, with a "*" where draws reach.
std::string piecesOf(const DrawnArea& area, int y) {
    std::ostringstream out;
    const char* gap = "";
    area.forEachPiece(y, [&](int x0, int x1, bool reached) {
        out << gap << x0 << '-' << x1 << (reached ? "*" : "");
        gap = " ";
    });
    return out.str();
}

// A frame of 200 x 20 pixels: blocks [0, 64), [64, 128), [128, 192), [192, 200) and bands of
// rows [0, 8), [8, 16), [16, 20).
TEST(DrawnAreaTest, MarksTheBlocksOfEachBandThatADrawReaches) {
    const float nan = std::nanf("");
    const struct {
        const char* name;
        std::vector<Box> draws;
        int row;
        const char* pieces;
    } cases[] = {
        {"nothing drawn", {}, 0, "0-200"},
        {"inside one block", {{70, 3, 80, 5}}, 0, "0-64 64-128* 128-200"},
        {"the same draw, a band below", {{70, 3, 80, 5}}, 8, "0-200"},
        {"up to a block's and a band's end", {{64, 8, 128, 16}}, 15, "0-64 64-128* 128-200"},
        {"not into the next band", {{64, 8, 128, 16}}, 16, "0-200"},
        {"across two blocks", {{60, 0, 70, 1}}, 7, "0-128* 128-200"},
        {"past the frame's left and top", {{-50, -5, 10, 2}}, 0, "0-64* 64-200"},
        {"past its right and bottom, the last block short", {{190, 18, 500, 100}}, 19, "0-128 128-200*"},
        {"two draws apart", {{0, 0, 1, 1}, {150, 0, 151, 1}}, 0, "0-64* 64-128 128-192* 192-200"},
        {"beside the frame", {{300, 0, 400, 20}, {0, -30, 200, -1}}, 0, "0-200"},
        {"a bound that is not a number", {{nan, 0, 10, 10}, {0, 0, 10, nan}}, 0, "0-200"},
    };
    for (const auto& c : cases) {
        DrawnArea area;
        area.reset(200, 20);
        for (const Box& b : c.draws)
            area.add(b.x0, b.y0, b.x1, b.y1);
        EXPECT_EQ(piecesOf(area, c.row), c.pieces) << c.name;
    }
}

TEST(DrawnAreaTest, RowsAreAlikeWithinABandAndAcrossBandsOfTheSameBlocks) {
    DrawnArea area;
    area.reset(200, 20);
    area.add(70, 3, 80, 12); // bands 0 and 1
    EXPECT_TRUE(area.sameAsAbove(5));
    EXPECT_TRUE(area.sameAsAbove(8));
    EXPECT_FALSE(area.sameAsAbove(16));
    // A new frame forgets the draws of the last.
    area.reset(200, 20);
    EXPECT_EQ(piecesOf(area, 3), "0-200");
    EXPECT_TRUE(area.sameAsAbove(16));
}

} // namespace
