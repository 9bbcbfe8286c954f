#pragma once
/// Quads for renderer tests, shared by the software, OpenGL ES and window tests.

#include "core/Renderer.h"
#include "core/Types.h"

namespace pollen {

/// An axis-aligned quad showing the uv rectangle [u0, u1] x [v0, v1] (v from the top).
inline Quad rectQuad(const Rect& r, const Color4B& color, float u0 = 0, float v0 = 0, float u1 = 1,
                     float v1 = 1) {
    Quad q;
    q.color = color;
    q.corners[0] = {{r.getMinX(), r.getMinY()}, u0, v1};
    q.corners[1] = {{r.getMaxX(), r.getMinY()}, u1, v1};
    q.corners[2] = {{r.getMinX(), r.getMaxY()}, u0, v0};
    q.corners[3] = {{r.getMaxX(), r.getMaxY()}, u1, v0};
    return q;
}

}  // namespace pollen
