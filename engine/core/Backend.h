#pragma once
/// What a backend plugs into the engine, in one place. A backend (headless, SDL window, the
/// phone through JNI) fills a BackendServices and installs it; every service is optional and
/// none is owned by the engine, so the backend keeps each alive until it uninstalls.
///
/// Input does not install anything: a backend feeds touches to the view
/// (GLView::handleTouchesBegin/Move/End/Cancel, frame pixels, origin top left), the Back key to
/// KeypadDispatcher::dispatchKeyBack and the application lifecycle to the Application's
/// callbacks, then runs frames with Director::mainLoop.

#include "core/RenderTexture.h"

namespace pollen {

class AudioBackend;
class Clock;
class ContentSource;
class Renderer;

struct BackendServices {
    /// Draws each frame of the director; null: frames run without drawing.
    Renderer* renderer = nullptr;
    /// Music and effects; null: silent.
    AudioBackend* audio = nullptr;
    /// Makes RenderTexture's off-screen renderers; empty: no off-screen pictures.
    OffscreenRendererFactory offscreen;
    /// Time for everything that reads the clock; null: the system clock.
    Clock* clock = nullptr;
    /// Where content files are read; null: the folder given to FileUtils::setResourceRoot.
    ContentSource* content = nullptr;
};

class Backend {
public:
    /// Replaces whatever was installed before, service by service.
    static void install(const BackendServices& services);
    /// Back to nothing installed (no drawing, silence, system clock, the resource folder).
    static void uninstall();
    static const BackendServices& installed();
};

}  // namespace pollen
