#pragma once
/// A node that shows one picture: a sprite frame or a rectangle of a texture. Holds references
/// to its frame and texture. Anchor (0.5, 0.5); content size is the frame's original
/// (untrimmed) size in points.

#include <string>
#include <string_view>

#include "core/Node.h"
#include "core/Renderer.h"
#include "core/SpriteFrame.h"
#include "core/Texture2D.h"

namespace pollen {

class Sprite : public Node {
public:
    /// Without picture (draws nothing; derived classes that only carry children).
    static Sprite* create();
    /// A picture file (resource name or full path). A name that is no file but a known sprite
    /// frame shows that frame; a missing picture gives an empty sprite (logged).
    static Sprite* create(const std::string& file);
    /// `rect` in points of the picture.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A missing frame gives an empty sprite (logged once by the frame cache).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& file);

    // --- Picture ----------------------------------------------------------------------------
    /// Shows the frame; content size becomes its original size. Null is ignored.
    virtual void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    /// A frame of the sprite-frame cache; a missing one shows nothing (logged once).
    void setSpriteFrame(std::string_view name);
    void setDisplayFrameWithName(std::string_view name) { setSpriteFrame(name); }
    SpriteFrame* displayFrame() const { return m_frame.get(); }
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const;
    Texture2D* getTexture() const { return m_texture.get(); }
    /// Keeps the texture rectangle; a sprite without one takes the whole picture.
    virtual void setTexture(Texture2D* texture);

    /// In points of the texture; the untrimmed size is the rectangle's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }
    /// Bottom-left of the drawn (trimmed) rectangle in the sprite's own space.
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    // --- Drawing ----------------------------------------------------------------------------
    /// The quad this sprite would draw under `toWorld`; false when it has nothing to draw.
    bool computeQuad(const AffineTransform& toWorld, Quad& quad) const;
    void draw(Renderer* renderer, const AffineTransform& toWorld) override;
    /// The frame name (or the picture file name) shown; "" for an empty sprite.
    std::string getShownFrameName() const override;

protected:
    void updateOffsetPosition();

    RefPtr<SpriteFrame> m_frame;
    RefPtr<Texture2D> m_texture;
    std::string m_frameName;
    Rect m_rect;  ///< points
    Rect m_rectInPixels;
    bool m_rotated = false;
    Vec2 m_unflippedOffset;  ///< points, from the frame's trimming
    Vec2 m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace pollen
