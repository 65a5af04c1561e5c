// The SDL software renderer: small scenes drawn headless and compared pixel by pixel with the
// picture the affine math predicts.
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include "TestTempDir.h"
#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

using namespace engine;

namespace {

// The frame's size, shared by the headless renderers and the dummy windows, so that their pixels
// can be compared one to one.
constexpr int kW = 160;
constexpr int kH = 120;

// An expected frame: colours at pixel centres, and a "don't care" band of about one pixel
// along every shape edge, where rasterisation rules may go either way.
struct Expected {
    // Rows run from the top down, as in the frames read back, while the fill methods take corners
    // with y up.
    Image picture;
    // One flag a pixel, true at first. Fills clear flags and do not set them again, so a pixel in
    // the edge band of an earlier shape stays ignored even when a later shape covers it.
    std::vector<bool> care;

    Expected(int w, int h, Color4B background)
        : picture(w, h, background.r, background.g, background.b, background.a),
          care(static_cast<size_t>(w * h), true) {}

    // Fills a convex quadrilateral given by its corners in world space (y up), in order.
    void fillQuad(std::array<Vec2, 4> q, Color4B c) {
        // Orient the corners anticlockwise so that "inside" is left of every edge.
        double area = 0;
        // Twice the signed area by the shoelace formula; negative when the corners run clockwise,
        // as they do for a mirrored picture.
        for (int i = 0; i < 4; ++i)
            area += double(q[i].x) * q[(i + 1) % 4].y - double(q[(i + 1) % 4].x) * q[i].y;
        if (area < 0)
            std::swap(q[1], q[3]);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // The pixel's centre in world space: row 0 of a frame 120 high lies at y = 119.5.
                const double px = x + 0.5, py = picture.height - (y + 0.5);
                double minDist = 1e9;
                for (int i = 0; i < 4; ++i) {
                    const Vec2 a = q[i], b = q[(i + 1) % 4];
                    const double ex = b.x - a.x, ey = b.y - a.y;
                    // Signed distance from the edge's line, positive on its left. Neighbouring
                    // corners must differ, since the edge's length divides here.
                    const double d = (ex * (py - a.y) - ey * (px - a.x)) / std::hypot(ex, ey);
                    minDist = std::min(minDist, d);
                }
                const size_t i = static_cast<size_t>(y * picture.width + x);
                // For an edge at x = 40 the centres 39.5 and 40.5 are both within 1 of it and are
                // ignored; 41.5 is 1.5 inside and gets the colour.
                if (std::abs(minDist) < 1.0)
                    care[i] = false;
                else if (minDist > 0) {
                    unsigned char* p = &picture.pixels[i * 4];
                    // Replaces what was there without blending, so a test passes the final blended
                    // colour and fills overlapping shapes from the bottom up.
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
                }
            }
        }
    }
    void fillRect(float x0, float y0, float x1, float y1, Color4B c) {
        fillQuad({Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}, c);
    }
};

::testing::AssertionResult matches(const Image& actual, const Expected& expected, int tolerance = 3) {
    // Compares the pixels that count, alpha included. The default tolerance leaves room for
    // rounding in tint and blending; tests whose colours come through unchanged pass 0.
    const Image& e = expected.picture;
    if (actual.width != e.width || actual.height != e.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            const size_t i = static_cast<size_t>(y * e.width + x);
            if (!expected.care[i])
                continue;
            for (int ch = 0; ch < 4; ++ch) {
                if (std::abs(int(actual.pixels[i * 4 + ch]) - int(e.pixels[i * 4 + ch])) > tolerance) {
                    // A pixel is counted once however many of its channels differ, and the first
                    // one is described, with its y turned to point up as in the scene.
                    if (wrong++ == 0)
                        first << "first at world (" << x << ", " << e.height - 1 - y << "): got "
                              << int(actual.pixels[i * 4]) << "," << int(actual.pixels[i * 4 + 1]) << ","
                              << int(actual.pixels[i * 4 + 2]) << " expected " << int(e.pixels[i * 4]) << ","
                              << int(e.pixels[i * 4 + 1]) << "," << int(e.pixels[i * 4 + 2]);
                    break;
                }
            }
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ; " << first.str();
}

Image solid(int w, int h, Color4B c) {
    return Image(w, h, c.r, c.g, c.b, c.a);
}

// Left half `left`, right half `right`: shows which way a picture has turned.
Image halves(int w, int h, Color4B left, Color4B right) {
    // Starts wholly in the right colour and then paints columns 0 to w / 2 - 1, so an odd width
    // gives its middle column to the right.
    Image img = solid(w, h, right);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            unsigned char* p = &img.pixels[static_cast<size_t>((y * w + x) * 4)];
            p[0] = left.r, p[1] = left.g, p[2] = left.b, p[3] = left.a;
        }
    return img;
}

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Gives a test a fresh director with a headless renderer and an empty running scene. The director
// is handed a bare pointer while the fixture owns the renderer, so a test that swaps renderers
// must tell the director before the next step.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        renderer = SdlRenderer::createHeadless(kW, kH);
        // Ends SetUp when no renderer could be made, before it is handed to the director.
        ASSERT_TRUE(renderer);
        Director::instance().setRenderer(renderer.get());
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    // Runs before the members are destroyed, so the director is reset while the renderer still
    // exists.
    void TearDown() override { Director::reset(); }

    // Steps the director by a sixtieth of a second, then reads the pixels of the fixture's own
    // headless renderer.
    Image frame() {
        Director::instance().step(1.0 / 60.0);
        return renderer->readPixels();
    }

    std::unique_ptr<SdlRenderer> renderer;
    RefPtr<Scene> scene;
};

} // namespace

TEST_F(RenderTest, AnEmptySceneClearsToBlack) {
    EXPECT_TRUE(matches(frame(), Expected(kW, kH, kBlack), 0));
}

