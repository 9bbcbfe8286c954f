/*
 * Checks how a view converts between frame pixels, counted from the top left, and design points,
 * counted from the bottom left, and how it turns raw finger input into touches. The first tests
 * use a standalone view and compare scale, view port, point conversion and scissor with worked
 * numbers. The touch tests send pixel coordinates through the view and the director's dispatcher
 * to a delegate that records what arrives. Frame size and design size have to be set before any
 * conversion, because the scale comes from both. Bad sizes and bad touches are expected to be
 * logged and otherwise ignored.
 */
#include "core/GLView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/Touch.h"
#include "core/TouchDispatcher.h"

namespace pollen {
namespace {

using testing_support::DirectorFixture;

// --- Design resolution -------------------------------------------------------------------------

struct PolicyCase {
    const char* title;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    Rect viewPort;     // frame pixels, origin bottom left
    Vec2 framePoint;   // frame pixels, origin top left
    Vec2 designPoint;  // what it lands on
};

// Exact fit scales the axes separately: 1080/320 = 3.375 and 1920/480 = 4, so pixel (540, 480)
// becomes x = 160 and y = 480 - 480/4 = 360. Show-all uses the smaller scale for both axes and
// centres the result. A 640x1136 frame gets scale 2, a picture 960 high and bars of (1136 - 960)/2
// = 88, while a 1000x480 frame gets scale 1 and side bars of (1000 - 320)/2 = 340.
TEST(GLViewTest, PoliciesMapTheFrameOntoTheDesign) {
    const PolicyCase cases[] = {
        {"Android 1080x1920 stretched onto 320x480", Size(1080, 1920), Size(320, 480),
         RESOLUTION_POLICY_EXACT_FIT, 3.375f, 4.f, Rect(0, 0, 1080, 1920), Vec2(540, 480),
         Vec2(160, 360)},
        {"exact fit: the frame's top-left corner is the design's top-left", Size(1080, 1920),
         Size(320, 480), RESOLUTION_POLICY_EXACT_FIT, 3.375f, 4.f, Rect(0, 0, 1080, 1920),
         Vec2(0, 0), Vec2(0, 480)},
        {"iPhone 640x960 show-all at twice the size", Size(640, 960), Size(320, 480),
         RESOLUTION_POLICY_SHOW_ALL, 2.f, 2.f, Rect(0, 0, 640, 960), Vec2(100, 200), Vec2(50, 380)},
        {"iPhone 640x1136 with the tall design", Size(640, 1136), Size(320, 568),
         RESOLUTION_POLICY_EXACT_FIT, 2.f, 2.f, Rect(0, 0, 640, 1136), Vec2(640, 1136),
         Vec2(320, 0)},
        {"show-all on a taller frame leaves bars above and below", Size(640, 1136), Size(320, 480),
         RESOLUTION_POLICY_SHOW_ALL, 2.f, 2.f, Rect(0, 88, 640, 960), Vec2(0, 88), Vec2(0, 480)},
        {"show-all on a wider frame leaves bars at the sides", Size(1000, 480), Size(320, 480),
         RESOLUTION_POLICY_SHOW_ALL, 1.f, 1.f, Rect(340, 0, 320, 480), Vec2(500, 240),
         Vec2(160, 240)},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.title);
        GLView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY);
        EXPECT_TRUE(view.getViewPortRect().equals(c.viewPort));
        // Neither policy in the table crops, so the whole design stays visible even where bars
        // appear.
        EXPECT_EQ(view.getVisibleSize(), c.design);
        const Vec2 d = view.frameToDesign(c.framePoint);
        EXPECT_NEAR(d.x, c.designPoint.x, 1e-3f);
        EXPECT_NEAR(d.y, c.designPoint.y, 1e-3f);
        // The same pair of points is checked backwards, so the two conversions must stay inverse
        // to each other. The tolerance absorbs float rounding.
        const Vec2 f = view.designToFrame(c.designPoint);
        EXPECT_NEAR(f.x, c.framePoint.x, 1e-3f);
        EXPECT_NEAR(f.y, c.framePoint.y, 1e-3f);
    }
}

TEST(GLViewTest, ScissorRectanglesLandInsideTheViewPort) {
    GLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(320, 480, RESOLUTION_POLICY_SHOW_ALL);
    // Scale 2 with a bar of 88 below gives x = 10 * 2 = 20, y = 20 * 2 + 88 = 128 and a size of
    // 200x100. The y axis is not flipped here: the pixel rectangle is counted from the bottom,
    // like the view port.
    const Rect r = view.designRectToFramePixels(Rect(10, 20, 100, 50));
    EXPECT_TRUE(r.equals(Rect(20, 128, 200, 100)));

    view.setScissorInPoints(10, 20, 100, 50);
    EXPECT_TRUE(view.isScissorEnabled());
    // The stored scissor reads back in points, not in the pixels worked out above.
    EXPECT_TRUE(view.getScissorRect().equals(Rect(10, 20, 100, 50)));
    view.disableScissor();
    EXPECT_FALSE(view.isScissorEnabled());
}

// Until a design is set, each new frame size replaces the design size as well, which keeps the
// scale at 1.
TEST(GLViewTest, WithoutADesignTheDesignFollowsTheFrame) {
    GLView view;
    view.setFrameSize(320, 480);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(320, 480));
    view.setFrameSize(640, 960);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(640, 960));
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.f);
}

