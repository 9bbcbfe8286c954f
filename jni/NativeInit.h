#pragma once
/// The two paths of the renderer's native init, shared by the JNI library and the desktop:
/// the first start creates and runs the application; a later call means the drawing context
/// was created again, so the graphics are reloaded and "event_come_to_foreground" is posted.

#include <functional>
#include <memory>

#include "Common/NotificationNames.h"

namespace pollen {
class Application;
}

class NativeInit {
public:
    using AppFactory = std::function<std::unique_ptr<pollen::Application>()>;

    /// Surface size in pixels. The first call (no GL view on the director yet) sizes the shared
    /// GL view, creates the application with `factory` (an AppDelegate when empty), keeps it for
    /// the rest of the process and runs it; every later call is contextRecreated().
    static void init(int width, int height, const AppFactory& factory = AppFactory());
    /// The application created by init, or null before the first start.
    static pollen::Application* getApplication();
    /// Reloads what a new drawing context lost and posts EVENT_COME_TO_FOREGROUND.
    static void contextRecreated();
    /// Forgets the application (tests and shutdown).
    static void reset();
};