TEST_F(RenderTest, APictureTurnedByQuartersLandsWhereTheRotationSays) {
    // 40 × 20, red left half and green right half, centred on (60, 50). Turned 90° clockwise
    // the red half goes up and the box becomes 20 wide and 40 tall.
    struct Case {
        // Clockwise, and not limited to one turn: 450 must look like 90, and -90 like 270.
        float degrees;
        bool flipX;
        bool upright;     // the box stands 20 wide and 40 tall
        Color4B one, two; // upright: the halves above and below; lying: left and right
    };
    const Case cases[] = {
        {90, false, true, kRed, kGreen},   {270, false, true, kGreen, kRed}, {-90, false, true, kGreen, kRed},
        {90, true, true, kGreen, kRed},    {450, false, true, kRed, kGreen}, {0, false, false, kRed, kGreen},
        {180, false, false, kGreen, kRed}, {0, true, false, kGreen, kRed},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so the sprite of the case before has to go first.
        scene->removeAllChildren();
        auto sprite = Sprite::createWithImage(halves(40, 20, kRed, kGreen));
        sprite->setPosition(60, 50);
        sprite->setRotation(c.degrees);
        sprite->setFlippedX(c.flipX);
        scene->addChild(sprite);
        Expected want(kW, kH, kBlack);
        if (c.upright) {
            // Turned about (60, 50) the box covers x 50 to 70 and y 30 to 70, so the halves meet
            // at y = 50. Lying, it covers x 40 to 80 and y 40 to 60, and they meet at x = 60.
            want.fillRect(50, 50, 70, 70, c.one);
            want.fillRect(50, 30, 70, 50, c.two);
        } else {
            want.fillRect(40, 40, 60, 60, c.one);
            want.fillRect(60, 40, 80, 60, c.two);
        }
        EXPECT_TRUE(matches(frame(), want)) << c.degrees << " degrees, flipped " << c.flipX;
    }
}

TEST_F(RenderTest, EveryTexelLandsOnThePixelsTheTransformSays) {
    // A 16 × 8 picture whose texels all differ, centred on (80, 60), drawn upright, mirrored,
    // turned and scaled; each expected pixel is the texel under its centre.
    Image texels(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &texels.pixels[size_t((y * 16 + x) * 4)];
            // Red tells the column and green the row, in steps of 16 and 32, so at tolerance 0 a
            // pixel taken from a neighbouring texel fails.
            p[0] = static_cast<unsigned char>(16 * x + 8), p[1] = static_cast<unsigned char>(32 * y + 8),
            p[2] = 128, p[3] = 255;
        }
    struct Case {
        float degrees, sx, sy;
        bool flipX, flipY;
    };
    const Case cases[] = {{0, 1, 1, false, false},   {0, 1, 1, true, false},   {0, 1, 1, false, true},
                          {180, 1, 1, false, false}, {90, 1, 1, false, false}, {270, 1, 1, true, false},
                          {0, 2, 3, false, false},   {90, 2, 1, false, false}, {0, -1, 1, false, false}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        auto sprite = Sprite::createWithImage(texels);
        sprite->setPosition(80, 60);
        sprite->setRotation(c.degrees);
        sprite->setScale(c.sx, c.sy);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        // world = T(80, 60) R S (p - (8, 4)); its inverse maps a pixel centre to the picture.
        const double r = -c.degrees * std::numbers::pi / 180.0;
        Expected want(kW, kH, kBlack);
        std::array<Vec2, 4> corners;
        const double cx[4] = {0, 16, 16, 0}, cy[4] = {0, 0, 8, 8};
        for (int i = 0; i < 4; ++i) {
            // A negative scale mirrors the corners and reverses their direction, which fillQuad
            // puts right.
            const double lx = (cx[i] - 8) * c.sx, ly = (cy[i] - 4) * c.sy;
            corners[size_t(i)] = {float(80 + std::cos(r) * lx - std::sin(r) * ly),
                                  float(60 + std::sin(r) * lx + std::cos(r) * ly)};
        }
        want.fillQuad(corners, kWhite); // marks the edge band; the inside is overwritten below
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double wx = x + 0.5 - 80, wy = (kH - y - 0.5) - 60;
                // Undoes the transform backwards: the rotation by its transpose, then the scale,
                // then the shift from the picture's centre to its bottom-left corner. Unturned and
                // unscaled, pixel (80, 59) has its centre 0.5 right of and 0.5 above the middle,
                // which gives lx = 8.5 and ly = 4.5, hence column 8 and row 7 - 4 = 3.
                const double lx = (std::cos(r) * wx + std::sin(r) * wy) / c.sx + 8;
                const double ly = (-std::sin(r) * wx + std::cos(r) * wy) / c.sy + 4;
                if (lx < 0 || lx >= 16 || ly < 0 || ly >= 8)
                    continue;
                int tx = int(lx), ty = 7 - int(ly); // picture rows run top to bottom
                // Flips mirror the picture within its own box, so they change the texel chosen and
                // not the corners: column 8 becomes 7.
                if (c.flipX)
                    tx = 15 - tx;
                if (c.flipY)
                    ty = 7 - ty;
                std::copy_n(&texels.pixels[size_t((ty * 16 + tx) * 4)], 4,
                            &want.picture.pixels[size_t((y * kW + x) * 4)]);
            }
        EXPECT_TRUE(matches(frame(), want, 0))
            << c.degrees << " degrees, scale " << c.sx << " x " << c.sy << ", flips " << c.flipX << c.flipY;
    }
}

TEST_F(RenderTest, AHalfTransparentPictureTurnedAQuarterHasNoSeamAlongItsDiagonal) {
    for (float degrees : {0.0f, 90.0f, 270.0f, 45.0f}) {
        scene->removeAllChildren();
        // White at alpha 128 over black gives 128. A pixel blended twice along a diagonal would
        // reach about 192 and one left out would stay 0, both far outside the tolerance.
        auto sprite = Sprite::createWithImage(solid(40, 40, {255, 255, 255, 128}));
        sprite->setPosition(80, 60);
        sprite->setRotation(degrees);
        scene->addChild(sprite);
        Expected want(kW, kH, kBlack);
        // Half the diagonal of the 40 × 40 square, about 28.3: how far its corners reach from the
        // centre when it stands on one of them.
        const float h = 20.0f * std::sqrt(2.0f);
        if (degrees == 45.0f)
            want.fillQuad({Vec2{80, 60 - h}, Vec2{80 + h, 60}, Vec2{80, 60 + h}, Vec2{80 - h, 60}},
                          {128, 128, 128, 255});
        else
            want.fillRect(60, 40, 100, 80, {128, 128, 128, 255});
        EXPECT_TRUE(matches(frame(), want)) << degrees << " degrees";
    }
}

