/*
 * Drives a ScrollSprite through the real touch dispatcher and main loop and checks its position,
 * status and touch state after each gesture. A touch inside the view starts as pending; it then
 * either becomes a scroll, once it has moved far enough vertically, or is handed to the menu
 * inside the list as a press. Lifting after a scroll leads to inertia or to a fit, which eases the
 * content back between its two ends. The helpers down, move, up and drag make the gestures, while
 * frame and run move the simulated clock and the director together, so speeds come out the same on
 * any machine.
 */
#include "Utils/ScrollSprite.h"

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Renderer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "core/TouchDispatcher.h"

namespace {

constexpr float FRAME = 1.f / 60.f;
/// The fit's 0.8 s, the frame that starts it and one for rounding.
constexpr float FIT_TIME = ScrollSprite::FIT_DURATION + 2.f * FRAME;

/// Keeps the clipping rectangles it is given.
class ScissorRenderer : public pollen::Renderer {
public:
    void beginFrame(const pollen::Color4B&) override {}
    void endFrame() override {}
    void drawQuad(const pollen::Texture2D*, const pollen::Quad&) override {}
    // Rectangles are kept in the order they arrive and pops are counted, so a test can see both
    // where the list clips and whether each push is undone.
    void pushScissor(const pollen::Rect& rect) override { pushed.push_back(rect); }
    void popScissor() override { ++popped; }
    // Large enough to contain everything a test draws, so an existing clip never narrows the one
    // the list asks for.
    pollen::Rect currentScissor() const override { return pollen::Rect(0, 0, 1e6f, 1e6f); }
    std::vector<pollen::Rect> pushed;
    int popped = 0;
};

/// A list at (50, 50) showing 200 × 200 of a 1000-point-high content whose top is at the
/// container's origin: the container's y runs from 200 (top shown) to 1000 (bottom shown).
/// One item, 180 × 40, hangs at the top of the content: on screen it covers y 210..250.
class ScrollSpriteTest : public GameTestFixture {
protected:
    // Equal to the view's height: the content hangs down from the container's origin, so its top
    // edge meets the view's top at y 200. At 1000, the content's height, its lower edge meets the
    // view's bottom.
    static constexpr float LOWER = 200.f;
    static constexpr float UPPER = 1000.f;

    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        m_scene = pollen::Scene::create();
        pollen::Director::getInstance()->runWithScene(m_scene);
        // A pass with no time brings the scene up before the list is added to it.
        frame(0.f);

        m_list = ScrollSprite::create();
        ASSERT_NE(m_list, nullptr);
        m_list->setPosition(50, 50);
        m_list->setViewSize(pollen::Size(200, 200));
        m_item = pollen::MenuItem::create([this](pollen::Ref*) { ++m_activations; });
        m_item->setContentSize(pollen::Size(180, 40));
        // Anchored at its top centre, the item covers x 10 to 190 and y -40 to 0 in the container,
        // which is x 60 to 240 on the screen. A strip 10 points wide is left free on either side
        // of it.
        m_item->setAnchorPoint(pollen::Vec2(0.5f, 1.f));
        m_item->setPosition(100, 0);
        m_menu = pollen::Menu::create(m_item, nullptr);
        m_menu->setPosition(0, 0);
        m_list->getContainer()->addChild(m_menu);
        m_list->setContainerSize(pollen::Size(200, 1000));
        m_list->setOffsetPosition(pollen::Vec2(0, LOWER));
        m_scene->addChild(m_list);
        frame();
    }
    void TearDown() override {
        // Touches and scene are let go before the base fixture takes down what they were used
        // with.
        m_touches.clear();
        pollen::Director::getInstance()->reset();
        GameTestFixture::TearDown();
    }

    /// One frame of dt seconds; the wall clock moves with it.
    void frame(float dt = FRAME) {
        // The clock moves first, so whatever runs inside the main loop already sees the new time.
        m_clock.advance(dt);
        pollen::Director::getInstance()->mainLoop(dt);
    }
    void run(float seconds) {
        // The small allowance absorbs rounding in the sum, so run(0.1f) makes six frames and not
        // seven. A time that is no whole number of frames is rounded up: run(0.02f) makes two,
        // 0.033 s.
        for (float t = 0.f; t < seconds - 1e-4f; t += FRAME) frame();
    }

