// Affine transform helpers.
#include "engine/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {

// Builds, combines and inverts 2D affine transforms in which a point maps to x' = a*x + c*y + tx
// and y' = b*x + d*y + ty.
AffineTransform AffineTransform::rotation(float degrees) {
    // Clockwise in a y-up space is a negative mathematical angle.
    const double r = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    // For 90 degrees cs is about 0 and sn is -1, so (1, 0) lands on (0, -1).
    const float cs = static_cast<float>(std::cos(r));
    const float sn = static_cast<float>(std::sin(r));
    return {cs, sn, -sn, cs, 0, 0};
}

// The right operand applies first: a point goes through o, then through this transform.
AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<AffineTransform> AffineTransform::inverse() const {
    const float det = determinant();
    // A collapsed or overflowed matrix yields nullopt instead of infinities or NaN from the
    // division.
    if (det == 0.0f || !std::isfinite(det))
        return std::nullopt;
    const float inv = 1.0f / det;
    return AffineTransform{
        d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                       apply({r.maxX(), r.maxY()})};
    // Rotation or mirroring can swap the corners' order, so the bounds come from all four.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
