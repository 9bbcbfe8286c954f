/*
 * Sits between the director and a SoftwareRenderer, which relayTarget hands to the RelayRenderer
 * base. beginFrame makes or replaces that renderer before the clear is relayed, and endFrame
 * finishes the picture before noting the scene, so the logged time includes the drawing.
 */
#include "backend/headless/SoftwareFrameDrawing.h"

#include <time.h>

#include <cmath>

#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/TransitionScene.h"

namespace pollen {

SoftwareFrameDrawing::SoftwareFrameDrawing() = default;
SoftwareFrameDrawing::~SoftwareFrameDrawing() = default;

void SoftwareFrameDrawing::followDesignSize() {
    const Size design = Director::getInstance()->getWinSize();
    if (!(design.width > 0 && design.height > 0)) return;
    const float zoom = HeadlessBackend::getZoom();
    // The zoom is compared through the pixel width it leads to: 320 points at zoom 2 need 640
    // pixels.
    if (m_renderer && m_renderer->getDesignSize().width == design.width &&
        m_renderer->getDesignSize().height == design.height &&
        m_renderer->getPixelsWide() == static_cast<int>(std::lround(design.width * zoom))) {
        return;
    }
    m_renderer = std::make_unique<SoftwareRenderer>(design, zoom);
}

void SoftwareFrameDrawing::noteShownScene() {
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (const auto* transition = dynamic_cast<const TransitionScene*>(scene)) {
        scene = transition->getInScene();
    }
    if (!scene) return;
    const std::string className = scene->getClassName();
    // The address alone is not enough, since a new scene may be allocated where a freed one was.
    // m_shown is only compared, never dereferenced, as its scene may be gone.
    if (scene == m_shown && className == m_shownClass) return;
    m_shown = scene;
    m_shownClass = className;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    log("SoftwareFrameDrawing: first frame of %s drawn at %lld.%09ld s (monotonic clock)",
        className.c_str(), static_cast<long long>(now.tv_sec), now.tv_nsec);
}

void SoftwareFrameDrawing::beginFrame(const Color4B& clear) {
    followDesignSize();
    RelayRenderer::beginFrame(clear);
}

void SoftwareFrameDrawing::endFrame() {
    if (!m_renderer) return;
    RelayRenderer::endFrame();
    noteShownScene();
}

Renderer* SoftwareFrameDrawing::relayTarget() const {
    return m_renderer.get();
}

}  // namespace pollen