TEST_F(RenderTest, AChildUnderARotatedNonUniformlyScaledParentFollowsTheAffineMap) {
    // Parent at (80, 60), turned 30° clockwise, scaled 2 across and 0.5 up; the 20 × 20 child
    // sits with its centre at (10, 30) of the parent's space, itself upright or turned 45°
    // (which the parent's uneven scale shears into a rhombus).
    for (double childDegrees : {0.0, 45.0}) {
        scene->removeAllChildren();
        auto parent = Node::create();
        parent->setPosition(80, 60);
        parent->setRotation(30);
        parent->setScale(2.0f, 0.5f);
        auto child = Sprite::createWithImage(solid(20, 20, kBlue));
        child->setPosition(10, 30);
        child->setRotation(static_cast<float>(childDegrees));
        parent->addChild(child);
        scene->addChild(parent);

        const double r = -30.0 * std::numbers::pi / 180.0; // clockwise in a y-up space
        const double q = -childDegrees * std::numbers::pi / 180.0;
        // A corner of the child, from its centre, to the world.
        auto world = [&](double x, double y) {
            // The child's own turn and position come first, and the parent's scale, turn and
            // position follow. The order matters, because the uneven scale must act on the turned
            // child to shear it. The child's centre goes from (10, 30) to (20, 15) after the scale
            // and ends near (104.8, 63.0).
            const double px = 10 + std::cos(q) * x - std::sin(q) * y,
                         py = 30 + std::sin(q) * x + std::cos(q) * y;
            const double sx = 2.0 * px, sy = 0.5 * py;
            return Vec2{float(80 + std::cos(r) * sx - std::sin(r) * sy),
                        float(60 + std::sin(r) * sx + std::cos(r) * sy)};
        };
        Expected want(kW, kH, kBlack);
        want.fillQuad({world(-10, -10), world(10, -10), world(10, 10), world(-10, 10)}, kBlue);
        EXPECT_TRUE(matches(frame(), want)) << "child turned " << childDegrees;
    }
}

TEST_F(RenderTest, OpacityAndTintMultiplyDownTheTreeAndBlendOverWhatIsBelow) {
    struct Case {
        // They multiply: 128 × 128 / 255 is about 64, so white over black gives 64. Over a blue of
        // 200 the remaining three quarters add about 150, which makes 214.
        unsigned char parentOpacity, childOpacity;
        Color3B tint;
        Color4B background;
        Color4B expected;
    };
    const Case cases[] = {
        {255, 255, {255, 255, 255}, kBlack, {255, 255, 255, 255}},
        {128, 128, {255, 255, 255}, kBlack, {64, 64, 64, 255}}, // about 25 % over black
        {255, 128, {255, 0, 0}, kBlack, {128, 0, 0, 255}},
        {0, 255, {255, 255, 255}, kBlack, {0, 0, 0, 255}},
        {255, 255, {0, 128, 255}, kBlack, {0, 128, 255, 255}},
        {128, 128, {255, 255, 255}, {0, 0, 200, 255}, {64, 64, 214, 255}},
        {255, 51, {255, 0, 0}, {0, 100, 0, 255}, {51, 80, 0, 255}},
    };
    // Upright and turned, so that both an axis-aligned and a slanted picture are blended.
    for (float degrees : {0.0f, 30.0f}) {
        for (const Case& c : cases) {
            scene->removeAllChildren();
            auto background = Sprite::createWithImage(solid(kW, kH, c.background));
            // Anchored at its bottom-left corner, the background covers the frame from the default
            // position (0, 0).
            background->setAnchorPoint({0, 0});
            scene->addChild(background);
            auto parent = Node::create();
            parent->setOpacity(c.parentOpacity);
            auto child = Sprite::createWithImage(solid(40, 40, kWhite));
            child->setOpacity(c.childOpacity);
            child->setColor(c.tint);
            child->setPosition(80, 60);
            child->setRotation(degrees);
            parent->addChild(child);
            scene->addChild(parent);
            Expected want(kW, kH, c.background);
            const double r = -degrees * std::numbers::pi / 180.0;
            std::array<Vec2, 4> q;
            const double cx[4] = {-20, 20, 20, -20}, cy[4] = {-20, -20, 20, 20};
            for (int i = 0; i < 4; ++i)
                q[size_t(i)] = {float(80 + std::cos(r) * cx[i] - std::sin(r) * cy[i]),
                                float(60 + std::sin(r) * cx[i] + std::cos(r) * cy[i])};
            want.fillQuad(q, c.expected);
            EXPECT_TRUE(matches(frame(), want)) << "opacities " << int(c.parentOpacity) << " x "
                                                << int(c.childOpacity) << ", turned " << degrees;
        }
    }
}

TEST_F(RenderTest, ChildrenWithNegativeZDrawUnderTheirParentAndTheOthersOverIt) {
    auto parent = Sprite::createWithImage(solid(40, 40, kRed));
    // A child's position counts from the parent's bottom-left corner, here (60, 40). The green
    // child centred at (0, 20) therefore covers x 40 to 80 of the world, and the blue one at (40,
    // 20) covers 80 to 120.
    parent->setPosition(80, 60); // covers 60..100 × 40..80
    auto under = Sprite::createWithImage(solid(40, 40, kGreen));
    under->setPosition(0, 20); // parent space: covers -20..20 × 0..40
    auto over = Sprite::createWithImage(solid(40, 40, kBlue));
    over->setPosition(40, 20); // covers 20..60 × 0..40
    // The blue child is added first though it belongs on top, so the z values have to decide and
    // not the order of adding.
    parent->addChild(over, 1);
    parent->addChild(under, -1);
    scene->addChild(parent);
    Expected want(kW, kH, kBlack);
    want.fillRect(40, 40, 60, 80, kGreen);
    // Green reaches to x = 80 as well, but lies under the parent there.
    want.fillRect(60, 40, 80, 80, kRed);
    want.fillRect(80, 40, 100, 80, kBlue);
    want.fillRect(100, 40, 120, 80, kBlue);
    EXPECT_TRUE(matches(frame(), want));
}

