/*
 * Computes rectangle tests and overlaps from their edges, and composes, inverts and applies
 * transforms through their six coefficients.
 */
#include "core/Types.h"

#include <algorithm>
#include <cmath>

namespace pollen {

// Constant-initialised through the constexpr constructor, so other static objects can use it
// whatever the order of initialisation.
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Shared edges count: (0, 0, 10, 10) and (10, 0, 5, 5) intersect here, though intersection gives
// them zero size.
bool Rect::intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

Rect Rect::unionWith(const Rect& r) const {
    float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
    float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::intersection(const Rect& r) const {
    float x0 = std::max(getMinX(), r.getMinX()), y0 = std::max(getMinY(), r.getMinY());
    float x1 = std::min(getMaxX(), r.getMaxX()), y1 = std::min(getMaxY(), r.getMaxY());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.f, 0.f};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, the reverse takes it to 26.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    return {a * p.a + b * p.c, a * p.b + b * p.d,          c * p.a + d * p.c,
            c * p.b + d * p.d, tx * p.a + ty * p.c + p.tx, tx * p.b + ty * p.d + p.ty};
}

// A zero determinant has no inverse and gives IDENTITY. Scaling by 2 with tx = 10 inverts to
// scaling by 0.5 with tx = -5.
AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0.f) return IDENTITY;
    float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// Rotation or a flip can make any corner the extreme one, so all four are mapped: a quarter turn
// (a = d = 0, b = 1, c = -1) takes (0, 0, 10, 4) to (-4, 0, 4, 10).
Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p0 = apply({r.getMinX(), r.getMinY()}), p1 = apply({r.getMaxX(), r.getMinY()});
    Vec2 p2 = apply({r.getMinX(), r.getMaxY()}), p3 = apply({r.getMaxX(), r.getMaxY()});
    float x0 = std::min({p0.x, p1.x, p2.x, p3.x}), x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    float y0 = std::min({p0.y, p1.y, p2.y, p3.y}), y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pollen
