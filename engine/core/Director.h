#pragma once
/// Runs the frames: the scene in play, scene changes, the scheduler (which drives the
/// actions), drawing through the installed renderer and the autorelease pool. One per process.

#include "core/Types.h"

namespace pollen {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director* getInstance();

    // --- Scenes ---------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    /// Takes effect at the start of the next frame. A transition scene is a scene too.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }
    /// True while a transition runs; no touches are dispatched then.
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

    // --- Frames ---------------------------------------------------------------------------
    /// One frame of `dt` seconds: pending scene change, scheduler (and actions), visit and
    /// draw (when a renderer is installed), autorelease pool. Does nothing while stopped.
    void mainLoop(float dt);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    unsigned int getTotalFrames() const { return m_totalFrames; }

    // --- View and coordinates -------------------------------------------------------------
    GLView* getOpenGLView() const { return m_view; }
    /// Not owned; the backend keeps it alive.
    void setOpenGLView(GLView* view);
    /// The design size in points.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(float factor) { m_contentScaleFactor = factor; }
    /// Frame pixels (origin top left) to design points (origin bottom left).
    Vec2 convertToGL(const Vec2& framePoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;

    // --- Services -------------------------------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher; }
    Renderer* getRenderer() const { return m_renderer; }
    /// Not owned; null draws nothing (frames still run).
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }

    /// Ends the running scene and starts over with fresh services (tests, a second launch).
    void reset();

private:
    Director();
    void setNextScene();

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    bool m_sendCleanupToScene = false;
    bool m_animating = true;
    bool m_displayStats = false;
    double m_animationInterval = 1.0 / 60.0;
    unsigned int m_totalFrames = 0;
    float m_contentScaleFactor = 1.f;
    GLView* m_view = nullptr;
    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    TouchDispatcher* m_touchDispatcher = nullptr;
    KeypadDispatcher* m_keypadDispatcher = nullptr;
    Renderer* m_renderer = nullptr;
};

}  // namespace pollen