TEST_F(RenderTest, AdditiveBlendingAddsColoursWhereAlphaBlendingCoversThem) {
    auto red = Sprite::createWithImage(solid(40, 40, kRed));
    red->setPosition(60, 60);
    auto green = Sprite::createWithImage(solid(40, 40, kGreen));
    green->setPosition(80, 60);
    // Green overlaps red from x = 60 to 80, where the sum is yellow; over the black beyond it, it
    // stays plain green.
    green->setBlendMode(BlendMode::Additive);
    auto blue = Sprite::createWithImage(solid(20, 20, {0, 0, 255, 128}));
    blue->setPosition(50, 60); // half-transparent blue over red
    scene->addChild(red);
    scene->addChild(green);
    scene->addChild(blue);
    Expected want(kW, kH, kBlack);
    want.fillRect(40, 40, 60, 80, kRed);
    want.fillRect(60, 40, 80, 80, {255, 255, 0, 255});
    want.fillRect(80, 40, 100, 80, kGreen);
    // Blue at alpha 128 covers red instead of adding to it: 255 × 127 / 255 = 127 of red remains
    // beside 128 of blue.
    want.fillRect(40, 50, 60, 70, {127, 0, 128, 255});
    EXPECT_TRUE(matches(frame(), want));
}

TEST_F(RenderTest, TrianglesWithCornersAtInfinityOrNaNDrawNothingAndHugeOnesAreCut) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Opaque red on a frame cleared to black, so that a single pixel drawn by a bad triangle
    // breaks the exact comparison below.
    auto texture = Texture::fromImage(solid(4, 4, kRed));
    const Color4B white{255, 255, 255, 255};
    renderer->beginFrame();
    // In each triangle one corner is bad and two are ordinary points inside the frame, so the
    // whole triangle must go, not just the bad corner.
    for (Vec2 bad : {Vec2{inf, 10}, Vec2{10, nan}, Vec2{-inf, -inf}}) {
        const Vertex tri[3] = {{{10, 10}, white, {0, 0}}, {{50, 10}, white, {1, 0}}, {bad, white, {0, 1}}};
        renderer->drawTriangles(texture.get(), tri, 3, BlendMode::Alpha);
    }
    // Here the positions are sound and the texture coordinate is not; that too must draw nothing.
    const Vertex nanUv[3] = {
        {{10, 10}, white, {nan, 0}}, {{50, 10}, white, {1, 0}}, {{10, 50}, white, {0, 1}}};
    renderer->drawTriangles(texture.get(), nanUv, 3, BlendMode::Alpha);
    renderer->endFrame();
    EXPECT_TRUE(matches(renderer->readPixels(), Expected(kW, kH, kBlack), 0));

    // A triangle far larger than the frame covers all of it.
    renderer->beginFrame();
    const Vertex huge[3] = {
        {{-1e9f, -1e9f}, white, {0, 0}}, {{1e9f, -1e9f}, white, {1, 0}}, {{0, 1e9f}, white, {0, 1}}};
    // Without a texture the triangle takes the colour of its vertices, so the frame must come out
    // white up to its corners.
    renderer->drawTriangles(nullptr, huge, 3, BlendMode::Alpha);
    renderer->endFrame();
    EXPECT_TRUE(matches(renderer->readPixels(), Expected(kW, kH, kWhite), 0));
}

TEST_F(RenderTest, ATextureIsUploadedAgainWhenItsImageChanges) {
    // Upright, and turned by a quarter (whose rows read the picture's columns, kept apart).
    for (const float rotation : {0.0f, 90.0f}) {
        SCOPED_TRACE(rotation);
        auto texture = Texture::fromImage(solid(20, 20, kRed));
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(80, 60);
        sprite->setRotation(rotation);
        scene->addChild(sprite);
        Expected red(kW, kH, kBlack);
        red.fillRect(70, 50, 90, 70, kRed);
        // This frame has to come before the change: it makes the renderer draw the red image,
        // which it must not reuse afterwards.
        ASSERT_TRUE(matches(frame(), red));
        // The sprite keeps the same texture object, so the new image is the sole sign that the
        // pixels are out of date.
        texture->setImage(solid(20, 20, kGreen));
        Expected green(kW, kH, kBlack);
        green.fillRect(70, 50, 90, 70, kGreen);
        EXPECT_TRUE(matches(frame(), green));
        // Both passes draw at the same place in one scene; a sprite left behind would lie under
        // the next one.
        sprite->removeFromParent();
    }
}

TEST_F(RenderTest, ATextureOutlivingItsRendererIsDrawnByTheNextOne) {
    auto texture = Texture::fromImage(solid(20, 20, kBlue));
    auto sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(80, 60);
    scene->addChild(sprite);
    // Lets the first renderer draw the texture, so that the texture has been used by a renderer
    // that then goes away.
    frame();
    // The assignment destroys the old renderer, which the director still points at until the next
    // line; no step may come between.
    renderer = SdlRenderer::createHeadless(kW, kH);
    Director::instance().setRenderer(renderer.get());
    Expected want(kW, kH, kBlack);
    want.fillRect(70, 50, 90, 70, kBlue);
    EXPECT_TRUE(matches(frame(), want));
}

TEST_F(RenderTest, AScreenshotIsThePngOfTheCurrentFrame) {
    auto sprite = Sprite::createWithImage(halves(40, 20, kRed, kGreen));
    sprite->setPosition(30, 100);
    scene->addChild(sprite);
    const Image shown = frame();
    const auto dir = makeTestTempDir("tovi-render");
    const auto path = dir / "screenshot.png";
    ASSERT_TRUE(renderer->saveScreenshot(path.string()));
    const Image back = Image::fromFile(path);
    // The picture has been read into memory by now, so the folder can go before the checks.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(back.width, kW);
    EXPECT_EQ(back.height, kH);
    // PNG loses nothing, so the pixels must come back exactly.
    EXPECT_TRUE(back.pixels == shown.pixels);
}

