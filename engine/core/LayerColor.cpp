/*
 * Fills a rectangle with one colour. Initialisation stores the colour, opacity and size as
 * ordinary node properties, and draw reads the displayed colour, displayed opacity and content
 * size on each call, so a later change needs no rebuilding here. The create and init forms all end
 * in the three-argument initWithColor.
 */
#include "core/LayerColor.h"

#include "core/Director.h"
#include "core/Renderer.h"

namespace pollen {

namespace {

LayerColor* make(const Color4B& color, const Size& size) {
    return createWith<LayerColor>(
        [&](LayerColor* layer) { return layer->initWithColor(color, size.width, size.height); });
}

}  // namespace

LayerColor* LayerColor::create() {
    return make(Color4B(0, 0, 0, 0), Director::getInstance()->getWinSize());
}

LayerColor* LayerColor::create(const Color4B& color) {
    return make(color, Director::getInstance()->getWinSize());
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make(color, Size(width, height));
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a virtual init would come back here through LayerColor::init and
    // never end.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Has to follow Layer::init, which sets the window's size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, m_contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(m_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer || m_displayedOpacity == 0) return;
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    // Corners go row by row, not round the edge: a 200 by 100 layer gives (0, 0), (200, 0), (0,
    // 100), (200, 100) before the transform.
    Quad quad;
    quad.corners[0].position = toWorld.apply(Vec2(0.f, 0.f));
    quad.corners[1].position = toWorld.apply(Vec2(w, 0.f));
    quad.corners[2].position = toWorld.apply(Vec2(0.f, h));
    quad.corners[3].position = toWorld.apply(Vec2(w, h));
    quad.color =
        Color4B(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity);
    renderer->drawQuad(nullptr, quad);
}

}  // namespace pollen
