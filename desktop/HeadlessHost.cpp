/*
 * Drives an application one frame at a time on a virtual clock. prepare comes first, since it sets
 * up the clock, folders, store, audio and view that launching, frames and touches rely on.
 * runFrame is the basic step, moving the clock and the director by the same amount; runFor repeats
 * it and each touch ends with it. The engine's shared services are given pointers to this object's
 * members, and shutDown, which the destructor also calls, takes them back.
 */
#include "HeadlessHost.h"

#include <cmath>
#include <filesystem>

#include "NativeInit.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/Application.h"
#include "core/AudioEngine.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/TextureCache.h"
#include "core/UserDefault.h"

namespace desktop {
namespace {
enum TouchPhase { TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP, TOUCH_CANCEL };
constexpr int TOUCH_ID = 0;
}  // namespace

HeadlessHost::HeadlessHost(const Options& options)
    : m_options(options), m_clock(pollen::SystemClock().now()) {}

HeadlessHost::~HeadlessHost() {
    shutDown();
}

bool HeadlessHost::prepare(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(m_options.dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + m_options.dataDir + ": " + ec.message();
        return false;
    }
    pollen::Clock::install(&m_clock);
    // Tests whether a seed was given, not its value, so a seed of 0 counts too.
    if (m_options.seed) pollen::Random::getInstance()->seed(*m_options.seed);

    auto* files = pollen::FileUtils::getInstance();
    files->setResourceRoot(BUZZKIN_RESOURCE_DIR);
    // Must be set before the store is opened, because the store's path is built from it.
    files->setWritablePath(m_options.dataDir);
    pollen::UserDefault::getInstance()->open(files->getWritablePath() +
                                             pollen::UserDefault::FILE_NAME);
    pollen::AudioEngine::getInstance()->setBackend(&m_audio);
    pollen::HeadlessBackend::install();

    m_view = std::make_unique<pollen::GLView>();
    m_view->setFrameSize(static_cast<float>(m_options.frameWidth),
                         static_cast<float>(m_options.frameHeight));
    pollen::Director::getInstance()->setOpenGLView(m_view.get());
    return true;
}

void HeadlessHost::launch(std::unique_ptr<pollen::Application> app) {
    m_app = std::move(app);
    m_app->run();
}

void HeadlessHost::runFrame() {
    // The clock moves first, so code that reads it during the frame sees the time at the frame's
    // end.
    m_clock.advance(FRAME_SECONDS);
    pollen::Director::getInstance()->mainLoop(static_cast<float>(FRAME_SECONDS));
}

void HeadlessHost::runFor(double seconds) {
    long frames = std::lround(seconds / FRAME_SECONDS);
    // Rounding could drop a short wait: 0.005 s is 0.3 of a frame and rounds to 0, so it is raised
    // to 1. One second gives 60 frames; zero or less gives none.
    if (frames == 0 && seconds > 0) frames = 1;
    for (long i = 0; i < frames; ++i) runFrame();
}

void HeadlessHost::away(double seconds) {
    // The director is not told of the jump: the next frame still passes it 1/60 s.
    m_clock.advance(seconds);
}

void HeadlessHost::touch(int phase, float x, float y) {
    pollen::Vec2 p = m_view->designToFrame({x, y});
    const int id = TOUCH_ID;
    switch (phase) {
        case TOUCH_DOWN:
            m_view->handleTouchesBegin(1, &id, &p.x, &p.y);
            m_touchDown = true;
            break;
        case TOUCH_MOVE:
            m_view->handleTouchesMove(1, &id, &p.x, &p.y);
            break;
        case TOUCH_UP:
            m_view->handleTouchesEnd(1, &id, &p.x, &p.y);
            m_touchDown = false;
            break;
        default:
            m_view->handleTouchesCancel(1, &id, &p.x, &p.y);
            m_touchDown = false;
    }
    // Kept for touchCancel, which takes no point and cancels at the last place touched.
    m_lastX = x;
    m_lastY = y;
    // Running a frame after each phase lets the game react before the next one arrives.
    runFrame();
}

void HeadlessHost::touchDown(float x, float y) {
    touch(TOUCH_DOWN, x, y);
}
void HeadlessHost::touchMove(float x, float y) {
    touch(TOUCH_MOVE, x, y);
}
void HeadlessHost::touchUp(float x, float y) {
    touch(TOUCH_UP, x, y);
}
void HeadlessHost::touchCancel() {
    touch(TOUCH_CANCEL, m_lastX, m_lastY);
}

void HeadlessHost::pressBack() {
    pollen::Director::getInstance()->getKeypadDispatcher()->dispatchKeyBack();
}

void HeadlessHost::enterBackground() {
    if (m_app) m_app->applicationDidEnterBackground();
}

void HeadlessHost::enterForeground() {
    if (m_app) m_app->applicationWillEnterForeground();
}

void HeadlessHost::contextLost() {
    // The same second path of native init as on the phone.
    NativeInit::contextRecreated();
}

void HeadlessHost::shutDown() {
    // The view is made near the end of prepare and freed below, so its presence marks a prepared
    // host. A second call, or one after a failed prepare, does nothing.
    if (!m_view) return;
    pollen::Director::getInstance()->reset();
    m_app.reset();
    pollen::UserDefault::getInstance()->close();
    pollen::AudioEngine::getInstance()->setBackend(nullptr);
    // The director must let go of the view before the next line frees it.
    pollen::Director::getInstance()->setOpenGLView(nullptr);
    m_view.reset();
    pollen::Clock::install(nullptr);
}

}  // namespace desktop