// A kW × kH window of SDL's dummy video driver, for as long as the object lives.
struct DummyWindow {
    // Leaves `window` null when the video driver or the window cannot be had; a test has to check
    // that before using it.
    explicit DummyWindow(Uint32 flags = 0) {
        // Must come before the video subsystem starts, as SDL chooses its driver then.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("render test", 0, 0, kW, kH, flags);
    }
    // The window goes first, because it needs the video subsystem.
    ~DummyWindow() {
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // What the window's surface holds, RGBA, alpha 255 (a window surface may carry none).
    Image shown() const {
        // The surface belongs to the window and must not be freed here. It is fetched on each
        // call, since SDL may replace it when the window changes.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        Image onScreen(kW, kH);
        // Converts from whatever format the window has to RGBA bytes. A failure gives an empty
        // image, which cannot equal a frame.
        if (!surface || SDL_ConvertPixels(kW, kH, surface->format->format, surface->pixels, surface->pitch,
                                          SDL_PIXELFORMAT_RGBA32, onScreen.pixels.data(), kW * 4) != 0)
            return {};
        // Alpha is each fourth byte, starting at 3; set to 255 to match frames drawn on an opaque
        // background.
        for (size_t i = 3; i < onScreen.pixels.size(); i += 4)
            onScreen.pixels[i] = 255;
        return onScreen;
    }
    SDL_Window* window = nullptr;
};

TEST_F(RenderTest, AWindowShowsTheSamePixelsAsTheHeadlessRenderer) {
    const DummyWindow dummy;
    SDL_Window* window = dummy.window;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto onWindow = SdlRenderer::createForWindow(window);
        ASSERT_TRUE(onWindow);
        auto parent = Node::create();
        parent->setPosition(70, 50);
        parent->setRotation(25);
        parent->setScale(1.5f, 0.75f);
        parent->setOpacity(200);
        // The half-transparent green, the parent's opacity and the slant bring blending and
        // rotation into the comparison.
        auto child = Sprite::createWithImage(halves(30, 30, kRed, {0, 255, 0, 160}));
        child->setPosition(10, 20);
        parent->addChild(child);
        scene->addChild(parent);
        const Image headless = frame();
        Director::instance().setRenderer(onWindow.get());
        const Image windowed = frame();
        EXPECT_TRUE(headless.pixels == windowed.pixels);
        EXPECT_TRUE(headless.pixels == dummy.shown().pixels);
        // Something was drawn: the comparison is not of two black frames.
        EXPECT_FALSE(matches(headless, Expected(kW, kH, kBlack), 0));
        // The director holds a bare pointer, so it must let go of the window's renderer before the
        // block ends and destroys it.
        Director::instance().setRenderer(nullptr);
    }
}

// A window is given only the parts of a frame where its draws changed: after pictures move,
// appear and go, what it holds is still the whole frame.
TEST_F(RenderTest, AWindowGivenOnlyWhatChangedHoldsTheWholeFrame) {
    const DummyWindow dummy;
    SDL_Window* window = dummy.window;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto onWindow = SdlRenderer::createForWindow(window);
        ASSERT_TRUE(onWindow);
        Director::instance().setRenderer(onWindow.get());
        // Covers the frame in blue, so that a moved or removed picture left standing in the window
        // would show against it.
        auto background = Sprite::createWithImage(solid(kW, kH, kBlue));
        background->setAnchorPoint({0, 0});
        scene->addChild(background);
        auto moving = Sprite::createWithImage(halves(20, 12, kRed, kGreen));
        moving->setPosition(30, 30);
        scene->addChild(moving);
        auto fading = Sprite::createWithImage(solid(10, 10, kWhite));
        fading->setPosition(120, 60);
        scene->addChild(fading);
        // Run in this order, and they add up: the picture turned by the third change is already at
        // the place the first one gave it.
        const std::function<void()> changes[] = {
            [&] { moving->setPosition(90, 20); },
            [&] { fading->setOpacity(90); },
            [&] { moving->setRotation(30); },
            [&] { fading->removeFromParent(); },
        };
        // Reads the window's own renderer, unlike the fixture's frame(), which reads the headless
        // one.
        auto step = [&] {
            Director::instance().step(1.0 / 60.0);
            return onWindow->readPixels();
        };
        // The first frame, with nothing before it to compare against; the changes build on it.
        step();
        for (const auto& change : changes) {
            change();
            const Image drawn = step();
            // The renderer's frame against the window's surface: a changed part that was not
            // passed on would differ here.
            EXPECT_EQ(drawn.pixels, dummy.shown().pixels);
        }
        // The first step and the four changes: each of the five had to be drawn.
        EXPECT_EQ(onWindow->drawnFrames(), 5u);
        Director::instance().setRenderer(nullptr);
    }
}

// A window resized after the renderer was made keeps the frame's size and shows the frame as
// large as fits whole, centred, with black around it.
TEST_F(RenderTest, AResizedWindowShowsTheFrameScaledToFitBetweenBlackBars) {
    const DummyWindow dummy(SDL_WINDOW_RESIZABLE);
    SDL_Window* window = dummy.window;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto onWindow = SdlRenderer::createForWindow(window);
        ASSERT_TRUE(onWindow);
        auto sprite = Sprite::createWithImage(halves(60, 40, kRed, kGreen));
        sprite->setPosition(50, 70);
        scene->addChild(sprite);
        // The reference picture, drawn while the director still uses the headless renderer.
        const Image headless = frame();
        Director::instance().setRenderer(onWindow.get());
        struct Case {
            int width, height; // the window's new size
            int x, y, scale;   // where the frame's top-left corner shows, and its scale
        };
        // Twice the size both ways shows the frame at scale 2 without bars. 320 × 120 fits it at
        // scale 1 with bars 80 wide left and right, and 160 × 160 with bars 20 high above and
        // below.
        for (const Case c :
             {Case{2 * kW, 2 * kH, 0, 0, 2}, Case{2 * kW, kH, kW / 2, 0, 1}, Case{kW, kH + 40, 0, 20, 1}}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
            SDL_SetWindowSize(window, c.width, c.height);
            Director::instance().step(1.0 / 60.0);
            EXPECT_EQ(onWindow->width(), kW);
            EXPECT_EQ(onWindow->height(), kH);
            // Fetched after the resize and the step, since SDL replaces a window's surface when
            // its size changes.
            SDL_Surface* shown = SDL_GetWindowSurface(window);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->w, c.width);
            Image onScreen(c.width, c.height);
            ASSERT_EQ(SDL_ConvertPixels(c.width, c.height, shown->format->format, shown->pixels, shown->pitch,
                                        SDL_PIXELFORMAT_RGBA32, onScreen.pixels.data(), c.width * 4),
                      0);
            constexpr unsigned char black[3] = {0, 0, 0};
            int wrong = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // The frame's pixel that shows at (x, y). At scale 2 the window's columns 0
                    // and 1 both show column 0.
                    const int fx = (x - c.x) / c.scale, fy = (y - c.y) / c.scale;
                    // x and y are tested against the frame's corner and not by the sign of fx and
                    // fy, because integer division rounds towards zero: -1 / 2 would pass for
                    // column 0.
                    const bool inside = x >= c.x && y >= c.y && fx < kW && fy < kH;
                    const unsigned char* got = &onScreen.pixels[static_cast<size_t>((y * c.width + x) * 4)];
                    const unsigned char* want =
                        inside ? &headless.pixels[static_cast<size_t>((fy * kW + fx) * 4)] : black;
                    // Compares three bytes, as the window's alpha says nothing and `black` holds
                    // no fourth one.
                    wrong += !std::equal(got, got + 3, want);
                }
            EXPECT_EQ(wrong, 0);
        }
        Director::instance().setRenderer(nullptr);
    }
}

