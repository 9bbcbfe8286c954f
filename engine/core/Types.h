/*
 * Defines small values that are copied freely and own nothing. A Rect is made of a Vec2 and a
 * Size, and an AffineTransform maps points and rectangles from one coordinate space to another.
 * Default construction gives a definite value in each case: zero for geometry, opaque white for
 * colours, the identity for a transform.
 */
#pragma once
/// Plain value types of the engine: points, sizes, rectangles, colours and 2D transforms.
/// Units are design points unless a name says pixels.

#include <cstdint>

namespace pollen {

// Equality is exact, with no tolerance, so two results that agree on paper can still compare
// unequal after rounding.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const;
    float distance(const Vec2& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const {
        return width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// The far edges are computed from origin and size on each call. The constructors do not reorder
// anything: a negative width puts getMaxX below getMinX, and containsPoint then fails for every
// point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    /// Edges included, as touch tests on buttons expect.
    bool containsPoint(const Vec2& p) const;
    bool intersectsRect(const Rect& r) const;
    // An empty rectangle still counts with its origin: (0, 0, 0, 0) joined with (5, 5, 2, 2) gives
    // (0, 0, 7, 7).
    Rect unionWith(const Rect& r) const;
    // Without a common area the size is zero, while the origin still holds the larger of the near
    // edges.
    Rect intersection(const Rect& r) const;
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE;
    static const Color3B BLACK;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // concat and inverse fill these fields by position in a brace list, so reordering them would
    // change results without a compile error.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    static const AffineTransform IDENTITY;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies this one first, then `parent`.
    AffineTransform concat(const AffineTransform& parent) const;
    AffineTransform inverse() const;
    // The result is axis-aligned, so for a rotated rectangle it can be larger than the shape
    // itself, and mapping it back need not give r.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace pollen
