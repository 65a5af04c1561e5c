// Painting: the three rules per pixel, the stamps of a step, the texture throttle and the
// canvas cache, on pictures written for each test and on the asset pack's own pairs.
#include "kit/ToviDrawManager.h"
#include "tests/SimdTargets.h"

#include <engine/FileUtils.h>
#include <engine/Image.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

using engine::Image;
using engine::Vec2;
using Rgba = std::array<int, 4>;

namespace {

// Reads pixel (x, y) of the painted sprite's space: y up, y = height the top row.
Rgba pixel(const Image& image, int x, int y) {
    // Valid for x from 0 to width - 1 and y from 1 to height, with no check of its own. In a
    // picture 90 high, y = 90 reads row 0 and y = 1 reads row 89, while y = 0 would give row 90,
    // past the end of the buffer.
    const size_t o = (static_cast<size_t>(image.height - y) * image.width + x) * 4;
    return {image.pixels[o], image.pixels[o + 1], image.pixels[o + 2], image.pixels[o + 3]};
}

// Gives each test a folder of its own and makes it the default path, so the bare names returned by
// picture() and gradient() are what the painter is handed as canvas and source files. Most tests
// drive a ToviDrawManager either by whole steps on a sprite, which load pictures by name, or by
// calling its stamp and pixel methods directly on images the test owns.
class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        // FileUtils is one shared instance, so the path is remembered before it is replaced.
        // TearDown puts it back even when a test has switched the path once more in its body.
        previous_ = engine::FileUtils::instance().defaultPath();
        // The process id keeps parallel runs of the same test apart, and the test name keeps tests
        // within one process apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("tovi-painting-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        engine::FileUtils::instance().setDefaultPath(dir_);
    }
    void TearDown() override {
        // The path is restored before the folder is deleted, so the shared instance is not left
        // pointing at a folder that is gone.
        engine::FileUtils::instance().setDefaultPath(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Writes a one-colour picture into the test's folder and returns its name.
    std::string picture(const std::string& name, int w, int h, Rgba c) {
        Image image(w, h, c[0], c[1], c[2], c[3]);
        // An EXPECT rather than an ASSERT, because a fatal assertion returns without a value and
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(image.savePng(dir_ / name));
        return name;
    }
    // Writes a picture whose neighbouring pixels and channels differ into the test's folder.
    std::string gradient(const std::string& name, int w, int h, int seed) {
        Image image(w, h);
        // The second term adds 13 after every 480 bytes, which is one row of a 120-pixel-wide
        // picture. With seed 0, byte 480 is (480 * 7 + 13) % 256 = 45 while byte 0 is 0, so a row
        // painted one line too high or too low shows up. Different seeds change the factor, which
        // makes canvas and source differ.
        for (size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = static_cast<unsigned char>((i * (7 + seed) + i / 480 * 13) % 256);
        EXPECT_TRUE(image.savePng(dir_ / name));
        return name;
    }
    // A sprite whose node space is the world's: anchor at its lower-left corner, at (0, 0).
    static engine::RefPtr<engine::Sprite> spriteOver(int w, int h) {
        auto sprite = engine::Sprite::createWithImage(Image(w, h));
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        return sprite;
    }
    // One step at `to` after a stroke began at `from`.
    static void step(ToviDrawManager& painter, engine::Sprite* sprite, Vec2 from, Vec2 to,
                     const std::string& canvas, const std::string& source, DRAWTYPE type, int radius,
                     bool isAuto) {
        // The stroke's start is set anew on each call, so with isAuto the path filled is exactly
        // from `from` to `to` and does not continue an earlier step.
        painter.onDrawBegan(from);
        painter.onDrawImage(sprite, to, canvas, source, type, radius, isAuto);
    }

    std::filesystem::path dir_, previous_;
};

// ---- the rules, one pixel at a time

struct RuleCase {
    const char* what;
    DRAWTYPE type;
    Rgba canvas, source;
    // The test paints pixel x = 0 and puts the stamp's centre at x = -distance.
    int distance; // from the stamp's centre along x (the soft brush reads it)
    int repeats;
    Rgba expected;
};

// Calls the per-pixel methods on one-pixel images, without sprite, stamps or throttle, so a
// failure here points at the blend arithmetic alone.
TEST_F(Painting, EachRuleGivesItsTruncatedBlendOfCanvasAndSource) {
    const RuleCase cases[] = {
        {"copy takes the source", DRAW_COPY, {10, 20, 30, 40}, {200, 100, 0, 255}, 7, 1, {200, 100, 0, 255}},
        {"cover takes the source at the centre",
         DRAW_COVER,
         {10, 20, 30, 40},
         {200, 100, 0, 255},
         0,
         1,
         {200, 100, 0, 255}},
        {"cover keeps the canvas at the radius",
         DRAW_COVER,
         {10, 20, 30, 40},
         {200, 100, 0, 255},
         10,
         1,
         {10, 20, 30, 40}},
        // w = 6/10: (c * 4 + s * 6) / 10, truncated
        {"cover blends by the distance",
         DRAW_COVER,
         {10, 20, 30, 40},
         {200, 100, 0, 255},
         4,
         1,
         {124, 68, 12, 169}},
        {"clear moves 40 % of the way",
         DRAW_CLEAR,
         {0, 100, 255, 10},
         {255, 0, 0, 255},
         0,
         1,
         {102, 60, 153, 108}},
        {"clear twice moves 40 % of the rest",
         DRAW_CLEAR,
         {0, 100, 255, 10},
         {255, 0, 0, 255},
         0,
         2,
         {163, 36, 91, 166}},
        {"clear leaves a pixel equal to the source",
         DRAW_CLEAR,
         {7, 99, 254, 1},
         {7, 99, 254, 1},
         0,
         5,
         {7, 99, 254, 1}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Image canvas(1, 1, c.canvas[0], c.canvas[1], c.canvas[2], c.canvas[3]);
        Image source(1, 1, c.source[0], c.source[1], c.source[2], c.source[3]);
        ToviDrawManager painter;
        painter.setInitImage(&canvas);
        painter.setDrawImage(&source);
        painter.setRadius(10);
        // The rectangle is wide enough to hold pixel (0, 1) for each distance used. Only the
        // centre matters to the result: with radius 10 and distance 4 the source weighs 6 of 10,
        // so red becomes (10 * 4 + 200 * 6) / 10 = 124.
        const DrawRect stamp{-20, 20, -20, 20, -c.distance, 1, false};
        for (int i = 0; i < c.repeats; ++i) {
            if (c.type == DRAW_COPY)
                painter.drawCopyImage(0, 1);
            else if (c.type == DRAW_COVER)
                painter.drawCoverImage(stamp, 0, 1);
            else
                painter.drawClearImage(0, 1);
        }
        // The only pixel of a one-row picture is at y = 1, not y = 0.
        EXPECT_EQ(pixel(canvas, 0, 1), c.expected);
        // Holds for the cases whose colour stays the same too, at the radius and with equal
        // pixels. The flag means that a pixel inside the picture was handled, not that its bytes
        // differ.
        EXPECT_TRUE(painter.getIsChanged());
    }
}

// Truncation makes the two directions end differently. From 0 the values run 48, 76, 93 and on to
// 118, where (118 * 6 + 480) / 10 is 118 again, so the source's 120 is not reached. From 255 they
// fall 201, 168, 148 and on to exactly 120. The test therefore asks only that the source is not
// passed.
TEST_F(Painting, TheWipeNeverOvershootsTheSourceFromEitherSide) {
    for (const int start : {0, 255}) {
        Image canvas(1, 1, start, start, start, start);
        Image source(1, 1, 120, 120, 120, 120);
        ToviDrawManager painter;
        painter.setInitImage(&canvas);
        painter.setDrawImage(&source);
        int previous = start;
        for (int i = 0; i < 40; ++i) {
            painter.drawClearImage(0, 1);
            const int now = pixel(canvas, 0, 1)[0];
            // The expected value is worked out from the previous result rather than from the
            // start, since each wipe blends the already truncated byte.
            EXPECT_EQ(now, (previous * 6 + 120 * 4) / 10);
            EXPECT_TRUE(start < 120 ? now <= 120 : now >= 120) << "step " << i << ": " << now;
            previous = now;
        }
    }
}

TEST_F(Painting, PixelsOutsideThePictureAreSkippedAndTheTopRowIsYEqualToHeight) {
    Image canvas(4, 3, 0, 0, 0, 0);
    Image source(4, 3, 9, 9, 9, 9);
    ToviDrawManager painter;
    painter.setInitImage(&canvas);
    painter.setDrawImage(&source);
    // One point past each side and one past a corner. A missing check on x would not leave the
    // buffer but hit a neighbouring row: (4, 2) would land on the first pixel of the bottom row.
    // For y, 0 would be one row past the end and 4 one row before the start.
    const std::array<Vec2, 5> outside = {Vec2{-1, 2}, Vec2{4, 2}, Vec2{1, 0}, Vec2{1, 4}, Vec2{-1, 0}};
    for (Vec2 p : outside)
        painter.drawCopyImage(static_cast<int>(p.x), static_cast<int>(p.y));
    // Skipped pixels must leave the flag down as well, because the flag decides whether a step may
    // rebuild the texture.
    EXPECT_FALSE(painter.getIsChanged());
    EXPECT_EQ(canvas.pixels, Image(4, 3, 0, 0, 0, 0).pixels);
    painter.drawCopyImage(2, 3);
    EXPECT_TRUE(painter.getIsChanged());
    EXPECT_EQ(canvas.pixels[(0 * 4 + 2) * 4], 9) << "y = height is the first row of the buffer";
    painter.drawCopyImage(1, 1);
    EXPECT_EQ(canvas.pixels[(2 * 4 + 1) * 4], 9) << "y = 1 is the last row of the buffer";
}

// ---- stamps

TEST_F(Painting, TheRoundStampTouchesExactlyThePixelsInsideItsRadius) {
    // Black and white with the copy rule make each pixel either 0 or 255, so coverage can be read
    // from the red channel without any blending.
    const std::string canvas = picture("round_canvas.png", 120, 90, {0, 0, 0, 255});
    const std::string source = picture("round_source.png", 120, 90, {255, 255, 255, 255});
    auto sprite = spriteOver(120, 90);
    ToviDrawManager painter;
    const Vec2 at{50.7f, 40.3f}; // truncated to the centre (50, 40)
    // With isAuto false the step makes the round stamp alone; path strips would add pixels outside
    // the circle.
    step(painter, sprite, at, at, canvas, source, DRAW_COPY, 15, false);
    // Read from the painter's cached canvas, since a single step is too few to bring the sprite's
    // texture up to date.
    const Image& painted = *painter.getInitImageIcon(canvas);
    for (int x = 0; x < 120; ++x)
        for (int y = 1; y <= 90; ++y) {
            const int d2 = (x - 50) * (x - 50) + (y - 40) * (y - 40);
            // The comparison is strict: (65, 40) lies exactly 15 away, 225 is not less than 225,
            // and the pixel stays black.
            ASSERT_EQ(pixel(painted, x, y)[0] == 255, d2 < 15 * 15) << x << "," << y;
        }
}

TEST_F(Painting, AVerticalMoveIsFilledByOneStripPerStepInY) {
    ToviDrawManager painter;
    painter.setRadius(15);
    painter.setDrawType(DRAW_COVER);
    painter.setIsAuto(true);
    // Decoding only lists the stamps and paints nothing, so neither a sprite nor pictures are
    // needed here.
    painter.onDecodeDrawImage({30.5f, 20.0f}, {30.5f, 60.0f});
    const auto& stamps = painter.getDrawRects();
    // One round stamp at the end point, then a strip for each y from 20 to 60 with both ends
    // included, which is 41 and not 40.
    ASSERT_EQ(stamps.size(), 1u + 41u);
    EXPECT_TRUE(stamps[0].round);
    EXPECT_EQ(stamps[0].centerY, 60);
    for (int i = 0; i <= 40; ++i) {
        const DrawRect& strip = stamps[1 + i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(strip.round);
        EXPECT_EQ(strip.bottom, 20 + i);
        // The cover rule's strip is one pixel thick along the move. Thicker strips would overlap
        // and blend the same pixel several times.
        EXPECT_EQ(strip.top, 20 + i);
        EXPECT_EQ(strip.left, 15);  // (int)(30.5 - 15)
        EXPECT_EQ(strip.right, 45); // (int)(30.5 + 15)
        EXPECT_EQ(strip.centerX, 30);
    }
}

TEST_F(Painting, AMoveFillsItsPathAlongTheLongerAxisInTheDirectionOfTheMove) {
    // The stepping axis is the one with the larger distance, and a tie goes to y. Stepping along
    // the shorter axis would leave gaps between the centres.
    struct Case {
        Vec2 from, to;
        bool stepInY;
        Vec2 last; // centre of the last strip
    };
    const Case cases[] = {
        {{100, 50}, {40, 70}, false, {40, 70}}, // leftwards, flatter than 45°
        {{10, 80}, {20, 40}, true, {20, 40}},   // downwards, steeper
        {{10, 10}, {30, 30}, true, {30, 30}},   // a diagonal steps in y
    };
    for (const Case& c : cases) {
        ToviDrawManager painter;
        painter.setRadius(15);
        painter.setDrawType(DRAW_COPY);
        painter.setIsAuto(true);
        painter.onDecodeDrawImage(c.from, c.to);
        const auto& stamps = painter.getDrawRects();
        const int n = static_cast<int>(std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
        // One round stamp plus n + 1 strips, as both ends get one. The move from (100, 50) to (40,
        // 70) has n = 60 and so 62 stamps.
        ASSERT_EQ(stamps.size(), 2u + n);
        // The round stamp stands at index 0 although it marks the end of the move; the strips
        // follow it in the order of travel.
        const DrawRect& first = stamps[1];
        const DrawRect& last = stamps.back();
        EXPECT_EQ(first.centerX, static_cast<int>(c.from.x));
        EXPECT_EQ(first.centerY, static_cast<int>(c.from.y));
        EXPECT_EQ(last.centerX, static_cast<int>(c.last.x));
        EXPECT_EQ(last.centerY, static_cast<int>(c.last.y));
        // The copy rule's strips are 5 pixels to each side across the move, the radius along it.
        const int across = c.stepInY ? last.top - last.bottom : last.right - last.left;
        const int along = c.stepInY ? last.right - last.left : last.top - last.bottom;
        EXPECT_EQ(across, 10);
        EXPECT_EQ(along, 30);
    }
}

TEST_F(Painting, APointEqualToTheLastStampsOnceAndOneStripThroughIt) {
    ToviDrawManager painter;
    painter.setRadius(15);
    painter.setDrawType(DRAW_CLEAR);
    painter.setIsAuto(true);
    // A move of length zero must still give one strip, and its interpolation has no distance to
    // divide by.
    painter.onDecodeDrawImage({44.9f, 30.2f}, {44.9f, 30.2f});
    const auto& stamps = painter.getDrawRects();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_TRUE(stamps[0].round);
    EXPECT_FALSE(stamps[1].round);
    for (const DrawRect& s : stamps) {
        EXPECT_EQ(s.centerX, 44);
        EXPECT_EQ(s.centerY, 30);
    }
    // The radius is applied before truncation: 44.9 - 15 = 29.9 gives 29 and 44.9 + 15 = 59.9
    // gives 59. The wipe's strip is one pixel thick, so bottom and top are both 30.
    EXPECT_EQ((std::array{stamps[1].left, stamps[1].right, stamps[1].bottom, stamps[1].top}),
              (std::array{29, 59, 30, 30}));

    // Without path filling only the round stamp is made.
    painter.setIsAuto(false);
    painter.onDecodeDrawImage({0, 0}, {44.9f, 30.2f});
    // Decoding appends to the list and does not empty it: the two stamps from above are still
    // there and one round stamp is added, although this move is long.
    EXPECT_EQ(painter.getDrawRects().size(), 3u);
}

TEST_F(Painting, AMoveFarBeyondTheCanvasMakesOnlyTheStripsThatCanReachIt) {
    Image canvas(200, 100);
    struct Case {
        DRAWTYPE type;
        Vec2 from, to;
        bool stepInY;
        // Both ends are included. They differ by axis because pixels run from x = 0 to 199 but
        // from y = 1 to 100.
        int low, high; // the canvas's pixels along the stepping axis
    };
    // A 300-point finger move over a sprite drawn at scale 1e-4: three million points of its
    // node space, most of them far from the canvas.
    const Case cases[] = {
        {DRAW_COPY, {-1.5e6f, 50}, {1.5e6f, 50.5f}, false, 0, 199},
        {DRAW_COVER, {100.5f, 2e6f}, {100.5f, -1e6f}, true, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepInY);
        ToviDrawManager painter;
        // The canvas gives the decoder the bounds to clip against. Without clipping either move
        // would make about three million strips.
        painter.setInitImage(&canvas);
        painter.setRadius(15);
        painter.setIsAuto(true);
        painter.setDrawType(c.type);
        painter.onDecodeDrawImage(c.from, c.to);
        const auto& stamps = painter.getDrawRects();
        // The round stamp, one strip for each canvas pixel along the move, and on either side up
        // to 16 more whose radius of 15 can still reach in. That allows 233 stamps for the first
        // case and 133 for the second.
        ASSERT_LE(stamps.size(), 1u + static_cast<size_t>(c.high - c.low + 1) + 2 * 16);
        // The path across the canvas is still filled: each of its pixels along the move has its strip.
        std::vector<bool> reached(static_cast<size_t>(c.high + 1));
        for (const DrawRect& s : stamps) {
            if (s.round)
                continue;
            // Clamped to the canvas before indexing, since strips beside it have edges outside the
            // vector. A strip wholly outside ends with from greater than to and marks nothing.
            const int from = std::max(c.stepInY ? s.bottom : s.left, c.low);
            const int to = std::min(c.stepInY ? s.top : s.right, c.high);
            for (int v = from; v <= to; ++v)
                reached[static_cast<size_t>(v)] = true;
        }
        // Counting starts at `low`, because index 0 is no pixel when the move steps in y.
        EXPECT_EQ(std::count(reached.begin() + c.low, reached.end(), false), 0);
    }
}

TEST_F(Painting, AStampFarOutsideTheCanvasStaysOnItsSide) {
    Image canvas(200, 100);
    ToviDrawManager painter;
    painter.setInitImage(&canvas);
    painter.setRadius(15);
    painter.setDrawType(DRAW_COVER);
    painter.setIsAuto(true);
    // 3e9 is more than a 32-bit int can hold, so converting it without a limit first has no
    // defined result and could put the stamp on the opposite side.
    painter.onDecodeDrawImage({50, 50}, {3e9f, -3e9f});
    const auto& stamps = painter.getDrawRects();
    ASSERT_FALSE(stamps.empty());
    const DrawRect& far = stamps.front();
    EXPECT_TRUE(far.round);
    EXPECT_GT(far.left, 200) << "right of the canvas, not left of it";
    EXPECT_LT(far.top, 0) << "below the canvas, not above it";
    // Limiting the coordinates must not turn the rectangle inside out: loops over the stamp run
    // from left to right and from bottom to top.
    EXPECT_LE(far.left, far.right);
    EXPECT_LE(far.bottom, far.top);
    EXPECT_LE(stamps.size(), 1u + 100 + 2 * 16);
}

// ---- the texture throttle

TEST_F(Painting, TheTextureIsRebuiltOnTheThirdChangingStepAndNotBefore) {
    const std::string canvas = picture("lock_canvas.png", 200, 100, {0, 0, 0, 255});
    const std::string source = picture("lock_source.png", 200, 100, {255, 0, 0, 255});
    auto sprite = spriteOver(200, 100);
    engine::Texture* original = sprite->getTexture();
    ToviDrawManager painter;
    painter.onDrawBegan({20, 50});
    painter.onDrawImage(sprite, {40, 50}, canvas, source, DRAW_COVER, 15, true);
    painter.onDrawImage(sprite, {60, 50}, canvas, source, DRAW_COVER, 15, true);
    // The canvas in memory has already changed twice, but the sprite still shows its old texture
    // because rebuilding on each step would be costly.
    EXPECT_EQ(sprite->getTexture(), original);
    EXPECT_EQ(painter.getDrawLockNum(), 2);
    painter.onDrawImage(sprite, {80, 50}, canvas, source, DRAW_COVER, 15, true);
    ASSERT_NE(sprite->getTexture(), original);
    // The rebuild restarts the count, so the next one is again three steps away.
    EXPECT_EQ(painter.getDrawLockNum(), 0);
    EXPECT_EQ(sprite->getTexture()->image().pixels, painter.getInitImage()->pixels);
    // The last stamp is centred on (80, 50), where the soft brush gives the source its full
    // weight, so the colour is the source's exactly.
    EXPECT_EQ(pixel(sprite->getTexture()->image(), 80, 50), (Rgba{255, 0, 0, 255}));
}

// Later rebuilds bring the texture made at the first one up to date where the canvas changed;
// whatever path the strokes take (past the canvas's edges, a wipe, a second sprite on the
// same canvas), every rebuild shows the whole canvas as it is.
TEST_F(Painting, EveryRebuildShowsTheWholeCanvasAndLaterOnesReuseTheTexture) {
    const std::string canvas = picture("reuse_canvas.png", 120, 80, {0, 0, 0, 255});
    const std::string source = picture("reuse_source.png", 120, 80, {255, 128, 0, 255});
    auto sprite = spriteOver(120, 80), other = spriteOver(120, 80);
    ToviDrawManager painter;
    // Each call brings exactly three points, which starts and ends it at a count of zero. The
    // stroke's last point carries over from call to call, so a call's first step also fills the
    // path from where the previous call stopped.
    const auto paintTo = [&](engine::Sprite* onto, std::initializer_list<Vec2> points) {
        for (Vec2 p : points) {
            painter.onDrawImage(onto, p, canvas, source, DRAW_COVER, 15, true);
        }
        ASSERT_EQ(painter.getDrawLockNum(), 0) << "each call's third step rebuilds";
        // Comparing all bytes, not just the stamped area, is what catches a partial update that
        // missed an older change.
        EXPECT_EQ(onto->getTexture()->image().pixels, painter.getInitImage()->pixels);
    };
    painter.onDrawBegan({10, 10});
    paintTo(sprite, {{30, 20}, {50, 30}, {70, 40}});
    // Kept as a raw pointer on purpose: a RefPtr would be a second holder, and a texture held
    // elsewhere is replaced instead of reused.
    engine::Texture* first = sprite->getTexture();
    const unsigned generation = first->generation();
    paintTo(sprite, {{110, 79}, {130, 90}, {-5, 60}});
    EXPECT_EQ(sprite->getTexture(), first);
    EXPECT_NE(first->generation(), generation) << "renderers must upload the new paint";

    // Clearing changes the whole canvas, far beyond the area of the next three stamps, so the
    // following rebuild has to bring in everything.
    painter.onClearDrawImage(canvas);
    paintTo(sprite, {{20, 20}, {25, 25}, {30, 30}});
    paintTo(other, {{60, 60}, {65, 60}, {70, 60}});
    // While the other sprite was painted, the shared canvas changed around (60, 60) to (70, 60).
    // This sprite's texture has missed that and must catch up here, though these strokes are
    // elsewhere.
    paintTo(sprite, {{40, 10}, {45, 10}, {50, 10}});
    paintTo(sprite, {{0, 0}, {119, 1}, {60, 40}});
}

TEST_F(Painting, ATextureSomethingElseHoldsIsNeverChangedByPainting) {
    const std::string canvas = picture("held_canvas.png", 60, 60, {0, 0, 0, 255});
    const std::string source = picture("held_source.png", 60, 60, {0, 0, 255, 255});
    auto sprite = spriteOver(60, 60);
    ToviDrawManager painter;
    painter.onDrawBegan({10, 30});
    for (float x : {15.0f, 20.0f, 25.0f})
        painter.onDrawImage(sprite, {x, 30}, canvas, source, DRAW_COPY, 5, true);
    // The extra reference makes the texture shared. Updating it in place would change the picture
    // of whoever holds it, so the painter has to give the sprite another one.
    const engine::RefPtr<engine::Texture> held = sprite->getTexture();
    // A copy of the bytes, because a reference would follow the very change the test looks for.
    const std::vector<unsigned char> before = held->image().pixels;
    for (float x : {30.0f, 35.0f, 40.0f})
        painter.onDrawImage(sprite, {x, 30}, canvas, source, DRAW_COPY, 5, true);
    EXPECT_NE(sprite->getTexture(), held.get());
    EXPECT_EQ(held->image().pixels, before);
    EXPECT_EQ(sprite->getTexture()->image().pixels, painter.getInitImage()->pixels);
}

TEST_F(Painting, StepsThatPaintNothingStillCountAndTheNextChangingStepRebuilds) {
    const std::string canvas = picture("idle_canvas.png", 50, 50, {0, 0, 0, 255});
    const std::string source = picture("idle_source.png", 50, 50, {0, 255, 0, 255});
    auto sprite = spriteOver(50, 50);
    engine::Texture* original = sprite->getTexture();
    ToviDrawManager painter;
    painter.onDrawBegan({500, 500});
    for (int i = 0; i < 4; ++i)
        painter.onDrawImage(sprite, {500, 510.0f + i}, canvas, source, DRAW_COPY, 15, true);
    EXPECT_FALSE(painter.getIsChanged());
    // Four steps are past the threshold of three and still nothing is rebuilt: a rebuild needs
    // both enough steps and a changed canvas.
    EXPECT_EQ(painter.getDrawLockNum(), 4);
    EXPECT_EQ(sprite->getTexture(), original);
    // Starts a new stroke so that no path is filled from (500, 513) into the picture. The count of
    // idle steps survives this, which is why the very next step rebuilds.
    painter.onDrawBegan({25, 25});
    painter.onDrawImage(sprite, {25, 25}, canvas, source, DRAW_COPY, 15, true);
    EXPECT_NE(sprite->getTexture(), original);
    EXPECT_EQ(painter.getDrawLockNum(), 0);
}

TEST_F(Painting, ANullSpritePaintsAndCountsNothing) {
    ToviDrawManager painter;
    painter.onDrawImage(nullptr, {1, 1}, "none.png", "none.png", DRAW_COPY, 15, true);
    EXPECT_EQ(painter.getDrawLockNum(), 0);
    // An empty cache shows that the call returns before it tries to load the canvas, for which no
    // file exists.
    EXPECT_TRUE(painter.getInitImageCache().empty());
}

// ---- caches

TEST_F(Painting, ClearingReloadsTheCanvasOfThatFileOnlyAndAFileNeverPaintedIsLeftAlone) {
    const std::string canvas = picture("clear_canvas.png", 40, 40, {0, 0, 0, 255});
    const std::string source = picture("clear_source.png", 40, 40, {255, 255, 255, 255});
    picture("never.png", 40, 40, {1, 2, 3, 255});
    auto sprite = spriteOver(40, 40);
    ToviDrawManager painter;
    step(painter, sprite, {20, 20}, {20, 20}, canvas, source, DRAW_COPY, 5, false);
    // This pointer is used again after the clear, so it depends on the cache entry being refilled
    // in place and not replaced.
    const Image* painted = painter.getInitImageIcon(canvas);
    ASSERT_EQ(pixel(*painted, 20, 20)[0], 255);

    painter.onClearDrawImage("never.png");
    // Clearing a file that is not in the cache must not load it either, so the size stays at one.
    EXPECT_EQ(painter.getInitImageCache().size(), 1u);
    EXPECT_EQ(pixel(*painted, 20, 20)[0], 255);

    painter.onClearDrawImage(canvas);
    EXPECT_EQ(painter.getInitImageIcon(canvas), painted) << "the cache entry stays in place";
    // Painting changes only the canvas in memory. The file is still black, and reloading it brings
    // the black back.
    EXPECT_EQ(pixel(*painted, 20, 20)[0], 0);
}

TEST_F(Painting, AStrokePaintsThePacksTeethWithTheirColouredSource) {
    // Leaves the test's own folder for the asset pack; TearDown restores the path from before the
    // test.
    engine::FileUtils::instance().setDefaultPath(TOVI_ASSET_DIR);
    const std::string canvas = "4/zhuangban/yachi0.png", source = "4/zhuangban/yachi1/yachi1_3.png";
    ToviDrawManager painter;
    // A reference to the live cached canvas, not a copy. The strokes below paint into it, so
    // despite its name it holds the coloured teeth by the time of the final comparison.
    const Image& plain = *painter.getInitImageIcon(canvas);
    const Image& coloured = *painter.getDrawImageIcon(source);
    ASSERT_FALSE(plain.empty());
    // The rules pair canvas and source pixels at the same position, so the two pictures must match
    // in size.
    ASSERT_EQ(plain.width, coloured.width);
    ASSERT_EQ(plain.height, coloured.height);
    auto sprite = spriteOver(plain.width, plain.height);
    const int y = plain.height / 2;
    painter.onDrawBegan({0, static_cast<float>(y)});
    // The last stamp is less than 10 pixels from the right edge and has a radius of 15, so the
    // middle row is covered to its end whatever the width.
    for (int x = 10; x <= plain.width; x += 10)
        painter.onDrawImage(sprite, {static_cast<float>(x), static_cast<float>(y)}, canvas, source, DRAW_COPY,
                            15, true);
    for (int x = 0; x < plain.width; ++x)
        ASSERT_EQ(pixel(plain, x, y), pixel(coloured, x, y)) << x;
    EXPECT_EQ(sprite->getTexture()->name(), "<image>");
}

} // namespace

// ---- whole strokes

// Strokes of every rule over pictures whose every pixel differs, in both directions of the
// path filling, must leave the canvas exactly as they always have: the hashes were taken from
// the painting code before it was made faster.
TEST_F(Painting, WholeStrokesPaintExactlyTheCanvasTheyAlwaysHave) {
    struct Case {
        DRAWTYPE type;
        int radius;
        // Depends on both gradients, their size, the path and the mixing below, so changing any of
        // these calls for new values even when the painting is the same.
        unsigned long long hash;
    };
    const Case cases[] = {
        {DRAW_COVER, 15, 0xb1bc5a8471d0a10full},
        {DRAW_COVER, 7, 0x7ed83df471fec0c4ull},
        {DRAW_COPY, 15, 0xdf603ce77486dda3ull},
        {DRAW_CLEAR, 12, 0x778a5bf16ea5c0d0ull},
    };
    const std::string canvas = gradient("stroke_canvas.png", 120, 90, 0);
    const std::string source = gradient("stroke_source.png", 120, 90, 4);
    for (const Case& c : cases) {
        auto sprite = spriteOver(120, 90);
        // A new painter has an empty cache and reads the canvas file afresh, so no rule paints
        // over the result of the one before.
        ToviDrawManager painter;
        painter.onDrawBegan({5, 10});
        // Long moves along x and along y, rising and falling, both ways; some reach outside;
        // short moves and none.
        const Vec2 path[] = {{60, 18}, {115, 30}, {118, 85}, {90, 40},  {20, 88},  {-4, 45},
                             {30, 3},  {100, 60}, {40, 45},  {110, 20}, {112, 21}, {112, 21}};
        for (Vec2 p : path)
            painter.onDrawImage(sprite, p, canvas, source, c.type, c.radius, true);
        // Hashes the canvas and not the texture, which may lag behind by up to two steps. The
        // unsigned multiplication wraps by definition, and mixing after each byte makes the result
        // depend on the order, so the same colours in other places give another hash.
        unsigned long long h = 1469598103934665603ull;
        for (unsigned char b : painter.getInitImage()->pixels)
            h = (h ^ b) * 1099511628211ull;
        EXPECT_EQ(h, c.hash) << "rule " << c.type << ", radius " << c.radius << std::hex << ": 0x" << h;
    }
}

// The soft brush blends whole rows several pixels at a time. With each SIMD target the
// processor has, strokes of every kind of radius (small ones, ones whose division is done in
// floats, ones past what a signed byte holds) in every direction, past the edges and standing
// still paint exactly what blending each covered pixel of each stamp on its own paints.
TEST_F(Painting, TheSoftBrushsRowsPaintWhatBlendingEachPixelAloneDoes) {
    // An odd width leaves a remainder for any vector size, so the ends of the rows are tested
    // along with the full blocks.
    constexpr int w = 97, h = 61;
    const std::string canvasFile = gradient("rows_canvas.png", w, h, 0);
    const std::string sourceFile = gradient("rows_source.png", w, h, 4);
    Image source = Image::load(sourceFile);
    const Vec2 path[] = {{5.5f, 10.2f}, {60, 18},    {91.3f, 30}, {93, 57.7f}, {70, 20},    {20, 59},
                         {-6, 45},      {30.6f, -3}, {96, 40},    {40, 44.5f}, {41, 44.5f}, {41, 44.5f},
                         {10, 64},      {88, 1},     {48, 31},    {48, 90},    {-20, 30},   {120, 31}};
    for (const int64_t target : tovi::simd::targets()) {
        // Lives for one pass of the outer loop, so all radii are painted under the same target.
        const tovi::simd::Only only(target);
        // Radius 1 covers a single pixel in the round stamp, as only the centre has a squared
        // distance below 1. The radii from 100 up are larger than the canvas is wide.
        for (const int radius : {1, 2, 3, 5, 8, 15, 16, 33, 64, 100, 127, 128, 150, 186, 255}) {
            SCOPED_TRACE(testing::Message() << tovi::simd::name(target) << ", radius " << radius);
            auto sprite = spriteOver(w, h);
            ToviDrawManager rows;
            // Loaded anew for each radius, to match the fresh canvas that `rows` reads from the
            // same file. It is declared before `single`, which is given its address, and so
            // outlives it.
            Image expected = Image::load(canvasFile);
            ToviDrawManager single;
            single.setInitImage(&expected);
            single.setDrawImage(&source);
            single.setRadius(radius);
            single.setDrawType(DRAW_COVER);
            single.setIsAuto(true);
            rows.onDrawBegan(path[0]);
            for (size_t i = 1; i < std::size(path); ++i) {
                rows.onDrawImage(sprite, path[i], canvasFile, sourceFile, DRAW_COVER, radius, true);
                // The list in `single` keeps growing because nothing clears it. Starting at the
                // old size paints only this step's stamps; painting earlier ones again would blend
                // them twice.
                const size_t before = single.getDrawRects().size();
                // The start is passed by hand, whereas `rows` remembers its last point. Both
                // therefore decode the same move.
                single.onDecodeDrawImage(path[i - 1], path[i]);
                for (size_t k = before; k < single.getDrawRects().size(); ++k) {
                    const DrawRect stamp = single.getDrawRects()[k];
                    // Clipped to the canvas's own pixels, y from 1 to h and x from 0 to w - 1.
                    // Overlapping stamps blend in turn, so the stamps must be taken in list order.
                    for (int y = std::max(stamp.bottom, 1); y <= std::min(stamp.top, h); ++y)
                        for (int x = std::max(stamp.left, 0); x <= std::min(stamp.right, w - 1); ++x) {
                            const int dx = x - stamp.centerX, dy = y - stamp.centerY;
                            // Strips cover their whole rectangle, while a round stamp takes only
                            // pixels strictly inside the circle. At radius 5 the offset (3, 4)
                            // gives 25 and is left out.
                            if (!stamp.round || dx * dx + dy * dy < radius * radius)
                                single.drawCoverImage(stamp, x, y);
                        }
                }
                // Checked after each step, so a failure names the first move that differs, before
                // later strokes can paint over it.
                ASSERT_EQ(rows.getInitImage()->pixels, expected.pixels) << "after step " << i;
            }
        }
    }
}
