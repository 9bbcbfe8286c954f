#pragma once
/// One picture inside a texture: its rectangle, whether it is stored turned 90° clockwise, and
/// how it was trimmed (offset of the kept part's centre from the original centre, original
/// size). Holds a reference to its texture. A frame without texture is "empty" and draws nothing.

#include <string>

#include "core/Ref.h"
#include "core/Texture2D.h"
#include "core/Types.h"

namespace pollen {

class SpriteFrame : public Ref {
public:
    /// Values in pixels of the texture; rect in the texture's top-left-origin pixel space, with
    /// the frame's own (unrotated) width and height; offset with y upwards.
    static SpriteFrame* createWithPixels(Texture2D* texture, const Rect& rect, bool rotated,
                                         const Vec2& offset, const Size& originalSize);
    /// The whole rectangle untrimmed, unrotated.
    static SpriteFrame* createWithPixels(Texture2D* texture, const Rect& rect);
    /// A frame that draws nothing; stands in for missing frames.
    static SpriteFrame* createEmpty(const std::string& name);

    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    bool isEmpty() const { return !m_texture; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    const Rect& getRectInPixels() const { return m_rectInPixels; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffsetInPixels() const { return m_offsetInPixels; }
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }

    /// The same values in points (pixels over the content scale factor at creation).
    const Rect& getRect() const { return m_rect; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

    /// Texture coordinates of the frame's corners (bottom-left, bottom-right, top-left,
    /// top-right as shown), turning a rotated region back; false for an empty frame.
    bool getCornerUVs(float (&u)[4], float (&v)[4]) const;
    /// The same for any region of a picture of texW × texH pixels (sprites made without a
    /// frame use it too); false when the picture is empty.
    static bool cornerUVs(const Rect& rectInPixels, bool rotated, int texW, int texH, float (&u)[4],
                          float (&v)[4]);

private:
    RefPtr<Texture2D> m_texture;
    std::string m_name;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Vec2 m_offsetInPixels;
    Size m_originalSizeInPixels;
    Rect m_rect;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace pollen
