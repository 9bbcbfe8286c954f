/*
 * Cuts a sprite frame into a three by three grid and lays the pieces over the node's content size.
 * Creation ends in initWithSpriteFrame, which stores the insets and hands the frame to
 * setSpriteFrame, and that resets the content size to the frame's own. The slices are not cached:
 * draw has computeQuads derive them afresh from the frame, the insets and the content size, so a
 * change to one of these shows at the next draw. A null or empty frame yields no quads.
 */
#include "core/Scale9Sprite.h"

#include <algorithm>

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace pollen {

namespace {

// Pixels per point. A factor of zero or less falls back to 1, since it would collapse the texture
// area of the slices.
float contentScale() {
    float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.f ? scale : 1.f;
}

Scale9Sprite* make(SpriteFrame* frame, const Rect& capInsets) {
    return createWith<Scale9Sprite>(
        [&](Scale9Sprite* sprite) { return sprite->initWithSpriteFrame(frame, capInsets); });
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return createWithInit<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
    return make(SpriteFrameCache::getInstance()->spriteFrameByName(name), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return make(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // A file on disk wins over a sheet frame of the same name; the frame is used only when no such
    // file exists.
    if (!FileUtils::getInstance()->isFileExist(file) && frames->hasSpriteFrame(file)) {
        return make(frames->spriteFrameByName(file), capInsets);
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Scale9Sprite: missing picture %s; the sprite stays empty", file.c_str());
        return make(SpriteFrame::createEmpty(file), capInsets);
    }
    SpriteFrame* frame = SpriteFrame::createWithPixels(
        texture, Rect(0, 0, texture->getPixelsWide(), texture->getPixelsHigh()));
    frame->setName(file);
    return make(frame, capInsets);
}

Scale9Sprite::Scale9Sprite() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

bool Scale9Sprite::init() {
    return initWithSpriteFrame(nullptr, Rect());
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_capInsets = capInsets;
    setSpriteFrame(frame);
    return true;
}

// The content size falls back to the new frame's own size, or to zero for null, so a preferred
// size has to be set again afterwards. The insets stay and are fitted to the new frame in
// computeQuads.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    m_frame = frame;
    setContentSize(getOriginalSize());
}

Size Scale9Sprite::getOriginalSize() const {
    return m_frame ? m_frame->getRect().size : Size();
}

int Scale9Sprite::computeQuads(const AffineTransform& toWorld, Quad (&quads)[9]) const {
    if (!m_frame || m_frame->isEmpty()) return 0;
    const Texture2D* texture = m_frame->getTexture();
    float texW = static_cast<float>(texture->getPixelsWide());
    float texH = static_cast<float>(texture->getPixelsHigh());
    Size original = getOriginalSize();
    if (original.width <= 0.f || original.height <= 0.f || texW <= 0.f || texH <= 0.f) return 0;

    Rect insets = m_capInsets;
    // Only a rectangle with no origin and no size gets the default; for a frame 30 points wide it
    // makes columns of 10, 10 and 10.
    if (insets.size.width <= 0.f && insets.size.height <= 0.f && insets.origin == Vec2()) {
        insets = Rect(original.width / 3.f, original.height / 3.f, original.width / 3.f,
                      original.height / 3.f);
    }
    // Source slices, points, from the frame's top-left.
    float left = std::clamp(insets.origin.x, 0.f, original.width);
    // Each clamp leaves only what the one before did not take, so the far cap cannot go negative:
    // with a width of 30, an inset x of 20 and width of 15 give 20, 10 and 0.
    float centreW = std::clamp(insets.size.width, 0.f, original.width - left);
    float right = original.width - left - centreW;
    float top = std::clamp(insets.origin.y, 0.f, original.height);
    float centreH = std::clamp(insets.size.height, 0.f, original.height - top);
    float bottom = original.height - top - centreH;
    float srcX[3] = {0.f, left, left + centreW};
    float srcW[3] = {left, centreW, right};
    float srcY[3] = {0.f, top, top + centreH};  // rows from the top
    float srcH[3] = {top, centreH, bottom};

    // Destination: caps keep their size unless the sprite is smaller than both together.
    float width = std::max(0.f, m_contentSize.width);
    float height = std::max(0.f, m_contentSize.height);
    // With caps of 10 and 10, a width of 100 gives columns of 10, 80 and 10; a width of 12 shrinks
    // the caps by 0.6 to 6 and 6 and leaves no centre. The two axes are scaled separately.
    float capScaleX = (left + right > width && left + right > 0.f) ? width / (left + right) : 1.f;
    float capScaleY = (top + bottom > height && top + bottom > 0.f) ? height / (top + bottom) : 1.f;
    float dstW[3] = {left * capScaleX, 0.f, right * capScaleX};
    dstW[1] = std::max(0.f, width - dstW[0] - dstW[2]);
    float dstX[3] = {0.f, dstW[0], dstW[0] + dstW[1]};
    float dstH[3] = {bottom * capScaleY, 0.f, top * capScaleY};  // rows from the bottom
    dstH[1] = std::max(0.f, height - dstH[0] - dstH[2]);
    float dstY[3] = {0.f, dstH[0], dstH[0] + dstH[1]};

    float scale = contentScale();
    const Rect& r = m_frame->getRectInPixels();
    bool rotated = m_frame->isRotated();
    Color4B color(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity);

    int count = 0;
    for (int row = 0; row < 3; ++row) {  // from the bottom
        int srcRow = 2 - row;            // source rows run from the top
        for (int col = 0; col < 3; ++col) {
            // A slice without source or destination area gets no quad, so the filled entries are
            // packed at the front and an index in quads does not tell the grid position.
            if (dstW[col] <= 0.f || dstH[row] <= 0.f || srcW[col] <= 0.f || srcH[srcRow] <= 0.f) {
                continue;
            }
            float sx = srcX[col] * scale, sy = srcY[srcRow] * scale;
            float sw = srcW[col] * scale, sh = srcH[srcRow] * scale;
            float u[4], v[4];  // bottom-left, bottom-right, top-left, top-right
            if (rotated) {
                // Stored turned 90° clockwise: frame point (px, py) sits at (H - py, px).
                float h = r.size.height;
                // The turn makes the slice's height run along u and its width along v. With h 40,
                // the top-left slice of 10 by 10 has its bottom-left corner at (30, 0) and its
                // top-right at (40, 10), relative to r.origin.
                u[0] = r.origin.x + h - sy - sh, v[0] = r.origin.y + sx;
                u[1] = r.origin.x + h - sy - sh, v[1] = r.origin.y + sx + sw;
                u[2] = r.origin.x + h - sy, v[2] = r.origin.y + sx;
                u[3] = r.origin.x + h - sy, v[3] = r.origin.y + sx + sw;
            } else {
                float l = r.origin.x + sx, t = r.origin.y + sy;
                // v grows downwards in the texture, so the bottom corners take the larger v.
                u[0] = l, v[0] = t + sh;
                u[1] = l + sw, v[1] = t + sh;
                u[2] = l, v[2] = t;
                u[3] = l + sw, v[3] = t;
            }
            Quad& quad = quads[count++];
            float x0 = dstX[col], y0 = dstY[row];
            float x1 = x0 + dstW[col], y1 = y0 + dstH[row];
            Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
            for (int k = 0; k < 4; ++k) {
                quad.corners[k].position = toWorld.apply(corners[k]);
                quad.corners[k].u = u[k] / texW;
                quad.corners[k].v = v[k] / texH;
            }
            quad.color = color;
        }
    }
    return count;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer) return;
    Quad quads[9];
    int count = computeQuads(toWorld, quads);
    // m_frame is dereferenced only when count is above zero, which needs a frame that is set and
    // not empty.
    for (int k = 0; k < count; ++k) renderer->drawQuad(m_frame->getTexture(), quads[k]);
}

std::string Scale9Sprite::getShownFrameName() const {
    if (!m_frame || m_frame->isEmpty()) return {};
    return m_frame->getName();
}

}  // namespace pollen