// The smaller of the two side ratios is the scale. For a window of 400 × 600 they are 0.5 and 1,
// so the frame becomes 400 × 300 with (600 - 300) / 2 = 150 above it. A window without size gives
// an empty rectangle.
TEST(FitFrameInWindowTest, TheFrameFillsTheWindowsNarrowerSideAndIsCentredAlongTheOther) {
    EXPECT_EQ(fitFrameInWindow({800, 600}, {800, 600}), Rect(0, 0, 800, 600));
    EXPECT_EQ(fitFrameInWindow({800, 600}, {1600, 1200}), Rect(0, 0, 1600, 1200));
    EXPECT_EQ(fitFrameInWindow({800, 600}, {1000, 600}), Rect(100, 0, 800, 600));
    EXPECT_EQ(fitFrameInWindow({800, 600}, {400, 600}), Rect(0, 150, 400, 300));
    EXPECT_TRUE(fitFrameInWindow({800, 600}, {0, 0}).isEmpty());
}

// The clear of a frame is left out only under a picture that hides every pixel: a frame drawn
// over a red one must equal the same frame drawn on a fresh renderer.
TEST(RenderClearTest, AFrameShowsNothingOfThePreviousOneWhateverItsFirstPictureCovers) {
    struct Case {
        const char* what;
        // In the frame's coordinates, y up. An inset of 0.6 passes the first pixel's centre at
        // 0.5, so that column or row stays uncovered and needs the clear.
        float x0, y0, x1, y1;
        unsigned char cornerAlpha; // of the picture's top-left texel
        unsigned char opacity;
    };
    const Case cases[] = {
        {"the whole frame", 0, 0, kW, kH, 255, 255},
        {"more than the whole frame", -3, -2, kW + 4, kH + 5, 255, 255},
        {"all but a left column", 0.6f, 0, kW, kH, 255, 255},
        {"all but a top row", 0, 0, kW, kH - 0.6f, 255, 255},
        {"the frame with a clear corner texel", 0, 0, kW, kH, 0, 255},
        {"the frame with a half-clear corner texel", 0, 0, kW, kH, 128, 255},
        {"the frame, nearly opaque", 0, 0, kW, kH, 255, 254},
    };
    Image red(4, 4, 255, 0, 0, 255);
    for (const Case& c : cases) {
        Image picture(4, 4, 20, 200, 40, 255);
        // The alpha byte of the first texel. A single texel that lets the background through is
        // enough to make the clear necessary.
        picture.pixels[3] = c.cornerAlpha;
        const auto texture = Texture::fromImage(picture);
        const Color4B colour{255, 255, 255, c.opacity};
        // Two triangles sharing the diagonal from bottom left to top right. The texture's v is 1
        // at the bottom, because picture rows run from the top down.
        const Vertex quad[6] = {{{c.x0, c.y0}, colour, {0, 1}}, {{c.x1, c.y0}, colour, {1, 1}},
                                {{c.x1, c.y1}, colour, {1, 0}}, {{c.x0, c.y0}, colour, {0, 1}},
                                {{c.x1, c.y1}, colour, {1, 0}}, {{c.x0, c.y1}, colour, {0, 0}}};
        // Uses a new renderer on each call, so the red frame is the one difference between the two
        // results.
        auto drawn = [&](bool afterRed) {
            auto renderer = SdlRenderer::createHeadless(kW, kH);
            // A blue found in neither picture, so that uncovered pixels can be told from both the
            // red frame and the green picture.
            renderer->setClearColor({0, 0, 90, 255});
            if (afterRed) {
                const auto redTexture = Texture::fromImage(red);
                const Vertex all[6] = {{{0, 0}, {}, {0, 1}}, {{kW, 0}, {}, {1, 1}},  {{kW, kH}, {}, {1, 0}},
                                       {{0, 0}, {}, {0, 1}}, {{kW, kH}, {}, {1, 0}}, {{0, kH}, {}, {0, 0}}};
                renderer->beginFrame();
                renderer->drawTriangles(redTexture.get(), all, 6, BlendMode::Alpha);
                renderer->endFrame();
            }
            renderer->beginFrame();
            renderer->drawTriangles(texture.get(), quad, 6, BlendMode::Alpha);
            renderer->endFrame();
            return renderer->readPixels().pixels;
        };
        // Red left over from the first frame would make the two differ.
        EXPECT_EQ(drawn(true), drawn(false)) << c.what;
    }
}

namespace {

// A picture whose every texel differs from its neighbours, so that a pixel sampled from the
// wrong texel, or left out, shows. `hole`: a clear middle and a half-transparent band.
Image pattern(int w, int h, int seed, bool hole) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &img.pixels[static_cast<size_t>((y * w + x) * 4)];
            // The sums run past 255 and wrap in the cast; `seed` shifts the three channels by
            // different amounts, so that the pictures differ from each other too.
            p[0] = static_cast<unsigned char>(x * 37 + y * 11 + seed);
            p[1] = static_cast<unsigned char>(x * 5 + y * 23 + seed * 3);
            p[2] = static_cast<unsigned char>((x ^ y) * 9 + seed * 7);
            p[3] = 255;
            // For 24 × 18 texels the clear middle is columns 7 to 17 of rows 6 to 12, and row 3 is
            // the half-transparent band.
            if (hole && std::abs(x - w / 2) < w / 4 && std::abs(y - h / 2) < h / 4)
                p[0] = p[1] = p[2] = p[3] = 0;
            else if (hole && y == h / 5)
                p[3] = 128;
        }
    return img;
}

