// Where a frame can differ from the one before: the boxes cover every pixel that two frames
// drawn in full show differently, whatever changed (draws moved, tinted, painted, came, went or
// changed places, anywhere in the order), there are at most kMaxBoxes of them, a small change
// is not given the whole frame and changes far apart are not given one box around both. The
// GL ES renderer, drawing a frame over the one before only in its boxes, shows what it shows
// when it draws that frame in full.
#include "render/FrameRecord.h"

#include "engine/GlesRenderer.h"
#include "engine/Image.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using detail::FrameRecord;

namespace {

constexpr int kW = 120, kH = 80;

// A draw: a picture (or a flat colour, for none) over a rectangle, tinted.
struct Quad {
    Texture* picture;
    float x, y, w, h;
    Color4B tint{};
    BlendMode blend = BlendMode::Alpha;
};
using Frame = std::vector<Quad>;

std::vector<Vertex> cornersOf(const Quad& q) {
    const Vertex bl{{q.x, q.y}, q.tint, {0, 1}}, br{{q.x + q.w, q.y}, q.tint, {1, 1}};
    const Vertex tr{{q.x + q.w, q.y + q.h}, q.tint, {1, 0}}, tl{{q.x, q.y + q.h}, q.tint, {0, 0}};
    return {bl, br, tr, bl, tr, tl};
}

FrameRecord recordOf(const Frame& frame) {
    FrameRecord record;
    record.start({0, 0, 0, 255});
    for (const Quad& q : frame)
        record.add(q.picture, cornersOf(q).data(), 6, q.blend);
    return record;
}

void draw(Renderer& renderer, const Frame& frame) {
    renderer.beginFrame();
    for (const Quad& q : frame)
        renderer.drawTriangles(q.picture, cornersOf(q).data(), 6, q.blend);
    renderer.endFrame();
}

// The frame drawn in full by the software renderer.
Image drawn(const Frame& frame) {
    auto renderer = SdlRenderer::createHeadless(kW, kH);
    draw(*renderer, frame);
    return renderer->readPixels();
}

// The frames drawn one after the other by one GL ES renderer (the last over the one before),
// or the last alone.
Image drawnWithGles(const std::vector<const Frame*>& frames) {
    auto renderer = GlesRenderer::createHeadless(kW, kH);
    for (const Frame* f : frames)
        draw(*renderer, *f);
    return renderer->readPixels();
}

class FrameRecordTest : public ::testing::Test {
public:
    // Two pictures of one size, one partly transparent, and one that gets painted.
    RefPtr<Texture> red = Texture::fromImage(Image(8, 8, 220, 30, 30, 255));
    RefPtr<Texture> glass = Texture::fromImage(Image(8, 8, 30, 30, 220, 120));
    RefPtr<Texture> painted = Texture::fromImage(Image(8, 8, 30, 220, 30, 255));

