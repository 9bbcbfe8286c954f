/*
 * Owns the renderer, audio and asset objects and lends them to the engine as plain pointers.
 * openServices sets the folders, makes the Java-backed parts and opens the store; surfaceCreated
 * adds the renderer once a context is current; beforeFrame then fits the view to the surface. Each
 * change of a part is followed by install(), which hands over the whole table again.
 */
#include "PhoneBackend.h"

#include <EGL/egl.h>

#include "backend/gles/GlesRenderer.h"
#include "backend/headless/SoftwareRenderer.h"
#include "backend/jni/JavaAssetSource.h"
#include "backend/jni/JavaAudioBackend.h"
#include "core/Backend.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/UserDefault.h"

PhoneBackend& PhoneBackend::get() {
    // Allocated once and not deleted, so no destructor runs at process exit.
    static PhoneBackend* backend = new PhoneBackend();
    return *backend;
}

PhoneBackend::PhoneBackend() = default;
PhoneBackend::~PhoneBackend() = default;

bool PhoneBackend::openServices(const std::string& resourceDir, const std::string& dataDir) {
    if (dataDir.empty()) {
        pollen::log("PhoneBackend: no data folder; nothing opened");
        return false;
    }
    pollen::FileUtils* files = pollen::FileUtils::getInstance();
    m_assets.reset();
    if (resourceDir.empty()) {
        m_assets = std::make_unique<pollen::JavaAssetSource>(ASSET_CLASS);
        // The reader object can exist without its Java class being usable, so it is asked before
        // it is kept.
        if (!m_assets->isAvailable()) {
            pollen::log(
                "PhoneBackend: no resource folder and no asset reader; content is read "
                "from the working folder");
            m_assets.reset();
            files->setResourceRoot(".");
        }
    } else {
        files->setResourceRoot(resourceDir);
    }
    files->setWritablePath(dataDir);
    m_audio = std::make_unique<pollen::JavaAudioBackend>(AUDIO_CLASS);
    // Without usable Java audio the table carries a null audio entry, and opening still succeeds.
    if (!m_audio->isAvailable()) m_audio.reset();
    install();
    // Comes after setWritablePath, because the store's path is built from that folder.
    pollen::UserDefault::getInstance()->open(files->getWritablePath() +
                                             pollen::UserDefault::FILE_NAME);
    m_servicesOpen = true;
    return true;
}

void PhoneBackend::install() {
    pollen::BackendServices services;
    services.renderer = m_renderer.get();
    services.audio = m_audio.get();
    services.offscreen = &pollen::SoftwareRenderer::createOffscreen;
    services.content = m_assets.get();
    pollen::Backend::install(services);
}

void PhoneBackend::surfaceCreated(int width, int height) {
    if (width > 0 && height > 0) {
        m_surfaceWidth = width;
        m_surfaceHeight = height;
    }
    // The size is already kept at this point, but no renderer is made; a later call with a current
    // context does that.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        pollen::log("PhoneBackend: no OpenGL ES context is current; frames are not drawn");
        return;
    }
    if (m_renderer) {
        // The old context went with its surface: its names are gone, not to be deleted.
        m_renderer->contextLost();
    } else {
        m_renderer = std::make_unique<pollen::GlesRenderer>();
    }
    install();
}

void PhoneBackend::beforeFrame() {
    if (!m_renderer) return;
    if (pollen::GLView* view = pollen::Director::getInstance()->getOpenGLView())
        m_renderer->syncWithView(*view, m_surfaceWidth, m_surfaceHeight);
}

void PhoneBackend::reset() {
    // The engine lets go of the pointers before their owners are destroyed.
    pollen::Backend::uninstall();
    m_renderer.reset();
    m_audio.reset();
    m_assets.reset();
    m_servicesOpen = false;
}
