/*
 * Maps between frame pixels and design points, and turns raw platform touches into Touch objects
 * for the director's dispatcher. A change of frame or design size recomputes the scales and
 * viewport that the conversions share. m_touches holds the fingers now down, keyed by platform id:
 * a begin adds an entry, a move updates it, an end or cancel removes it. Entries are removed
 * before the dispatcher hears of the end or cancel, and local references keep the touches alive
 * during the call, so handlers may call back into the view.
 */
#include "core/GLView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "core/TouchDispatcher.h"

namespace pollen {

GLView::~GLView() {
    // The director does not own its view, so the pointer is cleared here before it dangles.
    // Another view installed meanwhile is left alone.
    if (Director::getInstance()->getOpenGLView() == this)
        Director::getInstance()->setOpenGLView(nullptr);
}

GLView* GLView::sharedOpenGLView() {
    // Created on first use and not deleted here, so its destructor does not run among the static
    // destructors at exit.
    static GLView* view = new GLView();
    return view;
}

// --- Sizes and policy ------------------------------------------------------------------------

void GLView::setFrameSize(float width, float height) {
    // Infinity passes the first test, so finiteness is checked as well; these sizes end up as
    // divisors and multipliers in each conversion. A refused size leaves the old one in force.
    if (!(width > 0.f && height > 0.f) || !std::isfinite(width) || !std::isfinite(height)) {
        log("GLView: ignoring frame size %g x %g", width, height);
        return;
    }
    m_frameSize = Size(width, height);
    updateViewPort();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.f && height > 0.f) || !std::isfinite(width) || !std::isfinite(height)) {
        log("GLView: ignoring design resolution %g x %g", width, height);
        return;
    }
    if (policy != RESOLUTION_POLICY_EXACT_FIT && policy != RESOLUTION_POLICY_SHOW_ALL) {
        log("GLView: unknown resolution policy %d, using exact fit", static_cast<int>(policy));
        policy = RESOLUTION_POLICY_EXACT_FIT;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    m_hasDesignResolution = true;
    updateViewPort();
}

void GLView::updateViewPort() {
    // Until a design size is set it follows the frame, which makes both scales 1.
    if (!m_hasDesignResolution) m_designSize = m_frameSize;
    if (m_frameSize.width <= 0.f || m_designSize.width <= 0.f) {
        // Scales of 1 keep frameToDesign from dividing by zero before a frame size is known.
        m_scaleX = m_scaleY = 1.f;
        m_viewPort = Rect(0.f, 0.f, m_designSize.width, m_designSize.height);
        return;
    }
    m_scaleX = m_frameSize.width / m_designSize.width;
    m_scaleY = m_frameSize.height / m_designSize.height;
    // The smaller scale fits the whole design in the frame. For a 640 x 1136 frame and a 320 x 480
    // design the scales are 2 and about 2.37; 2 is used for both, giving a 640 x 960 viewport at
    // (0, 88) with a bar of 88 pixels above and below. Exact fit keeps both scales and fills the
    // frame.
    if (m_policy == RESOLUTION_POLICY_SHOW_ALL) m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
    const float w = m_designSize.width * m_scaleX;
    const float h = m_designSize.height * m_scaleY;
    m_viewPort = Rect((m_frameSize.width - w) * 0.5f, (m_frameSize.height - h) * 0.5f, w, h);
}

// --- Conversions -----------------------------------------------------------------------------

Vec2 GLView::frameToDesign(const Vec2& framePixels) const {
    // The viewport's origin is at the bottom left, but frame points count down from the top, so
    // the bar above is measured first. In the 640 x 1136 example, top is 1136 - 1048 = 88 and
    // frame point (320, 88) becomes (160, 480). A point in a bar is not clamped: y = 0 there gives
    // 524.
    const float top = m_frameSize.height - m_viewPort.getMaxY();
    const float x = (framePixels.x - m_viewPort.origin.x) / m_scaleX;
    const float yDown = (framePixels.y - top) / m_scaleY;
    return Vec2(x, m_designSize.height - yDown);
}

Vec2 GLView::designToFrame(const Vec2& designPoint) const {
    // Exact inverse of frameToDesign apart from rounding; change the two together.
    const float top = m_frameSize.height - m_viewPort.getMaxY();
    return Vec2(designPoint.x * m_scaleX + m_viewPort.origin.x,
                top + (m_designSize.height - designPoint.y) * m_scaleY);
}

Rect GLView::designRectToFramePixels(const Rect& r) const {
    // Unlike designToFrame, y is not flipped: the result keeps its origin at the bottom left, as
    // OpenGL viewports and scissors expect.
    return Rect(r.origin.x * m_scaleX + m_viewPort.origin.x,
                r.origin.y * m_scaleY + m_viewPort.origin.y, r.size.width * m_scaleX,
                r.size.height * m_scaleY);
}

