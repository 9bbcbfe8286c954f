/*
 * Draws scenes into an offscreen framebuffer through OpenGL ES. start builds the context, then the
 * renderer, then the target, each needing the one before. Frames of the director arrive through
 * beginFrame and relayTarget and stay on the GPU, while drawRunningScene draws the scene itself
 * and reads the pixels back. Both paths first fit the target to the current design size and zoom.
 */
#include "backend/gles/GlesHeadlessDrawing.h"

#include <cmath>

#include "backend/gles/GlesOffscreenRenderer.h"
#include "backend/gles/GlesRenderer.h"
#include "core/Director.h"
#include "core/ImageWriter.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace pollen {

namespace {
// getPixels returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<uint8_t> NO_PIXELS;
}  // namespace

GlesHeadlessDrawing::GlesHeadlessDrawing() = default;

GlesHeadlessDrawing::~GlesHeadlessDrawing() {
    // GL objects go while their context is still current.
    m_target.reset();
    m_renderer.reset();
    m_context.destroy();
}

bool GlesHeadlessDrawing::start(std::string& error) {
    if (!m_context.create(error)) return false;
    m_renderer = std::make_unique<GlesRenderer>();
    if (!m_renderer->isReady()) {
        error = "the OpenGL ES shaders do not build (see the log)";
        return false;
    }
    m_target = std::make_unique<GlesOffscreenRenderer>(*m_renderer, 1, 1, Size(1, 1));
    // Reading back every frame would be slow, so only drawRunningScene does it.
    m_target->setReadEachFrame(false);
    followDesignSize();
    log("GlesHeadlessDrawing: OpenGL ES on %s", m_context.rendererName().c_str());
    return true;
}

void GlesHeadlessDrawing::setZoom(float zoom) {
    // Written as a negated comparison so that NaN is refused too. An accepted zoom takes effect at
    // the next frame.
    if (!(zoom > 0.f) || zoom > 16.f) {
        log("GlesHeadlessDrawing: zoom %g out of range; keeping %g", zoom, m_zoom);
        return;
    }
    m_zoom = zoom;
}

void GlesHeadlessDrawing::followDesignSize() {
    if (!m_target) return;
    const Size design = Director::getInstance()->getWinSize();
    // Rounds to the nearest pixel: 333 points at zoom 1.5 are 499.5, so 500 pixels.
    const int w = static_cast<int>(std::lround(design.width * m_zoom));
    const int h = static_cast<int>(std::lround(design.height * m_zoom));
    m_target->resize(w, h, design);
}

bool GlesHeadlessDrawing::drawRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || !m_target) return false;
    followDesignSize();
    m_target->beginFrame(Color4B(0, 0, 0, 255));
    scene->visit(m_target.get(), AffineTransform::IDENTITY);
    m_target->endFrame();
    m_target->readPixels();
    return true;
}

bool GlesHeadlessDrawing::captureScreenshot(const std::string& path) {
    // Draws the scene afresh, so the picture shows its present state and not the last frame.
    if (!drawRunningScene()) {
        log("GlesHeadlessDrawing: no running scene to capture for %s", path.c_str());
        return false;
    }
    return ImageWriter::save(path, ImageWriter::formatForPath(path), m_target->getPixelsWide(),
                             m_target->getPixelsHigh(), m_target->getPixels());
}

int GlesHeadlessDrawing::getPixelsWide() const {
    return m_target ? m_target->getPixelsWide() : 0;
}

int GlesHeadlessDrawing::getPixelsHigh() const {
    return m_target ? m_target->getPixelsHigh() : 0;
}

const std::vector<uint8_t>& GlesHeadlessDrawing::getPixels() const {
    return m_target ? m_target->getPixels() : NO_PIXELS;
}

bool GlesHeadlessDrawing::contextLost(std::string& error) {
    // Without a renderer there is nothing to restore, so this becomes a first start.
    if (!m_renderer) return start(error);
    if (!m_context.recreate(error)) return false;
    m_renderer->contextLost();
    m_target->contextLost();
    return m_renderer->isReady() && m_target->isComplete();
}

void GlesHeadlessDrawing::beginFrame(const Color4B& clear) {
    // A resize may replace the framebuffer, so it has to come before the frame takes its name as
    // the target.
    followDesignSize();
    RelayRenderer::beginFrame(clear);
}

Renderer* GlesHeadlessDrawing::relayTarget() const {
    return m_target.get();
}

}  // namespace pollen