    static pollen::TouchDispatcher* dispatcher() {
        return pollen::Director::getInstance()->getTouchDispatcher();
    }
    pollen::Touch* down(float x, float y, int id = 0) {
        pollen::Touch* touch = pollen::Touch::create(id, pollen::Vec2(x, y));
        // Keeps the touch alive over the frames between press and lift; the dispatcher calls here
        // only get a plain pointer.
        m_touches.emplace_back(touch);
        dispatcher()->touchesBegan({touch});
        return touch;
    }
    void move(pollen::Touch* touch, float x, float y) {
        touch->moveTo(pollen::Vec2(x, y));
        dispatcher()->touchesMoved({touch});
    }
    void up(pollen::Touch* touch) { dispatcher()->touchesEnded({touch}); }

    /// A vertical drag from y0 by dy in `steps` moves, one frame apart.
    pollen::Touch* drag(float y0, float dy, int steps) {
        pollen::Touch* touch = down(150, y0);
        for (int k = 1; k <= steps; ++k) {
            // A frame passes before each move, so the moves are spread over time and the drag has
            // a speed: 100 points in 12 steps take 0.2 s. The finger is still down on return, and
            // the caller decides how long it rests before it lifts.
            frame();
            move(touch, 150, y0 + dy * k / steps);
        }
        return touch;
    }

    float containerY() const { return m_list->getContainer()->getPositionY(); }
    /// Runs frames until nothing moves the container any more (at most `limit` seconds).
    void settle(float limit = 5.f) {
        for (float t = 0.f; t < limit; t += FRAME) {
            frame();
            // Inertia that has run out ends in the none status. A fit can keep its status after
            // its movement is over, so for that one the container's running actions are looked at
            // as well.
            if (m_list->getScrollStatus() == SCROLL_STATUS_NONE) return;
            if (m_list->getScrollStatus() == SCROLL_STATUS_FIT &&
                m_list->getContainer()->numberOfRunningActions() == 0)
                return;
        }
    }

    // Plain pointers into the scene tree, which keeps these nodes alive; TearDown's director reset
    // ends their use.
    pollen::Scene* m_scene = nullptr;
    ScrollSprite* m_list = nullptr;
    pollen::Menu* m_menu = nullptr;
    pollen::MenuItem* m_item = nullptr;
    // Counts how often the item's callback has run, which is how the tests tell a tap that got
    // through from one that did not.
    int m_activations = 0;
    std::vector<pollen::RefPtr<pollen::Touch>> m_touches;
};

// --- Dragging ------------------------------------------------------------------------------

TEST_F(ScrollSpriteTest, TheContentFollowsTheFingerVerticallyOnly) {
    pollen::Touch* touch = down(150, 100);
    frame();
    // The finger also moves 40 points sideways, and the container's x must not follow.
    move(touch, 190, 160);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_SCROLLING);
    EXPECT_FLOAT_EQ(containerY(), LOWER + 60.f);
    EXPECT_FLOAT_EQ(m_list->getContainer()->getPositionX(), 0.f);
    up(touch);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
}

TEST_F(ScrollSpriteTest, ASlowDragEndsWithAFitAndNoInertia) {
    // 60 points in one second; then the finger rests for 0.2 s before it lifts.
    pollen::Touch* touch = drag(100, 60, 60);
    // The fit that follows has nothing to correct, since 260 lies between the two ends, so the
    // content stays where the finger left it.
    run(0.2f);
    up(touch);
    EXPECT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_FIT);
    settle();
    EXPECT_FLOAT_EQ(containerY(), LOWER + 60.f);
}

TEST_F(ScrollSpriteTest, AFastDragThatStopsBeforeLiftingIsNoFlick) {
    // 100 points in 0.1 s is fast enough for a flick, but the 0.15 s of rest before lifting takes
    // the speed away again.
    pollen::Touch* touch = drag(100, 100, 6);
    run(0.15f);
    up(touch);
    EXPECT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_FIT);
    run(1.f);
    EXPECT_FLOAT_EQ(containerY(), LOWER + 100.f);
}

