#include "PlayCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Common/OsUtils.h"
#include "DesktopUtils.h"
#include "NativeInit.h"
#include "backend/headless/SoftwareRenderer.h"
#include "backend/sdl/SdlAudioBackend.h"
#include "backend/sdl/SdlWindow.h"
#include "core/Application.h"
#include "core/Backend.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace desktop {

int runPlay(const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "buzzkin: cannot create the data folder %s\n", o.dataDir.c_str());
        return 2;
    }
    pollen::Application::setTargetPlatform(o.platform == "ios" ? pollen::TARGET_PLATFORM_IPHONE
                                                               : pollen::TARGET_PLATFORM_ANDROID);
    auto* files = pollen::FileUtils::getInstance();
    files->setResourceRoot(BUZZKIN_RESOURCE_DIR);
    files->setWritablePath(o.dataDir);
    pollen::UserDefault::getInstance()->open(files->getWritablePath() +
                                             pollen::UserDefault::FILE_NAME);
    // Screenshots for social posts are drawn off-screen by the software renderer; the window
    // adds its own renderer for the frames.
    pollen::SdlAudioBackend audio;
    pollen::BackendServices services;
    services.audio = &audio;
    services.offscreen = &pollen::SoftwareRenderer::createOffscreen;
    pollen::Backend::install(services);

    pollen::SdlWindow window;
    const char* drawing = std::getenv("BUZZKIN_WINDOW_DRAWING");
    const bool software = drawing && std::string(drawing) == "software";
    if (!window.open("バズキン", o.frameWidth, o.frameHeight, static_cast<float>(o.zoom),
                     software ? pollen::SdlWindow::Drawing::DRAWING_SOFTWARE
                              : pollen::SdlWindow::Drawing::DRAWING_GLES)) {
        std::fprintf(stderr, "buzzkin: no window could be opened (is there a display?)\n");
        pollen::Backend::uninstall();
        return 2;
    }
    pollen::log("buzzkin: the window draws with %s",
                window.getDrawing() == pollen::SdlWindow::Drawing::DRAWING_GLES
                    ? "OpenGL ES 2.0"
                    : "the software renderer");

    auto utils = std::make_unique<DesktopUtils>();
    DesktopUtils* platform = utils.get();
    platform->setInteractive(true);
    platform->setDialogHook(DesktopUtils::sdlMessageBoxDialog());
    platform->setAlertHook(DesktopUtils::sdlMessageBoxAlert());
    platform->setRankingHook(DesktopUtils::sdlMessageBox());
    platform->setExitHook([&window] { window.requestQuit(); });
    OsUtils::setSharedUtils(std::move(utils));

    // The phone's renderer starts the game when its surface exists; the window's frame is ours,
    // shown at the zoom, which decides between the small and the large content.
    AppDelegate::setDisplayZoom(static_cast<float>(o.zoom));
    NativeInit::init(o.frameWidth, o.frameHeight, [] { return std::make_unique<AppDelegate>(); });
    window.setView(pollen::Director::getInstance()->getOpenGLView());
    window.onBackground = [] {
        if (auto* app = NativeInit::getApplication()) app->applicationDidEnterBackground();
    };
    window.onForeground = [] {
        if (auto* app = NativeInit::getApplication()) app->applicationWillEnterForeground();
    };
    // Closing the window saves as going to the background does on the phone.
    window.onQuit = window.onBackground;
    window.run();

    pollen::Director::getInstance()->reset();
    NativeInit::reset();
    pollen::UserDefault::getInstance()->close();
    OsUtils::setSharedUtils(nullptr);
    window.close();
    pollen::Backend::uninstall();
    return 0;
}

}  // namespace desktop