// One picture or flat rectangle of a frame, described without a renderer, so that a case can be
// drawn again in another way.
struct Draw {
    // Read by the test that looks up the texture, not by draw(), which goes by the texture it is
    // given.
    int picture;                 // into the case's pictures; -1: flat colour
    // uv below follows the same order, so a change to one must be made to the other.
    std::array<Vec2, 4> corners; // bottom-left, bottom-right, top-right, top-left
    Color4B colour{255, 255, 255, 255};
    BlendMode blend = BlendMode::Alpha;
    bool asTriangles = false; // two triangles that do not share their corners as a quad
    // The picture's corners at the draw's corners (in their order): upright by default.
    std::array<Vec2, 4> uv{Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
};

std::array<Vec2, 4> rect(float x0, float y0, float x1, float y1) {
    return {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
}

// Turns the rectangle about its centre anticlockwise for positive degrees, the opposite of a
// node's setRotation.
std::array<Vec2, 4> turned(float cx, float cy, float w, float h, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(r), s = std::sin(r);
    std::array<Vec2, 4> q = rect(-w / 2, -h / 2, w / 2, h / 2);
    // The new point is computed whole before it is assigned, so both coordinates use the old x.
    for (Vec2& p : q)
        p = {cx + p.x * c - p.y * s, cy + p.x * s + p.y * c};
    return q;
}

// Both ways split the rectangle along the same diagonal, from corner 0 to corner 2, so they
// describe the same area and differ just in how the six vertices are listed.
void draw(SdlRenderer& renderer, Texture* texture, const Draw& d) {
    const auto& q = d.corners;
    const auto& t = d.uv;
    const Color4B c = d.colour;
    if (d.asTriangles) {
        // The second triangle's corners in another order: not taken for a quad.
        const Vertex v[6] = {{q[0], c, t[0]}, {q[1], c, t[1]}, {q[2], c, t[2]},
                             {q[2], c, t[2]}, {q[3], c, t[3]}, {q[0], c, t[0]}};
        renderer.drawTriangles(texture, v, 6, d.blend);
        return;
    }
    // Both triangles begin at corner 0 and share corner 2, the layout of a plain rectangle.
    const Vertex v[6] = {{q[0], c, t[0]}, {q[1], c, t[1]}, {q[2], c, t[2]},
                         {q[0], c, t[0]}, {q[2], c, t[2]}, {q[3], c, t[3]}};
    renderer.drawTriangles(texture, v, 6, d.blend);
}

} // namespace

// A frame's draws are filled but for the pixels later opaque pictures cover: every frame must
// equal the one filled draw by draw (reading the frame after each draw fills it at once, when
// no later draw is known). The pictures above are large enough to cover (over a quarter of the
// frame).
TEST(RenderCoverTest, PixelsLeftOutUnderLaterPicturesNeverShow) {
    // Alpha 254 is the closest to opaque that still lets the background through, so the pixels
    // below must be filled. The tint is opaque and changes colours alone.
    const Color4B translucent{255, 255, 255, 128}, nearlyOpaque{255, 255, 255, 254},
        tinted{200, 100, 50, 255};
    // The picture has 40 × 30 texels, so scale 4 covers the 160 × 120 frame exactly.
    const auto background = [](float scale) { return Draw{0, rect(0, 0, 40 * scale, 30 * scale)}; };
    struct Case {
        const char* what;
        std::vector<Draw> draws;
    };
    // They mix pictures that hide what is below with ones that let it through. The rectangle from
    // (10, 10) to (110, 90), used several times, has 8000 of the frame's 19200 pixels and so is
    // large enough to cover.
    const std::vector<Case> cases = {
        {"an opaque picture over part of the background, reaching out of the frame",
         {background(4), {1, rect(-10, 20, 90, 70)}}},
        {"a translucent picture above", {background(4), {1, rect(10, 10, 110, 90), translucent}}},
        {"a nearly opaque picture above", {background(4), {1, rect(10, 10, 110, 90), nearlyOpaque}}},
        {"a tinted picture above", {background(4), {1, rect(10, 10, 110, 90), tinted}}},
        {"a picture with a hole and a half-transparent row above",
         {background(4), {2, rect(5, 5, 125, 95)}, {2, rect(30.5f, 20.25f, 150.5f, 110.25f)}}},
        {"an opaque picture added above",
         {background(4), {1, rect(10, 10, 110, 90), {}, BlendMode::Additive}}},
        {"an opaque picture turned above", {background(4), {1, turned(80, 60, 70, 50, 30)}}},
        {"an opaque picture drawn as two triangles above",
         {background(4), {1, rect(12.5f, 7.5f, 101.5f, 77.5f), {}, BlendMode::Alpha, true}}},
        {"a background scaled up, partly covered",
         {{0, rect(-3, -7, 40 * 4.6f, 30 * 5.3f)}, {2, rect(20, 30, 120, 100)}, {1, rect(0, 40, 100, 100)}}},
        {"a stack: picture, opaque picture partly above it, translucent one above both",
         {background(4),
          {2, rect(20, 20, 100, 100)},
          {1, rect(50, 0, 160, 60)},
          {1, rect(40, 30, 140, 110), translucent}}},
        {"flat colours above: white, then tinted",
         {background(4), {-1, rect(10, 10, 100, 80)}, {-1, rect(40, 40, 110, 110), tinted}}},
        {"a picture under an additive one under an opaque one",
         {background(4), {2, rect(0, 0, 80, 80), {}, BlendMode::Additive}, {1, rect(20, 20, 100, 100)}}},
        {"the clear around a picture that covers part of the frame", {{1, rect(30, 20, 130, 100)}}},
        {"a picture with a hole whose texture corners are sheared, so its rows sample sideways",
         {background(4),
          {2,
           rect(5, 5, 125, 115),
           {},
           BlendMode::Alpha,
           false,
           {Vec2{0, 1}, Vec2{1, 1}, Vec2{0.6f, 0}, Vec2{-0.4f, 0}}}}},
    };
    // Draw::picture is an index into this list: 0 is the usual background, 1 an opaque picture, 2
    // the one with the hole.
    const std::vector<Image> pictures = {pattern(40, 30, 1, false), pattern(25, 17, 2, false),
                                         pattern(24, 18, 3, true)};
    for (const Case& c : cases) {
        // New textures for each case, shared by its two ways of drawing.
        std::vector<RefPtr<Texture>> textures;
        for (const Image& p : pictures)
            textures.push_back(Texture::fromImage(p));
        auto drawn = [&](bool drawByDraw) {
            auto renderer = SdlRenderer::createHeadless(kW, kH);
            renderer->setClearColor({0, 0, 90, 255});
            renderer->beginFrame();
            for (const Draw& d : c.draws) {
                // A null texture gives a flat rectangle in the draw's own colour.
                draw(*renderer, d.picture < 0 ? nullptr : textures[static_cast<size_t>(d.picture)].get(), d);
                // The pixels are thrown away; the call is made for its effect of filling what has
                // been drawn so far.
                if (drawByDraw)
                    renderer->readPixels();
            }
            renderer->endFrame();
            return renderer->readPixels();
        };
        // Draw by draw first: it uploads the pictures, so that no upload settles the whole
        // frame's draws before its last one is known.
        const Image byDraw = drawn(true);
        const Image whole = drawn(false);
        // Counts differing bytes, up to four for one pixel. Both images come from frames of the
        // same size.
        int differ = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i)
            differ += whole.pixels[i] != byDraw.pixels[i];
        EXPECT_EQ(differ, 0) << c.what;
    }
}

