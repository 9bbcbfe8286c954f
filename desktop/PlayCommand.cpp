#include "PlayCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <SDL.h>

#include "AppDelegate.h"
#include "Common/OsUtils.h"
#include "DesktopUtils.h"
#include "NativeInit.h"
#include "PlaySession.h"
#include "SessionRecorder.h"
#include "backend/headless/SoftwareRenderer.h"
#include "backend/sdl/SdlAudioBackend.h"
#include "backend/sdl/SdlWindow.h"
#include "core/Application.h"
#include "core/Backend.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/UserDefault.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

/// Where the save a recording starts from goes: beside the script, as scenario scripts keep
/// theirs (NAME.script, NAME.seed).
std::string storeSeedPathFor(const std::string& scriptPath) {
    const std::string suffix = ".script";
    std::string base = scriptPath;
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.resize(base.size() - suffix.size());
    return base + ".seed";
}

/// Makes sure of the recording's file before the window opens: an existing one is refused
/// unless `force` (and kept as it is until the recording starts), and one that cannot be
/// written is said at once. `created` tells whether the file is new.
bool claimRecordingFile(const std::string& path, bool force, bool& created, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST && force) fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) {
        error = errno == EEXIST ? path + " exists (--force replaces it)"
                                : "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

/// The store as `KEY TYPE VALUE` lines, as `buzzkin store set` and tests/run_script.sh read
/// them. False when a value cannot be written so (a string with a line break or a tab, or
/// with spaces at its ends).
bool storeSeedText(std::string& text, std::string& error) {
    text = "# The save a recorded session started from.\n";
    for (const auto& [key, value] : pollen::UserDefault::getInstance()->getAllEntries()) {
        const std::string v = value.toString();
        if (v.find_first_of("\n\r\t") != std::string::npos ||
            (value.type == pollen::STORE_TYPE_STRING &&
             (v.empty() || v.front() == ' ' || v.back() == ' '))) {
            error = "the saved value of " + key + " cannot be written as a store line";
            return false;
        }
        text += key + " " + pollen::StoreValue::typeName(value.type) + " " + v + "\n";
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

void removeQuietly(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

namespace {

// Native dialogs as SDL message boxes (the window and its video subsystem are up).
DesktopUtils::DialogHook sdlMessageBoxDialog() {
    return [](const std::string& title, const std::string& message, const std::string& yes,
              const std::string& no) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
        };
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.window = SDL_GetKeyboardFocus();
        box.title = title.c_str();
        box.message = message.c_str();
        box.numbuttons = 2;
        box.buttons = buttons;
        int chosen = 0;
        if (SDL_ShowMessageBox(&box, &chosen) != 0) {
            pollen::log("DesktopUtils: cannot show the dialog: %s", SDL_GetError());
            return false;
        }
        return chosen == 1;
    };
}

DesktopUtils::MessageHook sdlMessageBox() {
    return [](const std::string& title, const std::string& message) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                     SDL_GetKeyboardFocus()) != 0)
            pollen::log("DesktopUtils: cannot show the message: %s", SDL_GetError());
    };
}

DesktopUtils::AlertHook sdlMessageBoxAlert() {
    return [show = sdlMessageBox()](const std::string& message) { show("バズキン", message); };
}

}  // namespace