// One pull past an end of the content, given as where it starts, how far the finger goes, and
// where the container must be while held and after letting go.
struct RubberBandCase {
    const char* name;
    float startY;  ///< where the container is when the finger goes down
    float dy;      ///< finger movement
    float heldY;   ///< container y while the finger is still down
    float restY;   ///< where it eases back to
};

// Only the part beyond the end is slowed. From the top, 100 points down move the content 30, from
// 200 to 170. From 950, the first 50 of 150 points reach the end at full rate and the other 100
// count as 30, which gives 1030.
TEST_F(ScrollSpriteTest, BeyondEitherEndTheContentFollowsAtThirtyPercentAndEasesBack) {
    const RubberBandCase cases[] = {
        {"above the top", LOWER, -100.f, LOWER - 30.f, LOWER},
        {"below the bottom", UPPER, 100.f, UPPER + 30.f, UPPER},
        {"from inside past the bottom", UPPER - 50.f, 150.f, UPPER + 30.f, UPPER},
    };
    for (const RubberBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_list->getContainer()->setPositionY(c.startY);
        pollen::Touch* touch = drag(120, c.dy, 60);
        EXPECT_NEAR(containerY(), c.heldY, 0.01f);
        // A rest before lifting keeps the drag from counting as a flick, so only the easing back
        // is measured.
        run(0.2f);
        up(touch);
        EXPECT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_FIT);
        run(FIT_TIME);
        EXPECT_NEAR(containerY(), c.restY, 0.01f);
    }
}

TEST_F(ScrollSpriteTest, ContentShorterThanTheViewAlwaysSpringsBackToTheTop) {
    m_list->setContainerSize(pollen::Size(200, 120));
    // With 120 points of content in a view of 200 there is nothing to scroll, so both ends fall
    // together at 200. The pull is then beyond an end from the first point on, and 90 points move
    // the content 27.
    EXPECT_FLOAT_EQ(m_list->getUpperBound(), LOWER);
    pollen::Touch* touch = drag(100, 90, 60);
    EXPECT_NEAR(containerY(), LOWER + 27.f, 0.01f);
    run(0.2f);
    up(touch);
    run(FIT_TIME);
    EXPECT_NEAR(containerY(), LOWER, 0.01f);
}

// --- Flicks, inertia and bounce ------------------------------------------------------------

TEST_F(ScrollSpriteTest, AFlickTravelsTheSquareOfTheAverageSpeedOver1440) {
    struct FlickCase {
        float startY, dy;
        int steps;
    };
    // Lifting one frame after the last move lowers the average. The first case takes 13 frames:
    // 461.5 points per second, 147.9 points of travel, resting at 547.9. The second takes 10
    // frames: 720 points per second, 360 points, resting at 420. Both stay clear of the ends, so
    // no bounce disturbs the result.
    const FlickCase cases[] = {
        {300.f, 100.f, 12},  // 500 points per second upwards
        {900.f, -120.f, 9},  // 800 points per second downwards
    };
    for (const FlickCase& c : cases) {
        SCOPED_TRACE(c.dy);
        m_list->getContainer()->setPositionY(c.startY);
        pollen::Touch* touch = drag(120, c.dy, c.steps);
        frame();
        up(touch);
        ASSERT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_INERTIA);
        // The whole drag, lift included, took steps + 1 frames.
        const double v = std::fabs(c.dy) / ((c.steps + 1) / 60.0);
        const double distance = v * v / 1440.0 * (c.dy > 0 ? 1 : -1);
        settle();
        EXPECT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_NONE);
        EXPECT_NEAR(containerY(), c.startY + c.dy + distance, 0.02);
    }
}

