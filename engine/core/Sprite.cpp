/*
 * Turns a sprite frame, or a rectangle of a texture, into one textured quad. Setters keep the same
 * rectangle twice: in points for size and placement, in pixels for texture coordinates. They end
 * in updateOffsetPosition, which places the trimmed rectangle inside the content size; computeQuad
 * later combines that offset, the rectangles and the flip flags, and draw passes the quad to the
 * renderer. The factories run an init method through createWith, and a null texture or frame still
 * gives a valid sprite that draws nothing.
 */
#include "core/Sprite.h"

#include <utility>

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace pollen {

namespace {

// Points-to-pixels factor. Zero or a negative value counts as 1, so a pixel rectangle never
// collapses or turns inside out.
float contentScale() {
    float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.f ? scale : 1.f;
}

}  // namespace

Sprite* Sprite::create() {
    return createWith<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWith<Sprite>([&](Sprite* s) {
        Texture2D* texture = TextureCache::getInstance()->addImage(file);
        // Without a texture of that name, initWithFile may still find an atlas frame; the
        // rectangle is then not used.
        if (!texture) return s->initWithFile(file);
        if (!s->initWithTexture(texture, rect)) return false;
        s->m_frameName = file;
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Still succeeds without a texture, so the caller gets an empty sprite instead of a failed
    // creation.
    if (!texture) return init();
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    m_texture = texture;
    // A bare texture has no frame object, so displayFrame returns null from here on.
    m_frame = nullptr;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    // A null frame is skipped there and the result stays true, which leaves a new sprite empty.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

bool Sprite::initWithFile(const std::string& file) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Atlas names and file names share one namespace in the game's resources.
    if (!FileUtils::getInstance()->isFileExist(file) && frames->hasSpriteFrame(file)) {
        return initWithSpriteFrameName(file);
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: missing picture %s; the sprite stays empty", file.c_str());
        return init();
    }
    if (!initWithTexture(texture)) return false;
    // initWithTexture leaves the name alone, so it is recorded here for getShownFrameName.
    m_frameName = file;
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
    m_frameName = frame->getName();
    m_texture = frame->getTexture();
    m_unflippedOffset = frame->getOffset();
    // Both rectangles come from the frame, which already holds them in pixels and points, so
    // nothing is rescaled here.
    m_rectInPixels = frame->getRectInPixels();
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    setContentSize(frame->getOriginalSize());
    // Must come last: the offset is worked out from the content size, the rectangle and the
    // unflipped offset set above.
    updateOffsetPosition();
}

void Sprite::setSpriteFrame(std::string_view name) {
    setDisplayFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame || !m_frame) return false;
    // The same frame object matches at once. Another object also matches when its texture and
    // point rectangle are equal; name, rotation and trimming are not compared.
    if (frame == m_frame.get()) return true;
    return frame->getTexture() == m_texture.get() && frame->getRect().equals(m_rect);
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // Only a rectangle with neither width nor height is replaced by the whole picture; otherwise
    // the new texture is read through the old rectangle.
    if (texture && m_rect.size.width <= 0.f && m_rect.size.height <= 0.f) {
        Size size = texture->getContentSize();
        setTextureRect(Rect(0, 0, size.width, size.height));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The rectangle comes in points and its pixel twin is derived from it: at scale 2, (10, 20, 30,
// 40) becomes (20, 40, 60, 80). For a rotated region the size is still that of the upright
// picture.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    float scale = contentScale();
    m_rect = rect;
    m_rectInPixels = Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                          rect.size.height * scale);
    m_rotated = rotated;
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip) return;
    m_flipX = flip;
    // Flipping moves a trimmed picture within its content size, so the stored offset has to
    // follow.
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip) return;
    m_flipY = flip;
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    // A trimmed frame keeps its place in the untrimmed picture; mirroring mirrors that place.
    Vec2 offset(m_flipX ? -m_unflippedOffset.x : m_unflippedOffset.x,
                m_flipY ? -m_unflippedOffset.y : m_unflippedOffset.y);
    // Centres the rectangle in the content size, then shifts it. With content 100 wide, a
    // rectangle 60 wide and offset 10, x is 20 + 10 = 30, leaving 10 free on the right; flipped it
    // is 20 - 10 = 10, leaving 30.
    m_offsetPosition = Vec2((m_contentSize.width - m_rect.size.width) * 0.5f + offset.x,
                            (m_contentSize.height - m_rect.size.height) * 0.5f + offset.y);
}

bool Sprite::computeQuad(const AffineTransform& toWorld, Quad& quad) const {
    const Texture2D* texture = m_texture.get();
    // The size test also covers the division by texture size in cornerUVs, whose result is
    // therefore not checked below.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return false;
    if (m_rect.size.width <= 0.f || m_rect.size.height <= 0.f) return false;

    float x0 = m_offsetPosition.x;
    float y0 = m_offsetPosition.y;
    float x1 = x0 + m_rect.size.width;
    float y1 = y0 + m_rect.size.height;
    // Corner order is bottom-left, bottom-right, top-left, top-right; cornerUVs and the flip swaps
    // below rely on it.
    QuadVertex* c = quad.corners;
    c[0].position = toWorld.apply(Vec2(x0, y0));
    c[1].position = toWorld.apply(Vec2(x1, y0));
    c[2].position = toWorld.apply(Vec2(x0, y1));
    c[3].position = toWorld.apply(Vec2(x1, y1));

    float u[4], v[4];
    SpriteFrame::cornerUVs(m_rectInPixels, m_rotated, texture->getPixelsWide(),
                           texture->getPixelsHigh(), u, v);
    for (int i = 0; i < 4; ++i) {
        c[i].u = u[i];
        c[i].v = v[i];
    }
    auto swapUv = [&](int a, int b) {
        std::swap(c[a].u, c[b].u);
        std::swap(c[a].v, c[b].v);
    };
    // Mirroring swaps texture coordinates and leaves positions alone, since m_offsetPosition
    // already holds the mirrored place. Swapping both pairs, for both flips, turns the picture by
    // 180 degrees.
    if (m_flipX) {
        swapUv(0, 1);
        swapUv(2, 3);
    }
    if (m_flipY) {
        swapUv(0, 2);
        swapUv(1, 3);
    }
    quad.color =
        Color4B(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity);
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer) return;
    Quad quad;
    if (computeQuad(toWorld, quad)) renderer->drawQuad(m_texture.get(), quad);
}

std::string Sprite::getShownFrameName() const {
    // The stored name can outlive the texture, for example after setTexture(nullptr), so the
    // texture decides whether anything counts as shown.
    if (!m_texture) return {};
    return m_frameName;
}

}  // namespace pollen
