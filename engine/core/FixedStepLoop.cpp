/*
 * Turns irregular real time and queued input into a repeatable series of fixed frames. The front
 * end posts inputs, asks addRealTime how many steps are due and calls step that many times. post
 * filters against the state as it will be once the queue has drained, while step and deliver keep
 * the state as it is now; the two differ while inputs wait.
 */
#include "core/FixedStepLoop.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"

namespace pollen {
namespace {
constexpr int TOUCH_ID = 0;
}

void FixedStepLoop::post(const FrameInput& input) {
    if (m_backgroundQueued && input.kind != FRAME_INPUT_KIND_FOREGROUND) return;
    FrameInput queued = input;
    switch (input.kind) {
        case FRAME_INPUT_KIND_TOUCH_BEGIN:
            if (m_touchDownQueued) return;
            m_touchDownQueued = true;
            m_lastTouchQueued = input.point;
            break;
        case FRAME_INPUT_KIND_TOUCH_MOVE:
        case FRAME_INPUT_KIND_TOUCH_END:
            if (!m_touchDownQueued) return;
            // A move leaves the finger down, an end lifts it.
            m_touchDownQueued = input.kind == FRAME_INPUT_KIND_TOUCH_MOVE;
            m_lastTouchQueued = input.point;
            break;
        case FRAME_INPUT_KIND_TOUCH_CANCEL:
            if (!m_touchDownQueued) return;
            m_touchDownQueued = false;
            queued.point = m_lastTouchQueued;
            break;
        case FRAME_INPUT_KIND_BACKGROUND:
            // The cancel must be posted before the flag below is set, or the guard at the top of
            // post would drop it.
            if (m_touchDownQueued) post({FRAME_INPUT_KIND_TOUCH_CANCEL, m_lastTouchQueued});
            m_backgroundQueued = true;
            break;
        case FRAME_INPUT_KIND_FOREGROUND:
            if (!m_backgroundQueued) return;
            m_backgroundQueued = false;
            break;
        case FRAME_INPUT_KIND_BACK:
            break;
    }
    m_queue.push_back(queued);
}

int FixedStepLoop::addRealTime(double seconds) {
    // Negative and NaN times fail this test and add nothing.
    if (seconds > 0.0) m_owedSeconds += seconds;
    // A hair under a whole step (rounding of the sums) counts as the step.
    int due = static_cast<int>((m_owedSeconds + 1e-9) / STEP_SECONDS);
    if (due > MAX_CATCH_UP_STEPS) {
        due = MAX_CATCH_UP_STEPS;
        // Keeps only the fraction of a step: 0.31 s is 18.6 steps, so 15 are returned, 0.6 of a
        // step (0.01 s) stays owed and 3 are dropped.
        m_owedSeconds = std::fmod(m_owedSeconds, STEP_SECONDS);
    } else {
        // The rounding allowance can make a step due slightly early; the clamp keeps the debt from
        // going negative.
        m_owedSeconds = std::max(0.0, m_owedSeconds - due * STEP_SECONDS);
    }
    return due;
}

double FixedStepLoop::getSecondsToNextStep() const {
    return std::max(0.0, STEP_SECONDS - m_owedSeconds);
}

GLView* FixedStepLoop::view() const {
    return m_view ? m_view : Director::getInstance()->getOpenGLView();
}

bool FixedStepLoop::deliver(const FrameInput& input) {
    if (onInput) onInput(input);
    int id = TOUCH_ID;
    GLView* v = view();
    // The view's touch handlers take frame pixels and convert them back to design points.
    const Vec2 p = v ? v->designToFrame(input.point) : Vec2();
    switch (input.kind) {
        case FRAME_INPUT_KIND_TOUCH_BEGIN:
            if (v) v->handleTouchesBegin(1, &id, &p.x, &p.y);
            break;
        case FRAME_INPUT_KIND_TOUCH_MOVE:
            if (v) v->handleTouchesMove(1, &id, &p.x, &p.y);
            break;
        case FRAME_INPUT_KIND_TOUCH_END:
            if (v) v->handleTouchesEnd(1, &id, &p.x, &p.y);
            break;
        case FRAME_INPUT_KIND_TOUCH_CANCEL:
            if (v) v->handleTouchesCancel(1, &id, &p.x, &p.y);
            break;
        case FRAME_INPUT_KIND_BACK:
            if (KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher())
                keys->dispatchKeyBack();
            break;
        case FRAME_INPUT_KIND_BACKGROUND:
            m_inBackground = true;
            if (onBackground) onBackground();
            // False lets step go on through the queue, so a return to the foreground queued right
            // behind is delivered in the same step and a frame still runs.
            return false;
        case FRAME_INPUT_KIND_FOREGROUND:
            m_inBackground = false;
            if (onForeground) onForeground();
            break;
    }
    return true;
}

bool FixedStepLoop::step() {
    bool taken = !m_inBackground && onBeforeStep && onBeforeStep();
    while (!taken && !m_queue.empty()) {
        // Copied and removed before delivery, because a callback may post to or step this queue.
        const FrameInput input = m_queue.front();
        m_queue.pop_front();
        taken = deliver(input);
    }
    // Checked after the loop, since the inputs just delivered may have changed it. A begin, move
    // and end queued together take three steps, each with its own frame.
    if (m_inBackground) return false;
    const double dt = STEP_SECONDS;
    if (onFrame) onFrame(dt);
    Director::getInstance()->mainLoop(static_cast<float>(dt));
    return true;
}

}  // namespace pollen
