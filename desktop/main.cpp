// The `buzzkin` executable: play in a window, run a script, the demo or the balance simulation
// headless, edit a save. Built twice: `buzzkin` without the window and the GPU libraries, which
// starts buzzkin-gpu (beside it, built with them) in its own place for the commands that need
// them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BalanceSimulation.h"
#include "CommandLine.h"
#include "DemoBot.h"
#include "DesktopUtils.h"
#include "LayoutCheck.h"
#include "NativeInit.h"
#include "PlatformStandIn.h"
#include "PlayCommand.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "StoreCommand.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/HeadlessHost.h"
#include "backend/headless/SoftwareFrameDrawing.h"
#include "core/Application.h"
#include "core/Log.h"
#if BUZZKIN_HAVE_GLES
#include "backend/gles/GlesHeadlessDrawing.h"
#endif

namespace {

// Passed to ScriptRunner as a function, so the runner decides when an application is made and
// receives ownership of it.
std::unique_ptr<pollen::Application> createApplication() {
    return std::make_unique<AppDelegate>();
}

#ifdef BUZZKIN_GPU_PROGRAM
/// Whether the command needs the window or the OpenGL ES renderer.
bool needsGpuProgram(const desktop::Options& o) {
    return o.command == desktop::Command::PLAY ||
           (o.command == desktop::Command::SCRIPT && o.renderer == "gles");
}

/// Replaces this process with buzzkin-gpu from the same folder, given the same arguments.
/// Returns (with the exit status 2) only when it cannot be started.
int runGpuProgram(char** argv) {
    // readlink adds no terminator and returns the length, so the string is cut to that length
    // afterwards. On failure it returns -1, the string becomes empty and the folder falls back to
    // "." below.
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    self.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // For /opt/bin/buzzkin the last slash is at index 8, so the folder is /opt/bin and the program
    // name is added after a new slash.
    const size_t slash = self.find_last_of('/');
    const std::string program =
        (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" +
        BUZZKIN_GPU_PROGRAM;
    // The new program sees its own path as argv[0] while the other arguments stay as they were.
    // program has to live until execv has been called, as argv only points into it.
    argv[0] = const_cast<char*>(program.c_str());
    // On success execv does not return, so everything after it is the failure path and errno still
    // tells why.
    execv(program.c_str(), argv);
    std::fprintf(stderr,
                 "buzzkin: cannot start %s, which holds the window and the OpenGL ES "
                 "renderer: %s\n",
                 program.c_str(), std::strerror(errno));
    return 2;
}
#endif

// Only "ios" selects the iPhone; every other value means Android.
void applyPlatform(const desktop::Options& o) {
    pollen::Application::setTargetPlatform(o.platform == "ios" ? pollen::TARGET_PLATFORM_IPHONE
                                                               : pollen::TARGET_PLATFORM_ANDROID);
}

// Returns 0 when the run has no failures, 1 when it has some and 2 when it could not start. The
// script and the layout regions are read and checked before the host is prepared, so bad input
// ends the run before any of that setup.
int runScript(const desktop::Options& o) {
    std::error_code ec;
    // With an error code this does not throw: a missing path gives false and is reported by the
    // open below. A directory needs its own test because Linux lets it be opened as a file and
    // fails only on reading.
    if (std::filesystem::is_directory(o.scriptFile, ec)) {
        std::fprintf(stderr, "buzzkin: %s is a directory, not a script\n", o.scriptFile.c_str());
        return 2;
    }
    std::ifstream in(o.scriptFile);
    std::stringstream text;
    // Copying an empty file sets the fail bit on text, not on in, so an empty file passes the
    // check below as an empty script.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        std::fprintf(stderr, "buzzkin: cannot read %s\n", o.scriptFile.c_str());
        return 2;
    }
    desktop::ScriptParseResult parsed = desktop::parseScript(text.str());
    if (parsed.errorLine != 0) {
        std::fprintf(stderr, "%s:%d: %s\n", o.scriptFile.c_str(), parsed.errorLine,
                     parsed.error.c_str());
        return 2;
    }
    std::string error;
    std::unique_ptr<desktop::LayoutCheck> layoutCheck;
    if (o.checkLayout) {
        desktop::PaintedRegions regions;
        const std::string regionsFile = std::string(BUZZKIN_RESOURCE_DIR) + "/layout_regions.txt";
        if (!desktop::readPaintedRegions(regionsFile, regions, error)) {
            std::fprintf(stderr, "buzzkin: %s\n", error.c_str());
            return 2;
        }
        // The regions are moved into the check, so regions must not be used after this.
        layoutCheck = std::make_unique<desktop::LayoutCheck>(std::move(regions));
    }
    applyPlatform(o);
    pollen::HeadlessHost host(desktop::headlessOptions(o));
    if (!host.prepare(error)) {
        std::fprintf(stderr, "buzzkin: %s\n", error.c_str());
        return 2;
    }
    // Frames are otherwise drawn only for screenshots.
    pollen::SoftwareFrameDrawing frameDrawing;
    if (o.drawFrames) host.setFrameRenderer(&frameDrawing);
#if BUZZKIN_HAVE_GLES
    // On the GPU path every frame is drawn, and screenshots read the framebuffer back.
    std::unique_ptr<pollen::GlesHeadlessDrawing> gles;
    // Comes after the software drawing was installed, so with this renderer the later
    // setFrameRenderer call decides, even with drawFrames set.
    if (o.renderer == "gles") {
        gles = std::make_unique<pollen::GlesHeadlessDrawing>();
        if (!gles->start(error)) {
            std::fprintf(stderr, "buzzkin: --renderer gles: %s\n", error.c_str());
            return 2;
        }
        host.setFrameRenderer(gles.get());
        // Captures the gles variable by reference, so it must stay in scope for as long as the
        // host may call this. The context is made again first and NativeInit is told afterwards,
        // also when the remake failed and was logged.
        host.onSurfaceRecreated = [&gles] {
            std::string problem;
            if (!gles->contextLost(problem))
                pollen::log("buzzkin: the drawing context could not be made again: %s",
                            problem.c_str());
            NativeInit::contextRecreated();
        };
    }
#else
    // Asking for a renderer this build lacks ends the run with status 2; it does not fall back to
    // software drawing.
    if (o.renderer == "gles") {
        std::fprintf(stderr,
                     "buzzkin: --renderer gles: this build has no OpenGL ES renderer "
                     "(BUZZKIN_BUILD_GLES=OFF)\n");
        return 2;
    }
#endif
    auto utils = std::make_unique<desktop::DesktopUtils>();
    // Taken before the move below, because utils no longer holds the object afterwards while the
    // runner still needs it.
    desktop::DesktopUtils& platform = *utils;
    OsUtils::setSharedUtils(std::move(utils));
    desktop::ScriptRunner runner(host, platform, createApplication);
#if BUZZKIN_HAVE_GLES
    if (gles) {
        // A plain pointer is enough for the writer: gles is released only after the run has ended
        // and the host is shut down.
        pollen::GlesHeadlessDrawing* drawing = gles.get();
        runner.setScreenshotWriter(
            [drawing](const std::string& path) { return drawing->captureScreenshot(path); });
    }
#endif
    if (layoutCheck) runner.setLayoutCheck(std::move(layoutCheck));
    int failures = runner.run(parsed.lines);
    // The host goes first, while the frame renderer it was given still exists. Then the GL objects
    // go with their context, and the shared utilities last.
    host.shutDown();
#if BUZZKIN_HAVE_GLES
    gles.reset();
#endif
    OsUtils::setSharedUtils(nullptr);
    if (failures > 0) {
        std::fprintf(stderr, "%s: %d failed\n", o.scriptFile.c_str(), failures);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParseResult parsed = desktop::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "buzzkin: %s\n%s", parsed.error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    const desktop::Options& o = parsed.options;
#ifdef BUZZKIN_GPU_PROGRAM
    // Comes before any command starts work, since a successful start replaces the whole process.
    if (needsGpuProgram(o)) return runGpuProgram(argv);
#endif
    switch (o.command) {
        case desktop::Command::HELP:
            std::fputs(desktop::usageText().c_str(), stdout);
            return 0;
        // runScript sets the platform itself once the script has parsed, so it is not set here as
        // it is for the demo and the simulation.
        case desktop::Command::SCRIPT:
            return runScript(o);
        case desktop::Command::DEMO:
            applyPlatform(o);
            return desktop::runDemo(o);
        case desktop::Command::SIMULATE:
            applyPlatform(o);
            return desktop::runSimulate(o);
        // With BUZZKIN_GPU_PROGRAM defined this case is not reached, as needsGpuProgram is true
        // for PLAY.
        case desktop::Command::PLAY:
            return desktop::runPlay(o);
        case desktop::Command::STORE:
            return pollen::runStoreCommand(o.storeArgs, o.dataDir);
        default:
            std::fprintf(stderr, "buzzkin: this command is not available yet\n");
            return 2;
    }
}
