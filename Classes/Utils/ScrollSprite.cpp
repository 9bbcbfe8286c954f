/*
 * Moves a container layer inside a clipped view in answer to one touch at a time. A touch starts
 * as pending when the container holds a touch-enabled layer, otherwise as scrolling, and enough
 * vertical movement turns pending into scrolling. Releasing a pending touch delivers the tap,
 * while releasing a scrolling one starts inertia or eases the content back into range; both return
 * to idle. The container's y rests between the offset position's y and getUpperBound, and
 * dragging, inertia, fitting and the scroll bar all measure against these two bounds.
 */
#include "Utils/ScrollSprite.h"

#include <algorithm>
#include <cmath>

#include "core/ActionEase.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Renderer.h"
#include "core/TouchDispatcher.h"

namespace {

/// Enough for far more than the flick window at any touch rate; the first sample always stays.
constexpr size_t SAMPLE_LIMIT = 128;
constexpr float BAR_MARGIN = 3.f;
constexpr float BAR_RIGHT_INSET = 2.f;
constexpr float BAR_MIN_LENGTH = 6.f;
// Rates are per second: a frame covers dt * rate of the distance left. At 1/60 s that is about 8%
// at rate 5 and 83% at rate 50.
constexpr float NORMAL_RATE = 5.f;
constexpr float BOUNCE_RATE = 50.f;
// Arrival is compared with the step of one frame, not with the distance still to go.
constexpr float BOUNCE_ARRIVAL = 5.f;
constexpr float NORMAL_ARRIVAL = 0.01f;

}  // namespace

ScrollSprite* ScrollSprite::create() {
    return pollen::createWithInit<ScrollSprite>();
}

ScrollSprite::~ScrollSprite() = default;

bool ScrollSprite::init() {
    if (!Layer::init()) return false;
    setTouchMode(pollen::TOUCH_MODE_ONE_BY_ONE);
    setTouchPriority(TOUCH_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_touchSamples.reserve(SAMPLE_LIMIT);

    m_container = pollen::Layer::create();
    addChild(m_container, TAG_CONTAINER, TAG_CONTAINER);

    m_scrollBar = pollen::Scale9Sprite::createWithSpriteFrameName("game_list_scrollbar.png",
                                                                  pollen::Rect(0, 3, 5, 5));
    // Anchored at its upper right corner, so updateScrollBar places the bar by its top and a
    // change of length moves only the lower end.
    m_scrollBar->setAnchorPoint(pollen::Vec2(1.f, 1.f));
    addChild(m_scrollBar, TAG_SCROLL_BAR, TAG_SCROLL_BAR);

    schedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::updateScrollBar));
    return true;
}

void ScrollSprite::onEnter() {
    Layer::onEnter();
    // Comes after Layer::onEnter, so that registrations made while the children enter the stage
    // are already there to be removed.
    takeOverContainerTouches();
}

void ScrollSprite::unregisterWithTouchDispatcher() {
    Layer::unregisterWithTouchDispatcher();
    if (m_touchState == SCROLL_TOUCH_STATE_IDLE) return;
    unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart));
    layerTouchDownCancel(m_pendingTouch.get());
    dropTarget();
    // The finger may have left the container beyond an end, and no release will follow to bring it
    // back.
    runFitAction();
    m_touchSamples.clear();
    m_touchState = SCROLL_TOUCH_STATE_IDLE;
}

void ScrollSprite::setContainerSize(const pollen::Size& size) {
    m_containerSize = size;
    takeOverContainerTouches();
}

void ScrollSprite::setOffsetPosition(const pollen::Vec2& position) {
    m_offsetPosition = position;
    m_container->setPosition(position);
}

float ScrollSprite::getUpperBound() const {
    // With offset y 300, a view of 300 and content of 500 the bound is 500. Content shorter than
    // the view gives the offset itself, so the list has no range to rest in but that one point.
    return m_offsetPosition.y + std::max(0.f, m_containerSize.height - m_viewSize.height);
}

