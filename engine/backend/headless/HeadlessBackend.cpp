/*
 * Draws the running scene into a one-off software renderer and saves its pixels, and puts that
 * renderer's factory into the installed services as the off-screen one. The zoom is a single value
 * for the process, read here at each capture and by SoftwareFrameDrawing at each frame, so a
 * change applies from the next one.
 */
#include "backend/headless/HeadlessBackend.h"

#include <cmath>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Backend.h"
#include "core/Director.h"
#include "core/ImageWriter.h"
#include "core/Log.h"
#include "core/RenderTexture.h"
#include "core/Scene.h"

namespace pollen {

namespace {
float s_zoom = 1.f;
}  // namespace

void HeadlessBackend::install() {
    BackendServices services = Backend::installed();
    services.offscreen = &SoftwareRenderer::createOffscreen;
    Backend::install(services);
}

void HeadlessBackend::setZoom(float zoom) {
    // The negated test also turns away NaN, which fails every comparison; 0 and 16.5 are refused,
    // 16 is accepted.
    if (!(zoom > 0.f) || zoom > 16.f) {
        log("HeadlessBackend: zoom %g out of range; keeping %g", zoom, s_zoom);
        return;
    }
    s_zoom = zoom;
}

float HeadlessBackend::getZoom() {
    return s_zoom;
}

bool HeadlessBackend::captureScreenshot(const std::string& path) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) {
        log("HeadlessBackend: no running scene to capture for %s", path.c_str());
        return false;
    }
    Size design = director->getWinSize();
    SoftwareRenderer renderer(design, s_zoom);
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    scene->visit(&renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    bool ok = ImageWriter::save(path, ImageWriter::formatForPath(path), renderer.getPixelsWide(),
                                renderer.getPixelsHigh(), renderer.getPixels());
    return ok;
}

}  // namespace pollen