// A refused call changes nothing at all: the last two also pass exact fit, yet the policy remains
// show-all. NaN needs its own case because comparisons such as "below zero" are false for it.
// Three bad calls give exactly three log lines.
TEST(GLViewTest, BadSizesAreLoggedAndKeepTheLastGoodOnes) {
    testing_support::LogCapture logs;
    GLView view;
    view.setFrameSize(640, 960);
    view.setDesignResolutionSize(320, 480, RESOLUTION_POLICY_SHOW_ALL);
    view.setFrameSize(0, 960);
    view.setDesignResolutionSize(-1, 480, RESOLUTION_POLICY_EXACT_FIT);
    view.setDesignResolutionSize(std::numeric_limits<float>::quiet_NaN(), 480,
                                 RESOLUTION_POLICY_EXACT_FIT);
    EXPECT_EQ(view.getFrameSize(), Size(640, 960));
    EXPECT_EQ(view.getDesignResolutionSize(), Size(320, 480));
    EXPECT_EQ(view.getResolutionPolicy(), RESOLUTION_POLICY_SHOW_ALL);
    EXPECT_EQ(logs.lines().size(), 3u);
}

// --- Touches -----------------------------------------------------------------------------------

class Collector : public TargetedTouchDelegate {
public:
    // Positions are stored as values, not as Touch pointers, so the checks at the end of a test do
    // not depend on how long a Touch lives.
    bool touchBegan(Touch* t) override {
        began.push_back(t->getLocation());
        starts.push_back(t->getStartLocation());
        ids.push_back(t->getID());
        return true;
    }
    void touchMoved(Touch* t) override {
        moved.push_back(t->getLocation());
        previous.push_back(t->getPreviousLocation());
    }
    void touchEnded(Touch* t) override { ended.push_back(t->getLocation()); }
    void touchCancelled(Touch* t) override { cancelled.push_back(t->getID()); }
    std::vector<Vec2> began, starts, moved, previous, ended;
    std::vector<int> ids, cancelled;
};

class GLViewTouchTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        view.setFrameSize(1080, 1920);
        view.setDesignResolutionSize(320, 480, RESOLUTION_POLICY_EXACT_FIT);
        director()->getTouchDispatcher()->addTargetedDelegate(&collector, 0, true);
    }
    void TearDown() override {
        // The collector is a member of the fixture, so the dispatcher has to let go of it before
        // the fixture is destroyed.
        director()->getTouchDispatcher()->removeTargetedDelegate(&collector);
        DirectorFixture::TearDown();
    }
    Collector collector;
};

TEST_F(GLViewTouchTest, FramePixelsBecomeDesignPointsWithHistory) {
    int id = 7;
    float x = 540, y = 480;
    // The view takes a count and parallel arrays of ids, x and y; with a count of 1, the address
    // of a single variable serves as the array.
    view.handleTouchesBegin(1, &id, &x, &y);
    x = 1080, y = 0;
    view.handleTouchesMove(1, &id, &x, &y);
    view.handleTouchesEnd(1, &id, &x, &y);

    ASSERT_EQ(collector.began.size(), 1u);
    EXPECT_EQ(collector.ids[0], 7);
    EXPECT_EQ(collector.began[0], Vec2(160, 360));
    EXPECT_EQ(collector.starts[0], Vec2(160, 360));
    ASSERT_EQ(collector.moved.size(), 1u);
    // Pixel (1080, 0) is the top right corner of the frame, so it lands on (320, 480). The
    // previous location is the begin position already converted to design points, not raw pixels.
    EXPECT_EQ(collector.moved[0], Vec2(320, 480));
    EXPECT_EQ(collector.previous[0], Vec2(160, 360));
    ASSERT_EQ(collector.ended.size(), 1u);
    EXPECT_EQ(collector.ended[0], Vec2(320, 480));
    EXPECT_EQ(view.getActiveTouchCount(), 0u);
}

TEST_F(GLViewTouchTest, BadTouchInputIsLoggedAndDropped) {
    testing_support::LogCapture logs;
    int id = 1;
    float nan = std::numeric_limits<float>::quiet_NaN(), y = 10;
    view.handleTouchesBegin(1, &id, &nan, &y);
    float x = 10;
    // The begin with a NaN coordinate was dropped, so finger 1 is not down, and its move and end
    // are refused as well.
    view.handleTouchesMove(1, &id, &x, &y);
    view.handleTouchesEnd(1, &id, &x, &y);
    view.handleTouchesBegin(3, nullptr, nullptr, nullptr);
    EXPECT_TRUE(collector.began.empty());
    EXPECT_TRUE(collector.ended.empty());
    // Four bad calls must leave at least four lines; a call may log more than one.
    EXPECT_GE(logs.lines().size(), 4u);
}

TEST_F(GLViewTouchTest, AFingerThatBeginsAgainCancelsItsLostTouchFirst) {
    int id = 3;
    float x = 100, y = 100;
    view.handleTouchesBegin(1, &id, &x, &y);
    view.handleTouchesBegin(1, &id, &x, &y);
    // The second begin closes the first touch with a cancel and opens a new one under the same id:
    // two begins, one cancel, one active touch. Otherwise the delegate would be left with a touch
    // that never finishes.
    EXPECT_EQ(collector.cancelled, (std::vector<int>{3}));
    EXPECT_EQ(collector.began.size(), 2u);
    EXPECT_EQ(view.getActiveTouchCount(), 1u);
    view.cancelAllTouches();
    // The second 3 belongs to the touch that replaced the lost one.
    EXPECT_EQ(collector.cancelled, (std::vector<int>{3, 3}));
    EXPECT_EQ(view.getActiveTouchCount(), 0u);
}

}  // namespace
}  // namespace pollen