TEST_F(ScrollSpriteTest, ALongDragJudgesItsEndButTravelsByItsWholeAverage) {
    m_list->getContainer()->setPositionY(300.f);
    // 200 slow moves of half a point (far more than the list keeps), then 12 fast ones.
    pollen::Touch* touch = down(150, 60);
    float y = 60.f;
    for (int k = 0; k < 212; ++k) {
        frame();
        // The slow part covers 100 points and the fast part 120. The finger ends at y 280, above
        // the view's top edge at 250; a touch that has been claimed keeps scrolling outside the
        // view.
        y += k < 200 ? 0.5f : 10.f;
        move(touch, 150, y);
    }
    frame();
    up(touch);
    ASSERT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_INERTIA);
    // The fast end, 600 points per second, makes this a flick, but the distance comes from all 213
    // frames: 220 points in 3.55 s is about 62 per second, so the content coasts only about 2.7
    // points further.
    const double v = 220.0 / (213 / 60.0);
    settle();
    EXPECT_NEAR(containerY(), 300.0 + 220.0 + v * v / 1440.0, 0.02);
}

TEST_F(ScrollSpriteTest, AFlickFarPastAnEndStopsWithinHalfAViewThenSpringsBack) {
    struct BounceCase {
        // The sign turns the distance past either end into a positive number, so both directions
        // share the checks below.
        float startY, dy, end, beyond;  ///< beyond: +1 past the bottom end, -1 past the top
    };
    const BounceCase cases[] = {{900.f, 150.f, UPPER, 1.f}, {300.f, -150.f, LOWER, -1.f}};
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.end);
        m_list->getContainer()->setPositionY(c.startY);
        // 150 points in 0.05 s is 3000 per second, and its square over 1440 would carry the
        // content 6250 points. The drag itself already ends past the edge, at 1015 in the first
        // case and 185 in the second.
        pollen::Touch* touch = drag(120, c.dy, 3);
        up(touch);
        ASSERT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_INERTIA);
        float farthest = 0.f;
        bool springing = false;
        // Watches frame by frame because the farthest point is passed between lift and rest. The
        // limit of 120 frames, two seconds, ends the loop if the spring back never starts.
        for (int k = 0; k < 120 && !springing; ++k) {
            frame();
            farthest = std::max(farthest, (containerY() - c.end) * c.beyond);
            springing = m_list->getScrollStatus() == SCROLL_STATUS_FIT;
        }
        ASSERT_TRUE(springing);
        EXPECT_GT(farthest, 0.f);
        // Half of the view's 200 points, with a little room for float rounding.
        EXPECT_LE(farthest, 100.f + 1e-3f);
        run(FIT_TIME);
        EXPECT_NEAR(containerY(), c.end, 0.01f);
    }
}

TEST_F(ScrollSpriteTest, ANewTouchStopsTheInertia) {
    m_list->getContainer()->setPositionY(300.f);
    up(drag(120, 100, 6));
    ASSERT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_INERTIA);
    frame();
    const float held = containerY();
    pollen::Touch* touch = down(150, 60);
    // The press itself ends the inertia, before any frame runs. The frames that follow show that
    // nothing resumes while the finger stays down.
    EXPECT_EQ(m_list->getScrollStatus(), SCROLL_STATUS_NONE);
    run(0.3f);
    EXPECT_FLOAT_EQ(containerY(), held);
    up(touch);
}

// --- Taps handed over to the menu ----------------------------------------------------------

TEST_F(ScrollSpriteTest, TapsReachTheItemHowEverShortTheyAre) {
    // The press reaches the item only after a short delay, so a tap of 0 or 0.02 s ends before it
    // does. Lifting then has to deliver press and release together, which is why those taps
    // activate the item without it being seen selected beforehand.
    for (float hold : {0.f, 0.02f, 0.1f, 0.5f}) {
        SCOPED_TRACE(hold);
        m_activations = 0;
        pollen::Touch* touch = down(150, 230);
        EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_PENDING);
        EXPECT_FALSE(m_item->isSelected());
        run(hold);
        EXPECT_EQ(m_item->isSelected(), hold > 0.05f);
        up(touch);
        EXPECT_EQ(m_activations, 1);
        EXPECT_FALSE(m_item->isSelected());
        // A delayed press still waiting after the lift would show up here as a second activation.
        run(0.1f);
        EXPECT_EQ(m_activations, 1);
    }
}

