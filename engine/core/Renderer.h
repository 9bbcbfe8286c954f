#pragma once
/// What a drawing backend must provide. Nodes hand it quads already in world space (design
/// points, origin bottom left); the backend maps design points to its pixels.

#include "core/Types.h"

namespace pollen {

class Texture2D;

struct QuadVertex {
    Vec2 position;  ///< world space, design points
    float u = 0.f;  ///< texture coordinates, 0..1, v from the top of the picture
    float v = 0.f;
};

/// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex corners[4];
    Color4B color;  ///< tint (multiplied) and opacity
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;
    /// A textured quad; texture may be null for a solid quad of `quad.color`.
    virtual void drawQuad(const Texture2D* texture, const Quad& quad) = 0;
    /// Clipping in world space (design points); nested rectangles intersect.
    virtual void pushScissor(const Rect& worldRect) = 0;
    virtual void popScissor() = 0;
    /// The clip in force, for skipping what cannot show (empty size when nothing can).
    virtual Rect currentScissor() const = 0;
};

}  // namespace pollen
