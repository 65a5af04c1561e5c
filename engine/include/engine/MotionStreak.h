// MotionStreak: a ribbon that trails a moving node. Its owner sets its position at each
// move; the streak records a point whenever it has moved at least the minimum segment since
// the last one, and draws a textured, tinted ribbon of the stroke width through the points
// and its current position, each point fading out over the fade time. The points are kept in
// the parent's space, so the ribbon stays where it was drawn while the streak moves on.
// Ageing runs on a per-frame timer: only in the running scene, paused with the node.
// Depends on: Node, Renderer, TextureCache.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

class MotionStreak : public Node {
public:
    // At most this many points are kept; the oldest go first.
    static constexpr size_t kMaxPoints = 1024;

    // A picture that cannot be loaded gives the texture cache's error line; the ribbon is then
    // drawn in flat colour.
    static RefPtr<MotionStreak> create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                       std::string_view textureFile);
    // The same with a texture made in code (null: flat colour).
    static RefPtr<MotionStreak> createWithTexture(float fadeTime, float minSegment, float strokeWidth,
                                                  Color3B color, Texture* texture);
    // A streak with no point yet, tinted `color`; a negative minimum segment counts as 0.
    MotionStreak(float fadeTime, float minSegment, float strokeWidth, Color3B color, RefPtr<Texture> texture,
                 std::string textureFile);
    ~MotionStreak() override;
    std::string className() const override { return "MotionStreak"; }

    // As made.
    float getFadeTime() const { return fadeTime_; }
    float getMinSegment() const { return minSegment_; }
    float getStrokeWidth() const { return strokeWidth_; }
    Texture* getTexture() const { return texture_.get(); }
    std::string describeTexture() const override { return textureFile_; }

    struct Point {
        Vec2 position; // in the parent's space
        float age;     // seconds since it was recorded
    };
    // Recorded points, oldest first (the current position is not among them until recorded).
    const std::vector<Point>& points() const { return points_; }
    // Forgets every point; the ribbon starts again from the current position.
    void reset();

    // Ages the points by dt seconds and drops those older than the fade time.
    void update(float dt);

    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld, float parentOpacity) override;
    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

protected:
    // Records a point when the new position is at least the minimum segment from the last one.
    void moved() override;

private:
    void ensureScheduled();

    float fadeTime_;
    float minSegment_;
    float strokeWidth_;
    RefPtr<Texture> texture_;
    std::string textureFile_;
    std::vector<Point> points_;
    bool placed_ = false;
    AffineTransform parentWorld_;
    std::vector<Vertex> vertices_;
};

} // namespace engine
