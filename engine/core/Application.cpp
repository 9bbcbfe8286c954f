/*
 * Holds the pointer to the current application and turns the launch callback's result into an exit
 * code; run returns as soon as launching is over and loops over no frames.
 */
#include "core/Application.h"

#include "core/Log.h"

namespace pollen {

Application* Application::s_instance = nullptr;
TargetPlatform Application::s_targetPlatform = TARGET_PLATFORM_ANDROID;

Application::Application() {
    if (s_instance) log("Application: a second application object replaces the first");
    s_instance = this;
}

Application::~Application() {
    // Destroying an older, replaced application must not hide the newer one.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() {
    return s_instance;
}

int Application::run() {
    if (!applicationDidFinishLaunching()) {
        log("Application: launching failed");
        return 1;
    }
    return 0;
}

}  // namespace pollen
