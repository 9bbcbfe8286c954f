/*
 * Hands each service of a bundle to the engine part that uses it and keeps a copy of the bundle
 * for installed(). Null services are passed on too, which is how uninstall clears the earlier
 * ones.
 */
#include "core/Backend.h"

#include "core/AudioEngine.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"

namespace pollen {

namespace {
BackendServices g_installed;
}  // namespace

void Backend::install(const BackendServices& services) {
    g_installed = services;
    Director::getInstance()->setRenderer(services.renderer);
    AudioEngine::getInstance()->setBackend(services.audio);
    RenderTexture::setOffscreenRendererFactory(services.offscreen);
    Clock::install(services.clock);
    FileUtils::getInstance()->setContentSource(services.content);
}

void Backend::uninstall() {
    install(BackendServices());
}

const BackendServices& Backend::installed() {
    return g_installed;
}

}  // namespace pollen
