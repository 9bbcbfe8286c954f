#pragma once
/// Frames in fixed steps for a front end that runs in real time (the desktop window). Real time
/// is paid out in whole steps of 1/60 s; a stall is caught up in steps, up to a cap, and never
/// as one long step. Input waits in a queue and is delivered between steps, and each input that
/// needs a frame gets one of its own, as in the headless runner, so the same inputs at the same
/// steps give the same game. Touches are in design points; the loop owns nothing.

#include <cstddef>
#include <deque>
#include <functional>

#include "core/Types.h"

namespace pollen {

class GLView;

enum FrameInputKind {
    FRAME_INPUT_KIND_TOUCH_BEGIN,
    FRAME_INPUT_KIND_TOUCH_MOVE,
    FRAME_INPUT_KIND_TOUCH_END,
    FRAME_INPUT_KIND_TOUCH_CANCEL,
    FRAME_INPUT_KIND_BACK,
    FRAME_INPUT_KIND_BACKGROUND,
    FRAME_INPUT_KIND_FOREGROUND,
};

struct FrameInput {
    FrameInputKind kind = FRAME_INPUT_KIND_BACK;
    Vec2 point;  ///< touches: design points, origin bottom left
};

class FixedStepLoop {
public:
    static constexpr double STEP_SECONDS = 1.0 / 60.0;
    /// Real time owed beyond this many steps (a dragged window, a modal box, a debugger) is
    /// dropped: the game then runs that much behind the real time.
    static constexpr int MAX_CATCH_UP_STEPS = 15;

    /// Touches go to this view (null: the director's).
    void setView(GLView* view) { m_view = view; }

    /// Queues an input. Repeats of the lifecycle state are dropped, and so is everything but the
    /// return to the foreground while the application is (or will be) in the background. Going
    /// to the background with a finger down cancels that touch first; a cancel happens where
    /// the finger last was.
    void post(const FrameInput& input);
    size_t getQueuedCount() const { return m_queue.size(); }
    /// Whether a finger is down once the queued inputs are delivered.
    bool isTouchDownQueued() const { return m_touchDownQueued; }

    /// Adds the real seconds since the previous call; returns how many steps are due now.
    int addRealTime(double seconds);
    /// Real seconds until the next step is due.
    double getSecondsToNextStep() const;
    /// Forgets the real time owed (after a stretch in the background, where no step runs).
    void resetPacing() { m_owedSeconds = 0.0; }

    /// One step: first the front end's own delivery (onBeforeStep), or else the queued inputs
    /// up to and including the first that needs a frame; then, unless the application is in
    /// the background, onFrame and one frame of the director of STEP_SECONDS. In the
    /// background only the return to the foreground is delivered. Returns whether a frame ran.
    bool step();
    bool isInBackground() const { return m_inBackground; }

    /// The front end delivers something of its own that needs this step's frame (an answer of
    /// the platform, say); true when it did, and then no queued input is delivered this step.
    std::function<bool()> onBeforeStep;
    /// Each input as it is delivered, before it acts.
    std::function<void(const FrameInput&)> onInput;
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    /// Before each frame of the director (dt seconds).
    std::function<void(double dt)> onFrame;

private:
    /// Returns whether the input needs a frame of its own.
    bool deliver(const FrameInput& input);
    GLView* view() const;

    GLView* m_view = nullptr;
    std::deque<FrameInput> m_queue;
    bool m_backgroundQueued = false;
    bool m_touchDownQueued = false;
    Vec2 m_lastTouchQueued;
    bool m_inBackground = false;
    double m_owedSeconds = 0.0;
};

}  // namespace pollen