// --- Drawing -----------------------------------------------------------------------------------

void ScrollSprite::visit(pollen::Renderer* renderer, const pollen::AffineTransform& parentToWorld) {
    if (!m_visible) return;
    // Without a renderer there is nothing to clip with, so the children are visited plainly.
    if (!renderer) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // The view rectangle goes through the whole chain of parents, wherever they stand.
    const pollen::AffineTransform toWorld = nodeToParentTransform().concat(parentToWorld);
    // The push must be matched by the pop after the visit, or the clipping would carry over to
    // whatever is drawn next.
    renderer->pushScissor(
        toWorld.applyToRect(pollen::Rect(0.f, 0.f, m_viewSize.width, m_viewSize.height)));
    Layer::visit(renderer, parentToWorld);
    renderer->popScissor();
}

void ScrollSprite::updateScrollBar(float /*dt*/) {
    // Repeated every frame so that a layer which registers itself later, for instance when its
    // touches are switched on, is also taken off the dispatcher.
    takeOverContainerTouches();
    const float view = m_viewSize.height;
    const float content = m_containerSize.height;
    const float y = m_container->getPositionY();
    const float lower = m_offsetPosition.y;
    const float upper = getUpperBound();

    // A view of 300 over content of 600 shows half, so the bar is 300 * 0.5 - 6 = 144 long. Empty
    // content counts as fully shown, which also avoids dividing by zero.
    const float shown = content > 0.f ? std::min(view / content, 1.f) : 1.f;
    float length = view * shown - 2.f * BAR_MARGIN;
    if (y > upper) {
        // Beyond an end the bar shrinks by the overshoot: pulled 40 too far, 144 becomes 104.
        length -= y - upper;
    } else if (y < lower) {
        length -= lower - y;
    }
    length = std::max(std::min(length, view - 2.f * BAR_MARGIN), BAR_MIN_LENGTH);

    // The top is placed from the clamped length, so a squeezed bar never leaves its track.
    float top;
    if (y > upper) {
        // Past the bottom of the content the bar's lower end rests on the margin and only its top
        // comes down.
        top = length + BAR_MARGIN;
    } else if (y < lower || content <= view) {
        top = view - BAR_MARGIN;
    } else {
        // Content is taller than the view in this branch, so the divisor is above zero.
        const float progress = (y - lower) / (content - view);
        // Progress 0 puts the top at view - 3 and progress 1 at length + 3. Halfway, with a view
        // of 300 and a length of 144, it is 0.5 * 150 + 144 + 3 = 222.
        top = (1.f - progress) * (view - 2.f * BAR_MARGIN - length) + length + BAR_MARGIN;
    }
    m_scrollBar->setContentSize(pollen::Size(m_scrollBar->getContentSize().width, length));
    m_scrollBar->setPosition(m_viewSize.width - BAR_RIGHT_INSET, top);
}

// --- Touches -----------------------------------------------------------------------------------

double ScrollSprite::secondsBetween(const pollen::TimeValue& from, const pollen::TimeValue& to) {
    // The microsecond part may be negative: from 1.9 s to 2.1 s gives 1 - 0.8 = 0.2.
    return static_cast<double>(to.seconds - from.seconds) +
           static_cast<double>(to.microseconds - from.microseconds) / 1000000.0;
}

bool ScrollSprite::viewContains(const pollen::Vec2& worldPoint) const {
    const pollen::Vec2 local = convertToNodeSpace(worldPoint);
    return pollen::Rect(0.f, 0.f, m_viewSize.width, m_viewSize.height).containsPoint(local);
}