    // A scene of several pictures, one over another in places, the first two over a flat
    // backdrop.
    Frame scene() const {
        return {{nullptr, 0, 0, 45, 40, {40, 60, 80, 255}},
                {red.get(), 10, 10, 20, 20},
                {glass.get(), 20, 15, 20, 20},
                {nullptr, 50, 40, 16, 12, {250, 250, 0, 255}},
                {painted.get(), 70, 10, 24, 24},
                {glass.get(), 80, 50, 30, 20},
                {red.get(), 5, 55, 12, 12}};
    }
};

struct Change {
    const char* name;
    std::function<void(Frame&, FrameRecordTest&)> apply;
};

TEST_F(FrameRecordTest, TheBoxesCoverEveryPixelThatChangedAndNoMore) {
    const Change changes[] = {
        {"a draw moved", [](Frame& f, FrameRecordTest&) { f[2].x += 3.5f; }},
        {"a draw tinted",
         [](Frame& f, FrameRecordTest&) {
             f[4].tint = {255, 128, 128, 255};
         }},
        {"a draw faded", [](Frame& f, FrameRecordTest&) { f[1].tint.a = 90; }},
        {"a draw added at the start",
         [](Frame& f, FrameRecordTest& t) {
             f.insert(f.begin(), {t.painted.get(), 40, 5, 10, 10});
         }},
        {"a draw added in the middle",
         [](Frame& f, FrameRecordTest& t) {
             f.insert(f.begin() + 3, {t.red.get(), 30, 30, 10, 10});
         }},
        {"a draw taken away at the start", [](Frame& f, FrameRecordTest&) { f.erase(f.begin()); }},
        {"a draw taken away in the middle and another added at the end",
         [](Frame& f, FrameRecordTest& t) {
             f.erase(f.begin() + 3);
             f.push_back({t.glass.get(), 100, 5, 12, 12});
         }},
        {"a draw taken away just before another of its picture",
         [](Frame& f, FrameRecordTest&) { f.erase(f.begin() + 2); }},
        {"two draws that overlap changed places", [](Frame& f, FrameRecordTest&) { std::swap(f[1], f[2]); }},
        {"a draw showing another picture", [](Frame& f, FrameRecordTest& t) { f[5].picture = t.red.get(); }},
        {"a picture painted",
         [](Frame&, FrameRecordTest& t) {
             t.painted->copyRect(Image(8, 8, 250, 250, 250, 255), 2, 2, 3, 3);
         }},
        {"a draw added instead of a flat colour",
         [](Frame& f, FrameRecordTest& t) {
             f[3] = {t.red.get(), 50, 40, 16, 12};
         }},
        {"many little draws added all over",
         [](Frame& f, FrameRecordTest& t) {
             for (int i = 0; i < 24; ++i)
                 f.push_back({t.red.get(), static_cast<float>((i * 37) % 110),
                              static_cast<float>((i * 23) % 70), 3, 3});
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const Frame before = scene();
        const FrameRecord earlier = recordOf(before);
        const Image old = drawn(before);
        Frame after = before;
        c.apply(after, *this);
        const Image now = drawn(after);
        const auto boxes = recordOf(after).changedBoxes(earlier, kW, kH);
        ASSERT_TRUE(boxes) << "a change of a few draws is given the whole frame";
        EXPECT_LE(boxes->size(), FrameRecord::kMaxBoxes);
        long covered = 0;
        for (const FrameRecord::Box& b : *boxes)
            covered += b.area();
        EXPECT_LE(covered, kW * kH / 2);
        int missed = 0, changed = 0;
        for (int row = 0; row < kH; ++row)
            for (int x = 0; x < kW; ++x) {
                const size_t at = (static_cast<size_t>(row) * kW + x) * 4;
                if (std::equal(&old.pixels[at], &old.pixels[at] + 4, &now.pixels[at]))
                    continue;
                ++changed;
                const int y = kH - 1 - row; // the boxes count rows from the bottom
                bool inside = false;
                for (const FrameRecord::Box& b : *boxes)
                    inside = inside || (b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1);
                missed += inside ? 0 : 1;
            }
        EXPECT_GT(changed, 0) << "the case changes nothing that shows";
        EXPECT_EQ(missed, 0) << "pixels that changed outside every box";
        EXPECT_EQ(drawnWithGles({&before, &after}).pixels, drawnWithGles({&after}).pixels)
            << "drawn again in its boxes, the frame is not the frame drawn in full";
        red->setImage(Image(8, 8, 220, 30, 30, 255));
        painted->setImage(Image(8, 8, 30, 220, 30, 255));
    }
}

TEST_F(FrameRecordTest, TheSameDrawsGiveNoBoxesAndAChangedClearGivesTheWholeFrame) {
    const FrameRecord earlier = recordOf(scene());
    const auto same = recordOf(scene()).changedBoxes(earlier, kW, kH);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->empty());
    FrameRecord cleared = recordOf(scene());
    cleared.start({0, 0, 40, 255});
    EXPECT_FALSE(cleared.changedBoxes(earlier, kW, kH));
    Frame moved = scene();
    for (Quad& q : moved)
        q.y += 2;
    moved.push_back({red.get(), 0, 0, kW, kH});
    EXPECT_FALSE(recordOf(moved).changedBoxes(earlier, kW, kH)) << "a change over most of the frame";
}

TEST_F(FrameRecordTest, ChangesFarApartAreBoxesOfTheirOwn) {
    const FrameRecord earlier = recordOf(scene());
    Frame after = scene();
    after[1].x += 2; // lower left
    after[5].y -= 2; // upper right
    const auto boxes = recordOf(after).changedBoxes(earlier, kW, kH);
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->size(), 2u);
}

TEST(FrameRecordBoxes, ADrawFillsABoxOnlyWhenItsTwoTrianglesMakeARectangleHoldingIt) {
    auto fills = [](std::vector<Vertex> v, FrameRecord::Box box) {
        FrameRecord r;
        r.start({});
        r.add(nullptr, v.data(), v.size(), BlendMode::Alpha);
        return r.fillsBox(0, box);
    };
    auto at = [](float x, float y) { return Vertex{{x, y}, {}, {}}; };
    const Vertex bl = at(0, 0), br = at(20, 0), tr = at(20, 10), tl = at(0, 10);
    EXPECT_TRUE(fills({bl, br, tr, bl, tr, tl}, {0, 0, 20, 10}));
    EXPECT_TRUE(fills({br, tr, tl, br, tl, bl}, {5, 2, 15, 8})) << "the other diagonal";
    EXPECT_FALSE(fills({bl, br, tr, bl, tr, tl}, {0, 0, 21, 10})) << "the box reaches past it";
    EXPECT_FALSE(fills({bl, br, tr, bl, br, tl}, {0, 0, 20, 10})) << "two triangles that overlap";
    EXPECT_FALSE(fills({bl, br, tr, bl, tr, at(5, 10)}, {0, 0, 20, 10})) << "a corner that is not one";
    EXPECT_FALSE(fills({bl, br, tr}, {0, 0, 20, 10})) << "one triangle";
}

} // namespace
