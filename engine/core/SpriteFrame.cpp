/*
 * Describes one picture inside a texture. init takes pixel values and derives the point values by
 * dividing by the content scale factor, while cornerUVs turns a pixel rectangle into texture
 * coordinates for four corners. It is static, so sprites can use it with a rectangle of their own.
 */
#include "core/SpriteFrame.h"

#include "core/Director.h"

namespace pollen {

SpriteFrame* SpriteFrame::createWithPixels(Texture2D* texture, const Rect& rect, bool rotated,
                                           const Vec2& offset, const Size& originalSize) {
    return createWithInit<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithPixels(Texture2D* texture, const Rect& rect) {
    // The whole picture is in the rectangle: no offset, and the original size equals its size.
    return createWithInit<SpriteFrame>(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createEmpty(const std::string& name) {
    SpriteFrame* frame = createWithInit<SpriteFrame>(nullptr, Rect(), false, Vec2(), Size());
    frame->setName(name);
    return frame;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    m_texture = texture;
    m_rectInPixels = rect;
    m_rotated = rotated;
    m_offsetInPixels = offset;
    // Untrimmed frames often leave the original size out.
    m_originalSizeInPixels =
        (originalSize.width <= 0.f || originalSize.height <= 0.f) ? rect.size : originalSize;
    float scale = Director::getInstance()->getContentScaleFactor();
    // Guards the divisions below; at scale 2 a rectangle 60 pixels wide becomes 30 points.
    if (scale <= 0.f) scale = 1.f;
    m_rect = Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                  rect.size.height / scale);
    m_offset = Vec2(offset.x / scale, offset.y / scale);
    m_originalSize =
        Size(m_originalSizeInPixels.width / scale, m_originalSizeInPixels.height / scale);
    return true;
}

bool SpriteFrame::getCornerUVs(float (&u)[4], float (&v)[4]) const {
    // Without a texture there is no size to divide by, and u and v stay unwritten.
    if (!m_texture) return false;
    return cornerUVs(m_rectInPixels, m_rotated, m_texture->getPixelsWide(),
                     m_texture->getPixelsHigh(), u, v);
}

bool SpriteFrame::cornerUVs(const Rect& r, bool rotated, int pixelsWide, int pixelsHigh,
                            float (&u)[4], float (&v)[4]) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    const float texW = static_cast<float>(pixelsWide);
    const float texH = static_cast<float>(pixelsHigh);
    float left = r.origin.x / texW;
    // Rectangles start at the top-left and v grows downwards, so top is the smaller v.
    float top = r.origin.y / texH;
    if (rotated) {
        // Stored turned 90° clockwise: the region is height wide and width high.
        float right = (r.origin.x + r.size.height) / texW;
        float bottom = (r.origin.y + r.size.width) / texH;
        // The upright picture's bottom-left corner lies at the region's top-left. A 20 x 10
        // picture at (0, 0) of a 100 x 100 texture fills 10 x 20 there, so its bottom edge runs
        // from (0, 0) to (0, 0.2).
        u[0] = left, v[0] = top;
        u[1] = left, v[1] = bottom;
        u[2] = right, v[2] = top;
        u[3] = right, v[3] = bottom;
    } else {
        float right = (r.origin.x + r.size.width) / texW;
        float bottom = (r.origin.y + r.size.height) / texH;
        // Corners 0 and 1 are the bottom edge and take the larger v.
        u[0] = left, v[0] = bottom;
        u[1] = right, v[1] = bottom;
        u[2] = left, v[2] = top;
        u[3] = right, v[3] = top;
    }
    return true;
}

}  // namespace pollen
