// MotionStreak: recording points as the node moves, ageing them on a timer, and drawing the
// ribbon as one batch of triangles in the parent's space.
// Depends on: Node (timer), TextureCache.
#include "engine/MotionStreak.h"

#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kTimerKey = "motion_streak_update";
}

RefPtr<MotionStreak> MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                          std::string_view textureFile) {
    RefPtr<Texture> texture = TextureCache::instance().addImage(textureFile);
    return make<MotionStreak>(fadeTime, minSegment, strokeWidth, color, texture, std::string(textureFile));
}

RefPtr<MotionStreak> MotionStreak::createWithTexture(float fadeTime, float minSegment, float strokeWidth,
                                                     Color3B color, Texture* texture) {
    // The texture's own name stands in for the file name; a null texture gives an empty one.
    return make<MotionStreak>(fadeTime, minSegment, strokeWidth, color, RefPtr<Texture>(texture),
                              texture ? texture->name() : std::string());
}

MotionStreak::MotionStreak(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                           RefPtr<Texture> texture, std::string textureFile)
    : fadeTime_(fadeTime), minSegment_(std::max(0.0f, minSegment)), strokeWidth_(strokeWidth),
      texture_(std::move(texture)), textureFile_(std::move(textureFile)) {
    followMoves();
    setColor(color);
    ensureScheduled();
}

MotionStreak::~MotionStreak() = default;

void MotionStreak::ensureScheduled() {
    // The key makes this repeatable: the constructor and each onEnter() call it, yet only one
    // timer runs. Two would age the points twice as fast.
    if (!isScheduled(kTimerKey))
        schedule([this](float dt) { update(dt); }, kTimerKey, 0.0f);
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // A clean-up (removal) drops the timer; a streak that comes back keeps fading.
    ensureScheduled();
}

void MotionStreak::moved() {
    const Vec2 p = getPosition();
    placed_ = true;
    // Points closer than minSegment_ to the last recorded one are skipped. With 10 and a last
    // point at x = 0, moves to 4 and 9 record nothing and a move to 12 does. An empty list takes
    // any position.
    if (points_.empty() || points_.back().position.distance(p) >= minSegment_) {
        // The oldest point goes first, so the list never grows past kMaxPoints and stays in order
        // from oldest to newest.
        if (points_.size() >= kMaxPoints)
            points_.erase(points_.begin());
        points_.push_back({p, 0.0f});
    }
}

void MotionStreak::reset() {
    // The next move starts a new ribbon, with no link to the old one.
    points_.clear();
}

void MotionStreak::update(float dt) {
    for (Point& p : points_)
        p.age += std::max(0.0f, dt);
    // Points go as soon as their alpha would reach zero, so with a positive fadeTime_ those that
    // remain have age / fadeTime_ below 1.
    std::erase_if(points_, [this](const Point& p) { return p.age >= fadeTime_; });
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentWorld, float parentOpacity) {
    // Points are recorded with getPosition(), in the parent's space. draw() is handed the streak's
    // own transform, which would shift them a second time, so the parent's is kept for it.
    parentWorld_ = parentWorld;
    Node::visit(renderer, parentWorld, parentOpacity);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform&, float opacity) {
    // The ribbon runs through the recorded points and on to where the streak is now.
    struct Knot {
        Vec2 at;
        float alpha;
    };
    std::vector<Knot> knots;
    knots.reserve(points_.size() + 1);
    for (const Point& p : points_)
        knots.push_back({p.position, fadeTime_ > 0.0f ? 1.0f - p.age / fadeTime_ : 0.0f});
    // Moves shorter than minSegment_ leave no point, so the current position is added as a fully
    // opaque end. The small limit avoids a piece of no length when the last point is already
    // there.
    if (placed_ && !points_.empty() && points_.back().position.distance(getPosition()) > 1e-3f)
        knots.push_back({getPosition(), 1.0f});
    if (knots.size() < 2)
        return;

    const Color3B tint = getColor();
    const float half = strokeWidth_ * 0.5f;
    const size_t n = knots.size();
    std::vector<Vec2> left(n), right(n);
    Vec2 normal{0, half};
    for (size_t i = 0; i < n; ++i) {
        // The direction at a knot runs from the knot before it to the one after; the ends use
        // their single neighbour. For (0,0), (10,0), (10,10) the middle direction is (10,10),
        // which mitres the corner.
        const Vec2 t = knots[std::min(i + 1, n - 1)].at - knots[i == 0 ? 0 : i - 1].at;
        const float len = t.length();
        // Neighbours at the same place give no direction, so the previous normal is kept and a
        // division by zero avoided.
        if (len > 0.0f)
            normal = Vec2{-t.y, t.x} * (half / len);
        // The offset is added before the transform, so the stroke width scales with the parent.
        left[i] = parentWorld_.apply(knots[i].at + normal);
        right[i] = parentWorld_.apply(knots[i].at - normal);
    }
    auto colorAt = [&](size_t i) {
        const float a = std::clamp(knots[i].alpha * opacity, 0.0f, 1.0f);
        return Color4B{tint.r, tint.g, tint.b, static_cast<unsigned char>(std::lround(a * 255.0f))};
    };
    // vertices_ is a member, so its memory is reused from one draw to the next.
    vertices_.clear();
    vertices_.reserve((n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        // u runs across the stroke (0 on the left), v along it (0 at the oldest point).
        const float v0 = static_cast<float>(i) / static_cast<float>(n - 1);
        const float v1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const Color4B c0 = colorAt(i), c1 = colorAt(i + 1);
        const Vertex l0{left[i], c0, {0, v0}}, r0{right[i], c0, {1, v0}};
        const Vertex l1{left[i + 1], c1, {0, v1}}, r1{right[i + 1], c1, {1, v1}};
        // Two triangles per piece share the diagonal from r0 to l1, hence six vertices for each
        // pair of knots.
        vertices_.insert(vertices_.end(), {l0, r0, l1, r0, r1, l1});
    }
    renderer.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), BlendMode::Alpha);
}

} // namespace engine
