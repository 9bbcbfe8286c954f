#include "NativeInit.h"

#include "AppDelegate.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/TextureCache.h"

namespace {
std::unique_ptr<pollen::Application> s_application;
}

void NativeInit::init(int width, int height, const AppFactory& factory) {
    pollen::Director* director = pollen::Director::getInstance();
    if (director->getOpenGLView()) {
        contextRecreated();
        return;
    }
    if (width <= 0 || height <= 0) {
        pollen::log("NativeInit: surface %d x %d refused", width, height);
        return;
    }
    pollen::GLView::sharedOpenGLView()->setFrameSize(static_cast<float>(width),
                                                     static_cast<float>(height));
    s_application = factory ? factory() : std::make_unique<AppDelegate>();
    if (s_application) s_application->run();
}

pollen::Application* NativeInit::getApplication() {
    return s_application.get();
}

void NativeInit::contextRecreated() {
    // The engine keeps no GL state, shaders or primitives of its own; the backend rebuilds the
    // texture handles from the pixels it keeps, and the director's defaults need no restoring.
    pollen::TextureCache::getInstance()->reloadAllTextures();
    pollen::NotificationCenter::getInstance()->postNotification(EVENT_COME_TO_FOREGROUND);
}

void NativeInit::reset() {
    s_application.reset();
}