int runPlay(const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "buzzkin: cannot create the data folder %s\n", o.dataDir.c_str());
        return 2;
    }
    const bool recording = !o.recordFile.empty();
    const std::string seedFile = recording ? storeSeedPathFor(o.recordFile) : std::string();
    bool createdRecording = false;
    if (recording) {
        std::string error;
        if (!o.force && fs::exists(seedFile, ec)) {
            std::fprintf(stderr, "buzzkin: --record: %s exists (--force replaces it)\n",
                         seedFile.c_str());
            return 2;
        }
        if (!claimRecordingFile(o.recordFile, o.force, createdRecording, error)) {
            std::fprintf(stderr, "buzzkin: --record: %s\n", error.c_str());
            return 2;
        }
    }
    pollen::Application::setTargetPlatform(o.platform == "ios" ? pollen::TARGET_PLATFORM_IPHONE
                                                               : pollen::TARGET_PLATFORM_ANDROID);
    auto* files = pollen::FileUtils::getInstance();
    files->setResourceRoot(BUZZKIN_RESOURCE_DIR);
    files->setWritablePath(o.dataDir);
    // The game's clock moves with the window's steps, from the real time in whole seconds (what
    // a script's clock line can say). Screenshots for social posts are drawn off-screen by the
    // software renderer; the window adds its own renderer for the frames.
    const pollen::SystemClock realClock;
    pollen::VirtualClock gameClock({realClock.now().seconds, 0});
    pollen::SdlAudioBackend audio;
    pollen::BackendServices services;
    services.audio = &audio;
    services.offscreen = &pollen::SoftwareRenderer::createOffscreen;
    services.clock = &gameClock;
    pollen::Backend::install(services);
    auto* store = pollen::UserDefault::getInstance();
    store->open(files->getWritablePath() + pollen::UserDefault::FILE_NAME);
    auto fail = [&](const std::string& problem) {
        std::fprintf(stderr, "buzzkin: %s\n", problem.c_str());
        store->close();
        pollen::Backend::uninstall();
        if (createdRecording) removeQuietly(o.recordFile);
        return 2;
    };
    // A session that starts from a save replays from it: the save goes beside the script.
    const bool startsFromSave = recording && !store->getAllEntries().empty();
    std::string seedText;
    if (startsFromSave) {
        std::string error;
        if (!storeSeedText(seedText, error)) return fail("--record: " + error);
    }
    uint32_t seed = 0;
    if (o.seed || recording) {
        seed = o.seed ? *o.seed : std::random_device{}();
        pollen::Random::getInstance()->seed(seed);
    }

    pollen::SdlWindow window;
    const char* drawing = std::getenv("BUZZKIN_WINDOW_DRAWING");
    const bool software = drawing && std::string(drawing) == "software";
    if (!window.open("バズキン", o.frameWidth, o.frameHeight, static_cast<float>(o.zoom),
                     software ? pollen::SdlWindow::Drawing::DRAWING_SOFTWARE
                              : pollen::SdlWindow::Drawing::DRAWING_GLES)) {
        return fail("no window could be opened (is there a display?)");
    }
    pollen::log("buzzkin: the window draws with %s",
                window.getDrawing() == pollen::SdlWindow::Drawing::DRAWING_GLES
                    ? "OpenGL ES 2.0"
                    : "the software renderer");

    std::ofstream recordOut;
    std::unique_ptr<SessionRecorder> recorder;
    if (recording) {
        if (startsFromSave && !writeWholeFile(seedFile, seedText)) {
            removeQuietly(seedFile);
            window.close();
            return fail("--record: cannot write " + seedFile);
        }
        // A replaced recording's save would start this one wrong.
        if (!startsFromSave) removeQuietly(seedFile);
        recordOut.open(o.recordFile, std::ios::trunc);
        recorder = std::make_unique<SessionRecorder>(recordOut);
        SessionRecorder::Header header;
        header.seed = seed;
        header.platform = o.platform;
        header.frameWidth = o.frameWidth;
        header.frameHeight = o.frameHeight;
        header.launchSeconds = gameClock.now().seconds;
        header.scriptPath = o.recordFile;
        if (startsFromSave) header.storeSeedPath = seedFile;
        recorder->begin(header);
        pollen::log("buzzkin: recording the session in %s (seed %u)", o.recordFile.c_str(), seed);
    }

    auto utils = std::make_unique<DesktopUtils>();
    DesktopUtils* platform = utils.get();
    platform->setInteractive(true);
    platform->setDialogHook(sdlMessageBoxDialog());
    platform->setAlertHook(sdlMessageBoxAlert());
    platform->setRankingHook(sdlMessageBox());
    platform->setExitHook([&window] { window.requestQuit(); });
    OsUtils::setSharedUtils(std::move(utils));

    PlaySession session(gameClock, realClock, *platform, NativeInit::getApplication,
                        recorder.get());
    session.attach(window.frames());
    // Closing the window (or SIGTERM, which SDL turns into a quit) saves as going to the
    // background does on the phone.
    window.onQuit = [&session] { session.quit(); };
    // The phone's renderer starts the game when its surface exists; the window's frame is ours,
    // shown at the zoom, which decides between the small and the large content.
    AppDelegate::setDisplayZoom(static_cast<float>(o.zoom));
    NativeInit::init(o.frameWidth, o.frameHeight, [] { return std::make_unique<AppDelegate>(); });
    window.setView(pollen::Director::getInstance()->getOpenGLView());
    window.run();
    session.quit();

    if (recorder) {
        pollen::log("buzzkin: %d lines recorded in %s%s", recorder->getLineCount(),
                    o.recordFile.c_str(), recorder->isGood() ? "" : " (cut short: write failed)");
    }
    pollen::Director::getInstance()->reset();
    NativeInit::reset();
    store->close();
    OsUtils::setSharedUtils(nullptr);
    window.close();
    pollen::Backend::uninstall();
    return 0;
}

}  // namespace desktop