// A picture drawn, then changed and drawn again in the same frame, shows its old pixels at
// the first place and its new ones at the second, as if each were filled at once.
TEST(RenderCoverTest, APictureChangedWithinAFrameShowsWhatItWasAtEachDraw) {
    auto renderer = SdlRenderer::createHeadless(kW, kH);
    const auto texture = Texture::fromImage(solid(4, 4, kRed));
    renderer->beginFrame();
    draw(*renderer, texture.get(), {0, rect(0, 0, 40, 40)});
    // Comes between the two draws of one open frame, so the first draw must be settled with the
    // red pixels before they are replaced.
    texture->setImage(solid(4, 4, kGreen));
    draw(*renderer, texture.get(), {0, rect(80, 0, 120, 40)});
    renderer->endFrame();
    const Image frame = renderer->readPixels();
    auto at = [&](int x, int y) {
        // Turns y, which counts upwards here, into a row from the top: y = 20 is row 99.
        const unsigned char* p = &frame.pixels[static_cast<size_t>(((kH - 1 - y) * kW + x) * 4)];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(20, 20), kRed);
    EXPECT_EQ(at(100, 20), kGreen);
    // Between the two squares, which end at x = 40 and start at x = 80, the clear must show.
    EXPECT_EQ(at(60, 20), kBlack);
}

// ---- pictures held once

// A picture file in a folder of the test's own, read as the texture cache reads it.
class HeldOnceTest : public RenderTest {
protected:
    // The base class goes first, as it makes the scene and renderer that the tests draw with;
    // TearDown undoes the two in reverse.
    void SetUp() override {
        RenderTest::SetUp();
        dir = makeTestTempDir("tovi-held-once");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        RenderTest::TearDown();
    }
    // Saves the image, reads the encoded bytes back and makes the texture of those, so it has
    // something to decode from later. Gives null when the file cannot be read. A second call in
    // one test overwrites the same file.
    RefPtr<Texture> fromFile(const Image& image) {
        const auto file = dir / "picture.png";
        // An EXPECT and not an ASSERT, because gtest's ASSERT can be used only in functions that
        // return nothing.
        EXPECT_TRUE(image.savePng(file));
        auto encoded = Image::readFile(file);
        return encoded ? Texture::fromFile(std::move(*encoded), 1) : nullptr;
    }
    // Centres the picture on `at` and returns the sprite, so that a test can change it afterwards.
    RefPtr<Sprite> show(Texture* texture, Vec2 at) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(at.x, at.y);
        scene->addChild(sprite);
        return sprite;
    }
    std::filesystem::path dir;
};

TEST_F(HeldOnceTest, APictureOfAFileIsHeldOnlyByTheRendererOnceDrawnAndDecodedAgainWhenRead) {
    const Image picture = halves(20, 10, kRed, kGreen);
    auto texture = fromFile(picture);
    ASSERT_TRUE(texture);
    // Asked before anything draws or reads the picture, since either would need it decoded.
    EXPECT_FALSE(texture->holdsImage()) << "not decoded before it is needed";
    show(texture, {80, 60});
    Expected want(kW, kH, kBlack);
    want.fillRect(70, 55, 80, 65, kRed);
    want.fillRect(80, 55, 90, 65, kGreen);
    ASSERT_TRUE(matches(frame(), want));
    EXPECT_FALSE(texture->holdsImage());
    // 20 × 10 pixels of 4 bytes are 800; an image still held beside the renderer's copy would
    // double that.
    EXPECT_EQ(texture->bytes(), 20u * 10 * 4) << "its one copy, the renderer's";

    EXPECT_EQ(texture->image().pixels, picture.pixels) << "read, it is decoded again";
    // Reading the image must leave the renderer's picture usable: the same frame comes out again.
    EXPECT_TRUE(matches(frame(), want));

    // A picture made in code has nothing to be made again from: it keeps its image.
    auto made = Texture::fromImage(solid(10, 10, kBlue));
    show(made, {20, 20});
    frame();
    EXPECT_TRUE(made->holdsImage());
}

TEST_F(HeldOnceTest, DrawsThatChangeNoPixelDecodeNothing) {
    auto texture = fromFile(solid(10, 10, kRed));
    auto sprite = show(texture, {80, 60});
    // The count is shared by the whole program and earlier tests add to it, so it is compared with
    // this starting value and not with 0.
    const auto decodes = Image::decodeCount();
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"transparent", [&] { sprite->setOpacity(0); }},
        {"at scale 0", [&] { sprite->setScale(0); }},
        {"beside the frame", [&] { sprite->setPosition(-40, 60); }},
        {"above the frame", [&] { sprite->setPosition(80, kH + 40); }},
    };
    for (const Case& c : cases) {
        // Makes the sprite visible again before each case, so that the one change under test is
        // all that hides it. No frame is drawn in this state, as that would decode the picture.
        sprite->setOpacity(255);
        sprite->setScale(1);
        sprite->setPosition(80, 60);
        c.set();
        EXPECT_TRUE(matches(frame(), Expected(kW, kH, kBlack), 0)) << c.what;
        // Checked beside the black frame: a picture decoded for nothing would change no pixel and
        // show up just here.
        EXPECT_EQ(Image::decodeCount(), decodes) << c.what;
    }
    // The smallest opacity above 0, so the picture counts as shown. The last case left the sprite
    // above the frame, hence the position set again below.
    sprite->setOpacity(1);
    sprite->setPosition(80, 60);
    frame();
    // Exactly one more: the picture is decoded on its first visible frame, which also shows that
    // the counter does move.
    EXPECT_EQ(Image::decodeCount(), decodes + 1) << "faintly shown, it is decoded";
}