TEST_F(ScrollSpriteTest, AVerticalMoveOfFivePointsCancelsThePress) {
    struct MoveCase {
        float dx, dy;
        bool activates;
        bool scrolls;
    };
    // Four points up is still a tap and exactly five is a scroll, in either direction. Moving 40
    // points right ends at x 190, still on the item; 120 points end at x 270, beyond its edge at
    // 240, so the press is lost without a scroll.
    const MoveCase cases[] = {
        {0.f, 4.f, true, false},    {0.f, 5.f, false, true},
        {0.f, -6.f, false, true},   {40.f, 0.f, true, false},  // sideways never scrolls
        {120.f, 0.f, false, false},  // ... and off the item the press is let go
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        // Ten points away from the top, so small moves both ways stay between the ends and are not
        // slowed. The item then covers y 220 to 260, which still holds the touch at 235.
        m_list->setOffsetPosition(pollen::Vec2(0, LOWER + 10.f));
        m_activations = 0;
        pollen::Touch* touch = down(150, 235);
        // Long enough for the press to reach the item, so the move has a selected item to release.
        run(0.1f);
        ASSERT_TRUE(m_item->isSelected());
        move(touch, 150 + c.dx, 235 + c.dy);
        EXPECT_EQ(m_item->isSelected(), c.activates);
        EXPECT_EQ(m_list->getTouchState(),
                  c.scrolls ? SCROLL_TOUCH_STATE_SCROLLING : SCROLL_TOUCH_STATE_PENDING);
        // Below the threshold the container must not move at all, not even by the few points the
        // finger has gone.
        EXPECT_EQ(containerY() != LOWER + 10.f, c.scrolls);
        up(touch);
        EXPECT_EQ(m_activations, c.activates ? 1 : 0);
        // Lets any fit from this case finish before the next one sets its position.
        run(1.f);
    }
}

TEST_F(ScrollSpriteTest, AnItemScrolledOutOfSightCannotBePressed) {
    // The item is clipped away: it now stands at y 250..290, above the view.
    m_list->setOffsetPosition(pollen::Vec2(0, LOWER + 40.f));
    frame();
    // On the item's own area, but above the view's top edge at y 250. The list must not claim the
    // touch, nor may the menu inside take it by itself.
    pollen::Touch* touch = down(150, 270);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
    up(touch);
    EXPECT_EQ(m_activations, 0);
}

TEST_F(ScrollSpriteTest, ARefusedHandOverPassesNothingOn) {
    // Inside the view but beside the item: the menu refuses the touch.
    pollen::Touch* touch = down(55, 100);
    // Waits past the delay, so the touch really is offered to the menu. After the refusal the menu
    // must not be tracking it, and lifting must not send it a release.
    run(0.1f);
    up(touch);
    EXPECT_EQ(m_activations, 0);
    EXPECT_FALSE(m_menu->isTracking());
}

// --- Touch states --------------------------------------------------------------------------

TEST_F(ScrollSpriteTest, OnlyOneTouchInsideTheViewIsClaimed) {
    pollen::Touch* outside = down(10, 10, 1);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
    pollen::Touch* first = down(150, 100, 2);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_PENDING);
    // The second finger lands inside the view too, but the list is taken. Its move of 80 points
    // scrolls nothing, and lifting it leaves the first finger's pending state alone.
    pollen::Touch* second = down(150, 120, 3);
    frame();
    move(second, 150, 200);
    EXPECT_FLOAT_EQ(containerY(), LOWER);
    up(second);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_PENDING);
    up(first);
    up(outside);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
}

TEST_F(ScrollSpriteTest, AHiddenListClaimsNothing) {
    // The scene is hidden and not the list, so the list has to take its parents' visibility into
    // account.
    m_scene->setVisible(false);
    pollen::Touch* touch = down(150, 230);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
    up(touch);
    EXPECT_EQ(m_activations, 0);
}

TEST_F(ScrollSpriteTest, ACancelledTouchFitsAndIsLogged) {
    pollen::Touch* touch = down(150, 230);
    run(0.1f);
    ASSERT_TRUE(m_item->isSelected());
    // 80 points down from the top end moves the content by 24 at the slowed rate, so the cancel
    // finds it out of bounds and has something to fit. The move also takes the press from the
    // item, so no activation may follow.
    move(touch, 150, 150);
    EXPECT_LT(containerY(), LOWER);
    dispatcher()->touchesCancelled({touch});
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
    EXPECT_TRUE(hasLog("タッチがキャンセルされました。"));
    run(FIT_TIME);
    EXPECT_NEAR(containerY(), LOWER, 0.01f);
    EXPECT_EQ(m_activations, 0);
}

