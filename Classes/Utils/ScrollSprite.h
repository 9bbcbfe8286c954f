#pragma once
/// The clipped, vertically scrolling list of the panels: drag with elastic ends, flick inertia,
/// bounce, a scroll bar, and taps handed over to the menu in its container after a short delay
/// so that a drag never presses an item. Holds its container (child 0) and bar (child 1).
/// Positions in design points; the content hangs down from the container's origin.

#include <vector>

#include "core/Clock.h"
#include "core/Layer.h"
#include "core/Scale9Sprite.h"
#include "core/Touch.h"

enum ScrollStatus : int {
    SCROLL_STATUS_NONE = 0,
    SCROLL_STATUS_INERTIA = 1,
    SCROLL_STATUS_FIT = 2,
};

enum ScrollTouchState : int {
    SCROLL_TOUCH_STATE_IDLE = 0,
    SCROLL_TOUCH_STATE_PENDING = 1,  ///< a tap may still go to the target layer
    SCROLL_TOUCH_STATE_SCROLLING = 2,
};

class ScrollSprite : public pollen::Layer {
public:
    static constexpr int TAG_CONTAINER = 0;
    static constexpr int TAG_SCROLL_BAR = 1;
    /// After the frame's menus (-130), before ordinary menus (-128).
    static constexpr int TOUCH_PRIORITY = -129;
    static constexpr float HAND_OVER_DELAY = 0.05f;
    static constexpr float CANCEL_DISTANCE = 5.f;
    static constexpr float RUBBER_BAND_RATE = 0.3f;
    static constexpr double FLICK_WINDOW = 0.1;
    static constexpr double FLICK_SPEED = 100.0;
    static constexpr double INERTIA_DIVISOR = 1440.0;
    static constexpr float FIT_DURATION = 0.8f;
    static constexpr float BOUNCE_DIVISOR = 5000.f;

    static ScrollSprite* create();
    ~ScrollSprite() override;
    bool init() override;

    /// Draws inside the view rectangle only.
    void visit(pollen::Renderer* renderer, const pollen::AffineTransform& parentToWorld) override;
    bool touchBegan(pollen::Touch* touch) override;
    void touchMoved(pollen::Touch* touch) override;
    void touchEnded(pollen::Touch* touch) override;
    void touchCancelled(pollen::Touch* touch) override;
    void onEnter() override;
    /// Leaving the dispatcher (touches switched off, leaving the stage) ends the touch being
    /// followed, since its end will never arrive.
    void unregisterWithTouchDispatcher() override;

    /// Every frame: the bar's length and place from the container's position.
    virtual void updateScrollBar(float dt);
    virtual const pollen::Size& getViewSize() const { return m_viewSize; }
    virtual void setViewSize(const pollen::Size& size) { m_viewSize = size; }
    virtual const pollen::Size& getContainerSize() const { return m_containerSize; }
    virtual void setContainerSize(const pollen::Size& size);
    virtual const pollen::Vec2& getOffsetPosition() const { return m_offsetPosition; }

    pollen::Layer* getContainer() const { return m_container; }
    pollen::Scale9Sprite* getScrollBarSprite() const { return m_scrollBar; }
    /// Stores the position that shows the top of the content and moves the container there.
    void setOffsetPosition(const pollen::Vec2& position);

    void layerTouchDownStart(pollen::Touch* touch);
    /// The delayed hand-over of the pending touch to the target layer.
    void onLayerTouchDownStart(float dt = 0.f);
    void layerTouchDownEnd(pollen::Touch* touch);
    void layerTouchDownCancel(pollen::Touch* touch);
    void updateScroll(ScrollStatus status);
    /// Eases the container back into range when it is beyond an end.
    void runFitAction();
    void onInertiaScroll(float dt);

    ScrollTouchState getTouchState() const { return m_touchState; }
    ScrollStatus getScrollStatus() const { return m_scrollStatus; }
    /// The highest container y: the bottom of the content shown.
    float getUpperBound() const;

private:
    struct TouchSample {
        pollen::TimeValue time;
        pollen::Vec2 position;
    };

    static double secondsBetween(const pollen::TimeValue& from, const pollen::TimeValue& to);
    bool viewContains(const pollen::Vec2& worldPoint) const;
    bool isShownOnScreen() const;
    void addSample(const pollen::Vec2& position);
    void dropTarget();
    /// The list alone hands touches to the layers in its container, so items scrolled out of
    /// sight cannot be pressed from outside the view.
    void takeOverContainerTouches();

    pollen::Vec2 m_touchStartPoint;
    pollen::Vec2 m_containerStartPoint;
    bool m_forwarded = false;
    pollen::RefPtr<pollen::Layer> m_targetLayer;
    pollen::RefPtr<pollen::Touch> m_pendingTouch;
    ScrollTouchState m_touchState = SCROLL_TOUCH_STATE_IDLE;
    ScrollStatus m_scrollStatus = SCROLL_STATUS_NONE;
    pollen::Vec2 m_inertiaTarget;
    bool m_bounceTargetFixed = false;
    std::vector<TouchSample> m_touchSamples;  ///< bounded and reserved: no allocation per move
    pollen::Size m_viewSize;
    pollen::Size m_containerSize;
    pollen::Vec2 m_offsetPosition;

    pollen::Layer* m_container = nullptr;         ///< child 0
    pollen::Scale9Sprite* m_scrollBar = nullptr;  ///< child 1
};
