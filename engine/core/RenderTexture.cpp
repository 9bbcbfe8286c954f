/*
 * Turns a size in points into a pixel target made by the installed factory, then draws node trees
 * into it and writes out the result. init must succeed first, as it creates the renderer that
 * drawing relies on. A frame runs begin, any number of visit calls, then end; m_drawing tracks
 * whether one is open.
 */
#include "core/RenderTexture.h"

#include <cmath>

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Node.h"

namespace pollen {

namespace {
constexpr int MAX_SIDE = 16384;

// A function-local static is built on first use, so a backend can install its factory even from a
// static initialiser.
OffscreenRendererFactory& factorySlot() {
    static OffscreenRendererFactory factory;
    return factory;
}

// getPixels returns a reference, so the empty result needs storage that outlives the call.
const std::vector<uint8_t>& noPixels() {
    static const std::vector<uint8_t> empty;
    return empty;
}
}  // namespace

void RenderTexture::setOffscreenRendererFactory(OffscreenRendererFactory factory) {
    factorySlot() = std::move(factory);
}

bool RenderTexture::hasOffscreenRendererFactory() {
    return static_cast<bool>(factorySlot());
}

RenderTexture* RenderTexture::create(int width, int height) {
    float scale = Director::getInstance()->getContentScaleFactor();
    // Written as a negation so that NaN falls back to 1 along with zero and negative factors.
    if (!(scale > 0.f)) scale = 1.f;
    // Rounds to the nearest pixel: 101 points at a factor of 1.5 are 151.5, giving 152. A tiny
    // target can round to 0 (1 point at 0.25), which init refuses.
    int pw = static_cast<int>(std::lround(width * scale));
    int ph = static_cast<int>(std::lround(height * scale));
    return createWithInit<RenderTexture>(
        pw, ph, Size(static_cast<float>(width), static_cast<float>(height)));
}

RenderTexture* RenderTexture::createWithPixels(int pixelsWide, int pixelsHigh,
                                               const Size& designSize) {
    return createWithInit<RenderTexture>(pixelsWide, pixelsHigh, designSize);
}

bool RenderTexture::init(int pixelsWide, int pixelsHigh, const Size& designSize) {
    // Checked before the factory runs, so it only gets sides from 1 to MAX_SIDE; the negated
    // comparisons also refuse a NaN design size.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > MAX_SIDE || pixelsHigh > MAX_SIDE ||
        !(designSize.width > 0.f) || !(designSize.height > 0.f)) {
        log("RenderTexture: bad size %dx%d pixels for %gx%g points", pixelsWide, pixelsHigh,
            designSize.width, designSize.height);
        return false;
    }
    if (!factorySlot()) {
        log("RenderTexture: no off-screen renderer installed by the backend");
        return false;
    }
    m_renderer = factorySlot()(pixelsWide, pixelsHigh, designSize);
    if (!m_renderer) {
        log("RenderTexture: the backend could not make a %dx%d target", pixelsWide, pixelsHigh);
        return false;
    }
    return true;
}

void RenderTexture::begin() {
    if (m_drawing) log("RenderTexture: begin while drawing; starting over");
    m_drawing = true;
    m_renderer->beginFrame(m_clearColor);
}

void RenderTexture::visit(Node* node) {
    if (!node) return;
    if (!m_drawing) {
        log("RenderTexture: visit outside begin/end; ignored");
        return;
    }
    Node* parent = node->getParent();
    node->visit(m_renderer.get(),
                parent ? parent->nodeToWorldTransform() : AffineTransform::IDENTITY);
}

void RenderTexture::end() {
    // Without an open frame this does nothing, so endFrame is not sent twice for one begin.
    if (!m_drawing) return;
    m_renderer->endFrame();
    m_drawing = false;
}

void RenderTexture::renderNode(Node* node) {
    begin();
    // A null node draws nothing, but the target is still cleared by begin.
    visit(node);
    end();
}

std::string RenderTexture::resolveOutputPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    // The two parts are joined with no separator added, so the writable path has to end in one.
    return FileUtils::getInstance()->getWritablePath() + path;
}

bool RenderTexture::saveToFile(const std::string& path, ImageFormat format) const {
    if (m_drawing) log("RenderTexture: saving while drawing; the picture may be unfinished");
    std::string full = resolveOutputPath(path);
    return ImageWriter::save(full, format, getPixelsWide(), getPixelsHigh(), getPixels());
}

int RenderTexture::getPixelsWide() const {
    return m_renderer ? m_renderer->getPixelsWide() : 0;
}

int RenderTexture::getPixelsHigh() const {
    return m_renderer ? m_renderer->getPixelsHigh() : 0;
}

const std::vector<uint8_t>& RenderTexture::getPixels() const {
    return m_renderer ? m_renderer->getPixels() : noPixels();
}

}  // namespace pollen
