/*
 * Steps the director by hand on a virtual clock, with recorded audio in place of sound. prepare
 * has to come first, since touches go through the view it creates; launch then takes the
 * application, and the run and touch calls drive frames. The view doubles as the mark of a
 * prepared host: setFrameRenderer and shutDown test it.
 */
#include "backend/headless/HeadlessHost.h"

#include <cmath>
#include <filesystem>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Application.h"
#include "core/Backend.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/TextureCache.h"
#include "core/UserDefault.h"

namespace pollen {
namespace {
enum TouchPhase { TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP, TOUCH_CANCEL };
constexpr int TOUCH_ID = 0;
}  // namespace

HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : m_options(options), m_clock(SystemClock().now()) {}

HeadlessHost::~HeadlessHost() {
    shutDown();
}

bool HeadlessHost::prepare(std::string& error) {
    // With an error code the call reports failure here instead of throwing; a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(m_options.dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + m_options.dataDir + ": " + ec.message();
        return false;
    }
    if (m_options.seed) Random::getInstance()->seed(*m_options.seed);
    auto* files = FileUtils::getInstance();
    files->setResourceRoot(m_options.resourceDir);
    files->setWritablePath(m_options.dataDir);
    installServices();
    // The store's path is built from the writable path, so it can be opened only after
    // setWritablePath.
    UserDefault::getInstance()->open(files->getWritablePath() + UserDefault::FILE_NAME);

    m_view = std::make_unique<GLView>();
    m_view->setFrameSize(static_cast<float>(m_options.frameWidth),
                         static_cast<float>(m_options.frameHeight));
    Director::getInstance()->setOpenGLView(m_view.get());
    return true;
}

// Builds the whole set afresh from the members, so it can run again whenever one of them changes.
void HeadlessHost::installServices() {
    BackendServices services;
    services.renderer = m_frameRenderer;
    services.audio = &m_audio;
    services.offscreen = &SoftwareRenderer::createOffscreen;
    services.clock = &m_clock;
    Backend::install(services);
}

void HeadlessHost::setFrameRenderer(Renderer* renderer) {
    m_frameRenderer = renderer;
    // Before prepare the pointer is only remembered; prepare installs it with the rest.
    if (m_view) installServices();
}

void HeadlessHost::launch(std::unique_ptr<Application> app) {
    m_app = std::move(app);
    m_app->run();
}

void HeadlessHost::runFrame() {
    runFrame(FRAME_SECONDS);
}

void HeadlessHost::runFrame(double frameSeconds) {
    // The clock moves first, so code run by the main loop already reads the time at the end of
    // this frame.
    m_clock.advance(frameSeconds);
    Director::getInstance()->mainLoop(static_cast<float>(frameSeconds));
}

void HeadlessHost::runFor(double seconds) {
    runFor(seconds, FRAME_SECONDS);
}

void HeadlessHost::runFor(double seconds, double frameSeconds) {
    // Replaces zero, negative and NaN lengths, which would spoil the division below.
    if (!(frameSeconds > 0)) frameSeconds = FRAME_SECONDS;
    // Rounds to the nearest whole frame: at 1/60 s, 1 s gives 60 frames and 0.02 s (1.2 frames)
    // gives 1. 0.001 s rounds to 0 and is raised to 1, while zero or negative seconds run none.
    long frames = std::lround(seconds / frameSeconds);
    if (frames == 0 && seconds > 0) frames = 1;
    for (long i = 0; i < frames; ++i) runFrame(frameSeconds);
}

void HeadlessHost::away(double seconds) {
    m_clock.advance(seconds);
}

void HeadlessHost::touch(int phase, float x, float y) {
    // The view's touch handlers take surface pixels, as from a real screen, so design points are
    // converted first.
    Vec2 p = m_view->designToFrame({x, y});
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
    // Kept in design points for touchCancel, which is given no position of its own.
    m_lastX = x;
    m_lastY = y;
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
    Director::getInstance()->getKeypadDispatcher()->dispatchKeyBack();
}

void HeadlessHost::enterBackground() {
    if (m_app) m_app->applicationDidEnterBackground();
}

void HeadlessHost::enterForeground() {
    if (m_app) m_app->applicationWillEnterForeground();
}

void HeadlessHost::contextLost() {
    if (onSurfaceRecreated) onSurfaceRecreated();
}

void HeadlessHost::shutDown() {
    // Makes a second call harmless, as when the destructor follows an explicit shutDown.
    if (!m_view) return;
    // The director lets go first, while the application and the services still exist; the view is
    // detached from the director before it is freed, so no dangling pointer stays behind.
    Director::getInstance()->reset();
    m_app.reset();
    UserDefault::getInstance()->close();
    Backend::uninstall();
    Director::getInstance()->setOpenGLView(nullptr);
    m_view.reset();
}

}  // namespace pollen