bool ScrollSprite::isShownOnScreen() const {
    // A hidden parent leaves this node's own flag set, so the whole chain is asked.
    for (const pollen::Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void ScrollSprite::addSample(const pollen::Vec2& position) {
    // A long drag drops its oldest moves but keeps the touch-began sample.
    if (m_touchSamples.size() >= SAMPLE_LIMIT) m_touchSamples.erase(m_touchSamples.begin() + 1);
    m_touchSamples.push_back({pollen::Clock::current()->now(), position});
}

void ScrollSprite::dropTarget() {
    m_targetLayer = nullptr;
    m_pendingTouch = nullptr;
    m_forwarded = false;
}

// Looks at the container's direct children only and removes just what is registered, so it can be
// called again at any time. Both kinds of registration are checked. The layers' own touch-enabled
// flag is not changed here, and touchBegan relies on it to find its target.
void ScrollSprite::takeOverContainerTouches() {
    pollen::TouchDispatcher* dispatcher = pollen::Director::getInstance()->getTouchDispatcher();
    if (!dispatcher || !m_container) return;
    for (pollen::Node* child : m_container->getChildren()) {
        auto* layer = dynamic_cast<pollen::Layer*>(child);
        if (!layer) continue;
        const pollen::TargetedTouchDelegate* delegate = layer;
        if (dispatcher->hasTargetedDelegate(delegate)) dispatcher->removeTargetedDelegate(layer);
        if (dispatcher->hasStandardDelegate(layer)) dispatcher->removeStandardDelegate(layer);
    }
}

bool ScrollSprite::touchBegan(pollen::Touch* touch) {
    // A second finger is refused while the first is still being followed, since the fields below
    // hold one touch only.
    if (!touch || m_touchState != SCROLL_TOUCH_STATE_IDLE) return false;
    if (!isShownOnScreen()) return false;
    const pollen::Vec2 p = touch->getLocation();
    if (!viewContains(p)) return false;

    m_touchStartPoint = p;
    m_containerStartPoint = m_container->getPosition();
    m_touchState = SCROLL_TOUCH_STATE_SCROLLING;
    dropTarget();
    // Stops a running bounce or inertia, so touching the list catches it where it is.
    updateScroll(SCROLL_STATUS_NONE);
    m_touchSamples.clear();
    addSample(p);
    unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart));

    for (pollen::Node* child : m_container->getChildren()) {
        auto* layer = dynamic_cast<pollen::Layer*>(child);
        if (!layer || !layer->isTouchEnabled()) continue;
        // The first touch-enabled layer becomes the target; later ones get nothing from this
        // touch.
        m_targetLayer = layer;
        m_pendingTouch = touch;
        scheduleOnce(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart),
                     HAND_OVER_DELAY);
        m_touchState = SCROLL_TOUCH_STATE_PENDING;
        break;
    }
    return true;
}

void ScrollSprite::onLayerTouchDownStart(float /*dt*/) {
    layerTouchDownStart(m_pendingTouch.get());
}

void ScrollSprite::layerTouchDownStart(pollen::Touch* touch) {
    // Does nothing once the touch has turned into a scroll or its target has been dropped.
    if (m_touchState != SCROLL_TOUCH_STATE_PENDING || !m_targetLayer || !touch) return;
    // If the layer refuses the touch, m_forwarded stays false and it receives no move, end or
    // cancel for it.
    if (m_targetLayer->touchBegan(touch)) m_forwarded = true;
}

void ScrollSprite::layerTouchDownEnd(pollen::Touch* touch) {
    if (m_forwarded && m_targetLayer) {
        // The local reference keeps the layer alive through its own handler. The fields are
        // cleared before the call, so if the handler takes this list off the dispatcher, the
        // cancel there finds nothing forwarded and the layer is not told twice.
        pollen::RefPtr<pollen::Layer> target = m_targetLayer;
        dropTarget();
        target->touchEnded(touch);
    }
}

void ScrollSprite::layerTouchDownCancel(pollen::Touch* touch) {
    if (m_forwarded && m_targetLayer) {
        pollen::RefPtr<pollen::Layer> target = m_targetLayer;
        dropTarget();
        target->touchCancelled(touch);
    }
}

