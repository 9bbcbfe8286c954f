#pragma once
/// Runs the frames: the scene in play, scene changes, the scheduler (which drives the
/// actions), drawing through the installed renderer and the autorelease pool. One per process;
/// it owns the scheduler, action manager and dispatchers and retains the running and next scene.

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
    /// The scene that takes over at the start of the next frame, or null.
    Scene* getNextScene() const { return m_nextScene; }
    /// Whether the scene being replaced gets cleanup (its actions and schedules stopped).
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }
    /// True while the running scene is a transition; no touches are dispatched then.
    bool isInTransition() const;

    // --- Frames ---------------------------------------------------------------------------
    /// One frame of `dt` seconds: pending scene change, scheduler (and actions), visit and
    /// draw (when a renderer is installed), autorelease pool. Does nothing while stopped, so
    /// time spent stopped never reaches schedules or actions.
    void mainLoop(float dt);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    /// Seconds per frame the backend aims at (1/60 by default); not positive is refused.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }
    unsigned int getTotalFrames() const { return m_totalFrames; }

    // --- View and coordinates -------------------------------------------------------------
    GLView* getOpenGLView() const { return m_view; }
    /// Not owned; the backend keeps it alive.
    void setOpenGLView(GLView* view);
    /// The design size in points; 320 × 480 while no view is set (tests, tools).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    /// Texture pixels per point (2 for "hd" pictures); not positive is refused.
    void setContentScaleFactor(float factor);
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

    /// Ends the running scene (with cleanup), forgets the pending one, the view and the
    /// renderer, and starts over with fresh services and an empty autorelease pool (tests).
    void reset();

private:
    Director();
    ~Director() = delete;
    void setNextScene();
    void createServices();
    void renewServices();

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