TEST_F(ScrollSpriteTest, SwitchingTouchesOffMidDragLeavesTheListReady) {
    pollen::Touch* touch = drag(100, 50, 5);
    // Switching off drops the claimed touch at once. The lift that still arrives for it must do
    // nothing, and after switching on again a new touch must be accepted, which a leftover claim
    // would prevent.
    m_list->setTouchEnabled(false);
    EXPECT_EQ(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
    up(touch);
    m_list->setTouchEnabled(true);
    down(150, 100);
    EXPECT_NE(m_list->getTouchState(), SCROLL_TOUCH_STATE_IDLE);
}

// --- Scroll bar and clipping ---------------------------------------------------------------

TEST_F(ScrollSpriteTest, TheScrollBarShowsTheShareAndPlaceOfTheView) {
    struct BarCase {
        float content, y, length, top;
    };
    // The length is 200 × view / content less 6 for the margins: 200 × 0.2 - 6 = 34. The bar's top
    // starts at 197 and falls by a fifth of the scrolled distance, so at 600 it is 197 - 80 = 117.
    // Each point past an end takes one point off the length, down to 6, and the bar stays between
    // 3 and 197.
    const BarCase cases[] = {
        {1000.f, LOWER, 34.f, 197.f},         // top shown: a fifth of the track
        {1000.f, 600.f, 34.f, 117.f},         // half way
        {1000.f, UPPER, 34.f, 37.f},          // bottom shown
        {1000.f, UPPER + 10.f, 24.f, 27.f},   // past the bottom: shorter, at the bottom
        {1000.f, LOWER - 10.f, 24.f, 197.f},  // past the top: shorter, at the top
        {1000.f, UPPER + 100.f, 6.f, 9.f},    // never shorter than 6, never out of the track
        {120.f, LOWER, 194.f, 197.f},         // short content fills the track
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.content) + " at " + std::to_string(c.y));
        m_list->setContainerSize(pollen::Size(200, c.content));
        m_list->getContainer()->setPositionY(c.y);
        // Called directly, so the bar is worked out for exactly this position without a frame
        // moving the container first.
        m_list->updateScrollBar(0.f);
        pollen::Scale9Sprite* bar = m_list->getScrollBarSprite();
        EXPECT_FLOAT_EQ(bar->getContentSize().height, c.length);
        EXPECT_FLOAT_EQ(bar->getPositionY(), c.top);
        EXPECT_FLOAT_EQ(bar->getPositionX(), 198.f);
    }
}

TEST_F(ScrollSpriteTest, TheBarFollowsEveryFrame) {
    m_list->getContainer()->setPositionY(600.f);
    // Here no one calls updateScrollBar by hand; one frame has to be enough to bring the bar to
    // the new place.
    frame();
    EXPECT_FLOAT_EQ(m_list->getScrollBarSprite()->getPositionY(), 117.f);
}

TEST_F(ScrollSpriteTest, DrawingIsClippedToTheViewInWorldSpace) {
    pollen::Node* holder = pollen::Node::create();
    // Offset from the scene, so that a clip taken from the list's local position alone would come
    // out wrong: (10, 20) plus the list's (50, 50) gives (60, 70).
    holder->setPosition(10, 20);
    m_list->removeFromParentAndCleanup(false);
    holder->addChild(m_list);
    m_scene->addChild(holder);
    ScissorRenderer renderer;
    pollen::Director::getInstance()->setRenderer(&renderer);
    frame();
    // The renderer is a local object, so the director must let go of it before the test returns.
    pollen::Director::getInstance()->setRenderer(nullptr);
    ASSERT_EQ(renderer.pushed.size(), 1u);
    EXPECT_TRUE(renderer.pushed[0].equals(pollen::Rect(60, 70, 200, 200)));
    // One push and one pop: a clip left in place would also cut off whatever is drawn after the
    // list.
    EXPECT_EQ(renderer.popped, 1);
}

}  // namespace