void ScrollSprite::touchMoved(pollen::Touch* touch) {
    if (!touch || m_touchState == SCROLL_TOUCH_STATE_IDLE) return;
    const pollen::Vec2 p = touch->getLocation();
    const pollen::Vec2 delta = p - m_touchStartPoint;
    // Recorded while still pending too, so a flick is measured from the very start of the touch.
    addSample(p);

    // Only vertical movement counts; sliding sideways leaves the tap pending.
    if (m_touchState == SCROLL_TOUCH_STATE_PENDING &&
        std::fabs(p.y - m_touchStartPoint.y) >= CANCEL_DISTANCE) {
        // The timer has to go as well, or an item could be pressed after the drag has begun.
        unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart));
        layerTouchDownCancel(touch);
        dropTarget();
        m_touchState = SCROLL_TOUCH_STATE_SCROLLING;
    }
    if (m_touchState == SCROLL_TOUCH_STATE_PENDING) {
        // A press already handed over follows the finger, so sliding off the item releases it.
        if (m_forwarded && m_targetLayer) m_targetLayer->touchMoved(touch);
        return;
    }

    const float upper = getUpperBound();
    const float lower = m_offsetPosition.y;
    // Measured from where the touch began rather than added up move by move, so the rubber band
    // below never builds on its own result.
    float y = m_containerStartPoint.y + delta.y;
    if (y > upper) {
        // With the bound at 500, a finger asking for 540 gets 500 + 40 * 0.3 = 512.
        y = upper + (y - upper) * RUBBER_BAND_RATE;
    } else if (y < lower) {
        y = lower + (y - lower) * RUBBER_BAND_RATE;
    }
    m_container->setPositionY(y);
}

void ScrollSprite::touchEnded(pollen::Touch* touch) {
    if (!touch || m_touchState == SCROLL_TOUCH_STATE_IDLE) return;
    const pollen::Vec2 p = touch->getLocation();

    if (m_touchState == SCROLL_TOUCH_STATE_PENDING) {
        if (!m_forwarded) {
            // A tap shorter than the hand-over delay still reaches the item.
            unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart));
            onLayerTouchDownStart();
        }
        layerTouchDownEnd(touch);
        // The touch may have caught the list in mid-bounce beyond an end, so even a tap has to
        // send it back.
        updateScroll(SCROLL_STATUS_FIT);
    } else if (!m_touchSamples.empty()) {
        const TouchSample end{pollen::Clock::current()->now(), p};
        const TouchSample& first = m_touchSamples.front();

        // The speed over (at least) the last tenth of a second decides.
        double speed = 0.0;
        // Goes back from the newest sample and stops at the first one at least 0.1 s old, or at
        // the oldest in a shorter touch. A finger that rests before lifting therefore has little
        // speed, however fast it dragged earlier.
        for (size_t k = m_touchSamples.size(); k-- > 0;) {
            const TouchSample& sample = m_touchSamples[k];
            const double dt = secondsBetween(sample.time, end.time);
            const double dy = end.position.y - sample.position.y;
            speed = dt > 0.0 ? std::fabs(dy) / dt : 0.0;
            if (dt >= FLICK_WINDOW) break;
        }
        const bool flick = speed >= FLICK_SPEED;

        layerTouchDownCancel(touch);
        const double travelled = end.position.y - first.position.y;
        const double direction = travelled >= 0.0 ? 1.0 : -1.0;
        if (!flick) {
            updateScroll(SCROLL_STATUS_FIT);
        } else {
            const double total = secondsBetween(first.time, end.time);
            const double v = total > 0.0 ? std::fabs(travelled) / total : 0.0;
            // The distance uses the average speed of the whole touch: 300 points in 0.25 s is 1200
            // per second, and 1200 * 1200 / 1440 = 1000 points. Squaring loses the sign, so the
            // direction is multiplied back in.
            const double distance = v * v / INERTIA_DIVISOR * direction;
            m_inertiaTarget =
                m_container->getPosition() + pollen::Vec2(0.f, static_cast<float>(distance));
            updateScroll(SCROLL_STATUS_INERTIA);
        }
    }
    unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart));
    dropTarget();
    m_touchSamples.clear();
    m_touchState = SCROLL_TOUCH_STATE_IDLE;
}

