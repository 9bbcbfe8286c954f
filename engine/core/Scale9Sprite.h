#pragma once
/// A nine-slice picture: the corners keep their size, the edges stretch one way and the centre
/// both ways when the content size changes. Holds a reference to its sprite frame.
/// Cap insets are the stretching centre as a rectangle in points of the frame, origin at the
/// frame's top-left (x right, y down); a zero rectangle takes the middle third each way.

#include <string>

#include "core/Node.h"
#include "core/Renderer.h"
#include "core/SpriteFrame.h"

namespace pollen {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    /// A missing frame gives an empty nine-slice sprite (logged once by the frame cache).
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    /// A picture file (or a frame of that name); missing gives an empty sprite (logged).
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());

    Scale9Sprite();
    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    /// The size the nine slices fill; the same as the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return m_contentSize; }
    /// The frame's own size in points.
    Size getOriginalSize() const;

    /// The quads this sprite would draw under `toWorld` (up to 9, rows from the bottom, left to
    /// right; empty slices left out).
    int computeQuads(const AffineTransform& toWorld, Quad (&quads)[9]) const;
    void draw(Renderer* renderer, const AffineTransform& toWorld) override;
    std::string getShownFrameName() const override;

private:
    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
};

}  // namespace pollen
