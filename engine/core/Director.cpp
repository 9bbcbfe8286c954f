/*
 * Runs the frame loop and decides which scene is on stage. Asking to run or replace a scene only
 * stores it as the next one; mainLoop makes the change at the start of the next frame it runs,
 * then updates the scheduler, visits the scene tree and empties the autorelease pool, in that
 * order. The running and the next scene are each held by one reference. The scheduler and action
 * manager are made as a pair and replaced as a pair by reset.
 */
#include "core/Director.h"

#include <cmath>

#include "core/ActionManager.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Renderer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/TouchDispatcher.h"
#include "core/TransitionScene.h"

namespace pollen {

namespace {

// The game's design; used while no view has been set so that scenes still get a size.
constexpr Size DEFAULT_WIN_SIZE(320.f, 480.f);

}  // namespace

Director* Director::getInstance() {
    static Director* director = new Director();
    return director;
}

Director::Director() {
    m_touchDispatcher = new TouchDispatcher();
    m_keypadDispatcher = new KeypadDispatcher();
    createServices();
}

void Director::createServices() {
    m_scheduler = new Scheduler();
    m_actionManager = new ActionManager();
    // The scheduler steps the action manager; without this registration actions could be added but
    // would not advance.
    m_scheduler->scheduleUpdateForTarget(m_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

void Director::renewServices() {
    // Swap in the new services before the old ones go, so that nodes destroyed on the way
    // unschedule themselves from a live scheduler.
    Scheduler* oldScheduler = m_scheduler;
    ActionManager* oldActionManager = m_actionManager;
    createServices();
    // The old scheduler lets go of its targets, the old action manager among them, before either
    // is destroyed.
    oldScheduler->unscheduleAll();
    oldActionManager->removeAllActions();
    delete oldScheduler;
    oldActionManager->release();
}

// --- Scenes ------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene with no scene; ignored");
        return;
    }
    if (m_runningScene) {
        log("Director: runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    // Retained before the earlier request is released, so that asking twice for the same scene
    // cannot destroy it in between.
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
    m_sendCleanupToScene = false;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene with no scene; ignored");
        return;
    }
    if (scene == m_runningScene) {
        log("Director: replaceScene with the running scene; ignored");
        return;
    }
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
    // The leaving scene gets cleanup as well as its exit calls. runWithScene clears the flag, as
    // it has no running scene to end.
    m_sendCleanupToScene = true;
}

bool Director::isInTransition() const {
    // A transition is itself a scene on stage, so the running scene's type gives the answer; one
    // still waiting as the next scene does not count.
    return dynamic_cast<TransitionScene*>(m_runningScene) != nullptr;
}

void Director::setNextScene() {
    // Held apart from m_nextScene: a leaving scene may ask for yet another scene.
    RefPtr<Scene> next = m_nextScene;
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;

    // A transition takes the outgoing scene over and ends it itself.
    if (m_runningScene && !nextIsTransition) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        if (m_sendCleanupToScene) m_runningScene->cleanup();
    }
    // Cleared only if no other request came in meanwhile. When B is coming in and A's onExit asks
    // for C, m_nextScene is already C and must stay for the following frame.
    if (m_nextScene == next.get()) {
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    if (m_runningScene) m_runningScene->release();
    m_runningScene = next.get();
    m_runningScene->retain();

    // The incoming scene of a finished transition is already on stage.
    if (!m_runningScene->isRunning()) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
}

// --- Frames ------------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (!m_animating) return;
    // Negated so that NaN is caught along with negative steps; the frame still runs, with a step
    // of 0.
    if (!(dt >= 0.f)) {
        log("Director: frame with a bad time step %g; using 0", dt);
        dt = 0.f;
    }
    // Scenes change before the update, so a request made during a scene's own update waits for the
    // next frame instead of pulling the tree away while it is in use.
    if (m_nextScene) setNextScene();

    m_scheduler->update(dt);

    if (m_renderer) {
        m_renderer->beginFrame(Color4B(0, 0, 0, 255));
        if (m_runningScene) m_runningScene->visit(m_renderer, AffineTransform::IDENTITY);
        m_renderer->endFrame();
    } else if (m_runningScene) {
        // The tree is visited without a renderer too, so every visit must accept null.
        m_runningScene->visit(nullptr, AffineTransform::IDENTITY);
    }

    // Autoreleased objects last until here at most; anything needed in a later frame must be
    // retained.
    AutoreleasePool::getInstance()->clear();
    ++m_totalFrames;
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        log("Director: ignoring animation interval %g", seconds);
        return;
    }
    // mainLoop does not read this; it steps by the dt it is given.
    m_animationInterval = seconds;
}

void Director::startAnimation() {
    m_animating = true;
}

void Director::stopAnimation() {
    // While this is false mainLoop returns at once, so a waiting scene and the autorelease pool
    // wait as well.
    m_animating = false;
}

// --- View and coordinates ----------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    m_view = view;
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0.f) || !std::isfinite(factor)) {
        log("Director: ignoring content scale factor %g", factor);
        return;
    }
    m_contentScaleFactor = factor;
}

Size Director::getWinSize() const {
    // A view whose design size is not set yet, with width 0, is passed over for the default.
    if (m_view && m_view->getDesignResolutionSize().width > 0.f)
        return m_view->getDesignResolutionSize();
    return DEFAULT_WIN_SIZE;
}

Size Director::getWinSizeInPixels() const {
    const Size s = getWinSize();
    return Size(s.width * m_contentScaleFactor, s.height * m_contentScaleFactor);
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2();
}

Vec2 Director::convertToGL(const Vec2& framePoint) const {
    if (m_view) return m_view->frameToDesign(framePoint);
    // Flips y, because frame points count down from the top and design points up from the bottom:
    // at a height of 480, y = 100 becomes 380.
    return Vec2(framePoint.x, getWinSize().height - framePoint.y);
}

Vec2 Director::convertToUI(const Vec2& designPoint) const {
    if (m_view) return m_view->designToFrame(designPoint);
    return Vec2(designPoint.x, getWinSize().height - designPoint.y);
}

// --- Reset -------------------------------------------------------------------------------------

void Director::reset() {
    if (m_nextScene) {
        Scene* next = m_nextScene;
        m_nextScene = nullptr;
        next->release();
    }
    if (m_runningScene) {
        Scene* running = m_runningScene;
        // Cleared before the exit calls, so getting at the running scene through the director
        // yields null during them. A scene no longer running skips the exit calls but still gets
        // cleanup.
        m_runningScene = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    // The dispatchers are emptied but kept, so pointers to them survive a reset. Pointers to the
    // scheduler and action manager do not, since renewServices replaces both.
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->setDispatchEvents(true);
    m_keypadDispatcher->removeAllDelegates();
    // Objects waiting in the pool may still talk to the scheduler as they go.
    AutoreleasePool::getInstance()->clear();
    renewServices();
    // Emptied again for objects autoreleased while the old services went away.
    AutoreleasePool::getInstance()->clear();

    m_sendCleanupToScene = false;
    m_animating = true;
    m_displayStats = false;
    m_animationInterval = 1.0 / 60.0;
    m_totalFrames = 0;
    m_contentScaleFactor = 1.f;
    m_view = nullptr;
    // Later frames run undrawn until a renderer is set again, for instance by Backend::install.
    m_renderer = nullptr;
}

}  // namespace pollen