void ScrollSprite::touchCancelled(pollen::Touch* touch) {
    if (m_touchState == SCROLL_TOUCH_STATE_IDLE) return;
    unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onLayerTouchDownStart));
    layerTouchDownCancel(touch);
    dropTarget();
    runFitAction();
    m_touchSamples.clear();
    m_touchState = SCROLL_TOUCH_STATE_IDLE;
    pollen::log("タッチがキャンセルされました。");
}

// --- Movement ----------------------------------------------------------------------------------

void ScrollSprite::updateScroll(ScrollStatus status) {
    m_scrollStatus = status;
    m_container->stopAllActions();
    unschedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onInertiaScroll));
    if (status == SCROLL_STATUS_INERTIA) {
        // Each flick brings a new target that has not been limited yet.
        m_bounceTargetFixed = false;
        schedule(POLLEN_SCHEDULE_SELECTOR(ScrollSprite::onInertiaScroll));
    } else if (status == SCROLL_STATUS_FIT) {
        runFitAction();
    }
}

void ScrollSprite::runFitAction() {
    const float y = m_container->getPositionY();
    const float upper = getUpperBound();
    float goal;
    if (y > upper) {
        goal = upper;
    } else if (y < m_offsetPosition.y) {
        goal = m_offsetPosition.y;
    } else {
        // Already within range, so the container stays where it is.
        return;
    }
    m_container->runAction(pollen::EaseExponentialOut::create(
        pollen::MoveTo::create(FIT_DURATION, pollen::Vec2(m_container->getPositionX(), goal))));
}

void ScrollSprite::onInertiaScroll(float dt) {
    const float upper = getUpperBound();
    const float lower = m_offsetPosition.y;
    const float halfView = m_viewSize.height * 0.5f;
    // A reference, so the limited target written below is kept for the following frames.
    float& target = m_inertiaTarget.y;
    bool bouncing;
    float rate;
    if (target > upper) {
        // However hard the flick, the content goes at most half a view beyond the end.
        if (!m_bounceTargetFixed) {
            // With the bound at 500 and a view of 300, a target of 1000 becomes 500 + 0.1 * 150 =
            // 515. From 5000 points beyond the bound it stays at 650. The flag is needed because
            // the new target is still beyond the bound and would be scaled down again on the next
            // frame.
            target = upper + std::min((target - upper) / BOUNCE_DIVISOR, 1.f) * halfView;
            m_bounceTargetFixed = true;
        }
        bouncing = true;
        rate = BOUNCE_RATE;
    } else if (target < lower) {
        if (!m_bounceTargetFixed) {
            // The mirror case: the difference is negative here, so the limit is -1.
            target = lower + std::max((target - lower) / BOUNCE_DIVISOR, -1.f) * halfView;
            m_bounceTargetFixed = true;
        }
        bouncing = true;
        rate = BOUNCE_RATE;
    } else {
        bouncing = false;
        rate = NORMAL_RATE;
    }

    const float y = m_container->getPositionY();
    // Capped at the whole distance: at rate 50 a frame longer than 0.02 s would otherwise
    // overshoot the target.
    const float step = (target - y) * std::min(dt * rate, 1.f);
    if (std::fabs(step) <= (bouncing ? BOUNCE_ARRIVAL : NORMAL_ARRIVAL)) {
        m_container->setPositionY(target);
        // After a bounce the container stands beyond the end, so the fit action brings it back;
        // within range the movement simply ends. Either way updateScroll takes this method off the
        // schedule.
        updateScroll(bouncing ? SCROLL_STATUS_FIT : SCROLL_STATUS_NONE);
    } else {
        m_container->setPositionY(y + step);
    }
}