void GLView::setScissorInPoints(float x, float y, float width, float height) {
    m_scissorEnabled = true;
    // Kept in design points, not pixels. A negative width or height becomes an empty rectangle.
    m_scissorRect = Rect(x, y, std::max(0.f, width), std::max(0.f, height));
}

// --- Touches ---------------------------------------------------------------------------------

bool GLView::readPoint(float x, float y, Vec2& out) const {
    // On refusal out is left untouched, so callers must test the result before using it.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        log("GLView: ignoring a touch at a non-finite position");
        return false;
    }
    out = frameToDesign(Vec2(x, y));
    return true;
}

namespace {

bool validBatch(const char* what, int count, const int* ids, const float* xs, const float* ys) {
    // An empty batch is dropped silently; only a positive count without data is logged.
    if (count <= 0) return false;
    if (!ids || !xs || !ys) {
        log("GLView: %s with %d touches but no data; ignored", what, count);
        return false;
    }
    return true;
}

}  // namespace

void GLView::handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys) {
    if (!validBatch("touches began", count, ids, xs, ys)) return;
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    std::vector<Touch*> began;
    // The dispatcher gets raw pointers. These references keep them valid even if a handler empties
    // m_touches, for example through cancelAllTouches.
    std::vector<RefPtr<Touch>> hold;
    for (int i = 0; i < count; ++i) {
        Vec2 p;
        if (!readPoint(xs[i], ys[i], p)) continue;
        auto it = m_touches.find(ids[i]);
        if (it != m_touches.end()) {
            // The platform lost the end of this finger; finish it before the new one starts.
            log("GLView: touch %d began again without ending; cancelling the old one", ids[i]);
            // Taken before the erase, which would otherwise drop the map's reference while the
            // pointer is still needed.
            RefPtr<Touch> old = it->second;
            m_touches.erase(it);
            dispatcher->touchesCancelled({old.get()});
        }
        Touch* touch = Touch::create(ids[i], p);
        m_touches[ids[i]] = touch;
        hold.emplace_back(touch);
        began.push_back(touch);
    }
    dispatcher->touchesBegan(began);
}

void GLView::handleTouchesMove(int count, const int* ids, const float* xs, const float* ys) {
    handleTouchesEndOrMove(PHASE_MOVE, count, ids, xs, ys);
}

void GLView::handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys) {
    handleTouchesEndOrMove(PHASE_END, count, ids, xs, ys);
}

void GLView::handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys) {
    handleTouchesEndOrMove(PHASE_CANCEL, count, ids, xs, ys);
}

void GLView::handleTouchesEndOrMove(Phase phase, int count, const int* ids, const float* xs,
                                    const float* ys) {
    // Indexed by phase, so the order must match the values of Phase.
    static const char* const names[] = {"touches moved", "touches ended", "touches cancelled"};
    if (!validBatch(names[phase], count, ids, xs, ys)) return;
    std::vector<Touch*> touches;
    std::vector<RefPtr<Touch>> hold;
    for (int i = 0; i < count; ++i) {
        auto it = m_touches.find(ids[i]);
        // Happens, for instance, when the platform goes on reporting a finger after
        // cancelAllTouches. The other touches of the batch are still handled.
        if (it == m_touches.end()) {
            log("GLView: %s for unknown touch %d; ignored", names[phase], ids[i]);
            continue;
        }
        Vec2 p;
        // A bad position still ends the finger, at its last known place.
        if (readPoint(xs[i], ys[i], p)) it->second->moveTo(p);
        hold.push_back(it->second);
        touches.push_back(it->second.get());
        // Must come last in the loop body, as it invalidates the iterator. With the id free before
        // dispatch, a new begin for it is not mistaken for a finger whose end was lost.
        if (phase != PHASE_MOVE) m_touches.erase(it);
    }
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    switch (phase) {
        case PHASE_MOVE:
            dispatcher->touchesMoved(touches);
            break;
        case PHASE_END:
            dispatcher->touchesEnded(touches);
            break;
        case PHASE_CANCEL:
            dispatcher->touchesCancelled(touches);
            break;
    }
}

void GLView::cancelAllTouches() {
    std::vector<Touch*> touches;
    std::vector<RefPtr<Touch>> hold;
    // The touches are cancelled at their last known positions; no new ones are read.
    for (auto& entry : m_touches) {
        hold.push_back(entry.second);
        touches.push_back(entry.second.get());
    }
    // Cleared before dispatch, so a handler that calls back in finds no finger down and cannot
    // cancel the same touch twice.
    m_touches.clear();
    Director::getInstance()->getTouchDispatcher()->touchesCancelled(touches);
}

}  // namespace pollen
