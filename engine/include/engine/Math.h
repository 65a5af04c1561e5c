// Math: points, sizes, rectangles and 2D affine transforms.
// Coordinates are y-up with the origin at the bottom-left; angles are in degrees.
#pragma once

#include <cmath>
#include <optional>

namespace engine {

// A point or a displacement.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    // (0, 0), or (x_, y_).
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    // Component-wise sums and differences, scaling by a number, negation; exact as float is.
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // True when both components are equal (no tolerance).
    constexpr bool operator==(const Vec2&) const = default;
    // The Euclidean length; 0 for (0, 0).
    float length() const { return std::sqrt(x * x + y * y); }
    // The Euclidean distance to `o`.
    float distance(Vec2 o) const { return (*this - o).length(); }
};

// A width and a height (content sizes, the window).
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    // 0 x 0, or w x h.
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Both sides times `s`.
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    // True when both sides are equal (no tolerance).
    constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    Vec2 origin;
    Size size;

    // The empty rectangle at (0, 0), or the one at (x, y) / `o` of size w x h / `s`.
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    // Its edges and its middle on each axis.
    constexpr float minX() const { return origin.x; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    // An empty rectangle (no width or no height) contains and meets nothing.
    constexpr bool isEmpty() const { return size.width <= 0.0f || size.height <= 0.0f; }
    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        return !isEmpty() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // True when the two share a point (touching edges count); never for an empty one.
    constexpr bool intersectsRect(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() &&
               !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    // True when origin and size are equal (no tolerance).
    constexpr bool operator==(const Rect&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The transform that changes nothing.
    static constexpr AffineTransform identity() { return {}; }
    // A move by (x, y).
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // A scale by sx along x and sy along y about the origin.
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation by `degrees` in a y-up space.
    static AffineTransform rotation(float degrees);

    // The point `p` transformed.
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * other: applies `other` first, then this.
    AffineTransform operator*(const AffineTransform& o) const;
    // How the transform scales areas (negative when it mirrors; 0 when it collapses space).
    float determinant() const { return a * d - b * c; }
    // Empty when the transform collapses space (a zero scale somewhere).
    std::optional<AffineTransform> inverse() const;
    // The axis-aligned box around the four corners of `r` transformed.
    Rect applyToRect(const Rect& r) const;
};

// A colour, 0..255 a channel; white when made.
struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    // True when every channel is equal.
    constexpr bool operator==(const Color3B&) const = default;
    // (255, 255, 255).
    static constexpr Color3B white() { return {255, 255, 255}; }
};

// A colour with alpha, 0..255 a channel (alpha 255 opaque); opaque white when made.
struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    // True when every channel is equal.
    constexpr bool operator==(const Color4B&) const = default;
};

// A colour with alpha, 0..1 a channel; opaque white when made.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

} // namespace engine
