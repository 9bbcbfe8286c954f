/*
 * Exercises the scene-graph node through a probe that writes down its stage calls, visits and
 * draws, so the order of calls can be compared as a list of strings. The fixture keeps a root node
 * on stage by hand; adding a node under it sends the enter calls and removing it sends the exit
 * calls. Time moves only through frame(), which updates the scheduler and then empties the
 * autorelease pool. Many tests clear the pool early, so that the parent is the sole owner and a
 * removal really destroys the node. Tables of cases cover transforms and bounding boxes.
 */
#include "core/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/ActionInterval.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Renderer.h"
#include "core/Scheduler.h"

/// Outside any namespace, like the game's own classes.
class HNYProbeLayer : public pollen::Node {};

namespace pollen {
namespace {

using testing_support::LogCapture;
using Events = std::vector<std::string>;

/// Writes its stage calls, visits and draws into a shared list; hooks run before the base.
class Probe : public Node {
public:
    // The event list may be null for tests that do not compare calls. The flag behind destroyed is
    // written by the destructor, so it has to outlive the node.
    static Probe* create(Events* events, const std::string& name, bool* destroyed = nullptr) {
        auto* node = createWithInit<Probe>();
        node->m_events = events;
        node->m_name = name;
        node->m_destroyed = destroyed;
        return node;
    }
    ~Probe() override {
        if (m_destroyed) *m_destroyed = true;
    }
    void onEnter() override {
        // Recorded before the base call, which passes the stage call on to the children; a
        // parent's entry therefore stands before its children's.
        record("enter");
        if (enterHook) enterHook();
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        // The entry and the hook both come before Node::onExit, so a hook can change the tree
        // while the node itself has not finished leaving.
        record("exit");
        if (exitHook) exitHook();
        Node::onExit();
    }
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override {
        // Recorded even for a hidden node, since it is the base call that decides whether anything
        // is drawn.
        record("visit");
        Node::visit(renderer, parentToWorld);
    }
    void draw(Renderer* renderer, const AffineTransform& toWorld) override {
        record("draw");
        // Kept so that a test can compare the matrix handed to draw with the one the node computes
        // itself.
        drawnWith = toWorld;
        if (drawHook) drawHook();
    }
    void tick(float) {
        if (tickHook) tickHook();
        ++ticks;  // after the hook: the node must still be alive here
    }

    // Empty by default. They capture locals of the test by reference or by raw pointer, so they
    // must not run after the test body has ended.
    std::function<void()> enterHook, exitHook, drawHook, tickHook;
    AffineTransform drawnWith;
    int ticks = 0;

private:
    void record(const char* what) {
        if (m_events) m_events->push_back(m_name + ":" + what);
    }
    Events* m_events = nullptr;
    std::string m_name;
    bool* m_destroyed = nullptr;
};

// Accepts every call and draws nothing. Tests need a renderer that is not null because a visit
// without one makes no draw calls; the huge scissor rectangle stands for an unclipped screen.
class StubRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawQuad(const Texture2D*, const Quad&) override {}
    void pushScissor(const Rect&) override {}
    void popScissor() override {}
    Rect currentScissor() const override { return Rect(0.f, 0.f, 1e6f, 1e6f); }
};

/// A fresh director, and a root node that is on stage (running) for the test.
class NodeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        stage = Node::create();
        // The pool holds the only reference to a newly created node and frame() empties the pool,
        // so the stage needs a reference of its own.
        stage->retain();
        // No director runs a scene here, so the stage call is made by hand; it marks the root as
        // running, and children added later enter at once.
        stage->onEnter();
    }
    void TearDown() override {
        // Mirrors SetUp: leave the stage, stop schedules and actions, give up the reference. The
        // pool is emptied before the director is reset, so leftover nodes go first.
        stage->onExit();
        stage->cleanup();
        stage->release();
        AutoreleasePool::getInstance()->clear();
        Director::getInstance()->reset();
    }
    // Advances schedules and actions alike. Steps of 0.25 are exact in binary, so sums over
    // several frames carry no rounding. Nodes that only the pool still holds are destroyed at the
    // end.
    static void frame(float dt = 0.25f) {
        Director::getInstance()->getScheduler()->update(dt);
        AutoreleasePool::getInstance()->clear();
    }
    static std::vector<int> tags(const Node* parent) {
        std::vector<int> out;
        for (const Node* child : parent->getChildren()) out.push_back(child->getTag());
        return out;
    }

    Node* stage = nullptr;
    Events events;
};

// --- Children ----------------------------------------------------------------------------

TEST_F(NodeFixture, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    const int zs[] = {0, 0, -1, 1, 0};
    // Tags 1 to 5 name the nodes by arrival. Sorted by z this gives 3 (−1), then 1, 2, 5 (all 0,
    // in order of arrival), then 4 (1).
    for (int i = 0; i < 5; ++i) parent->addChild(Node::create(), zs[i], i + 1);
    EXPECT_EQ(tags(parent), std::vector<int>({3, 1, 2, 5, 4}));

    // A reorder is a fresh arrival: last among its z, even when z does not change.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ(tags(parent), std::vector<int>({3, 2, 5, 1, 4}));
    // setZOrder on a child must re-sort its parent's list as reorderChild does: tag 4 moves from
    // last to first.
    parent->getChildByTag(4)->setZOrder(-5);
    EXPECT_EQ(tags(parent), std::vector<int>({4, 3, 2, 5, 1}));
    EXPECT_EQ(parent->getChildByTag(4)->getZOrder(), -5);
}

TEST_F(NodeFixture, TagLookupFindsTheFirstInDrawingOrder) {
    Node* parent = Node::create();
    Node* later = Node::create();
    Node* earlier = Node::create();
    parent->addChild(later, 2, 7);
    parent->addChild(earlier, 1, 7);
    // The node with z 1 was added second but is drawn first, so it wins the lookup.
    EXPECT_EQ(parent->getChildByTag(7), earlier);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // Takes out only the first match; the other node with tag 7 stays.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), later);
}

TEST_F(NodeFixture, BadAdditionsAreRefusedAndLogged) {
    LogCapture logs;
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);

    parent->addChild(nullptr);
    stage->addChild(child);        // already has a parent
    grandchild->addChild(parent);  // would make a loop
    child->addChild(child);

    // Each refused call must leave both sides as they were: child still belongs to parent, and
    // parent gained no parent of its own.
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(child->getChildrenCount(), 1u);
    // One line for each of the four refused calls.
    EXPECT_EQ(logs.lines().size(), 4u);
}

TEST_F(NodeFixture, ParentHoldsItsChildren) {
    bool destroyed = false;
    // The RefPtr carries the parent through the emptying of the pool; the child has no such
    // holder.
    RefPtr<Node> parent(Node::create());
    parent->addChild(Probe::create(nullptr, "child", &destroyed));
    AutoreleasePool::getInstance()->clear();  // only the parent holds the child now
    EXPECT_FALSE(destroyed);
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(destroyed);
}

// --- Stage calls -------------------------------------------------------------------------

TEST_F(NodeFixture, StageCallsReachTheWholeSubtree) {
    Probe* parent = Probe::create(&events, "P");
    parent->addChild(Probe::create(&events, "C"));
    EXPECT_TRUE(events.empty());  // not on stage yet

    stage->addChild(parent);
    // The whole subtree has entered before the first enterDone, and in both rounds the parent
    // comes before its child.
    EXPECT_EQ(events, Events({"P:enter", "C:enter", "P:enterDone", "C:enterDone"}));
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());

    events.clear();
    // Removal drops the stage's reference; this one keeps the node usable for the checks after it.
    parent->retain();
    // False leaves schedules and actions in place, but the exit calls are sent all the same.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(events, Events({"P:exitStart", "C:exitStart", "P:exit", "C:exit"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    parent->release();
}

TEST_F(NodeFixture, OnEnterMayRemoveSiblingsAndItself) {
    bool removedDestroyed = false, selfDestroyed = false;
    RefPtr<Node> container(Node::create());
    Probe* a = Probe::create(&events, "A", &selfDestroyed);
    Probe* b = Probe::create(&events, "B", &removedDestroyed);
    container->addChild(a);
    container->addChild(b);
    container->addChild(Probe::create(&events, "C"));
    // Runs inside A's own onEnter, while the container is still walking its children.
    // Probe::onEnter then goes on to Node::onEnter on a node that has just lost its parent, so the
    // walk has to hold a reference to it.
    a->enterHook = [&] {
        container->removeChild(b, true);
        a->removeFromParentAndCleanup(true);
    };
    // From here on the container is the only owner of A, B and C, so removal destroys them.
    AutoreleasePool::getInstance()->clear();

    stage->addChild(container.get());
    // B was removed before its turn and must not enter. A did enter, but had left by the second
    // round, so only C gets enterDone.
    EXPECT_EQ(events, Events({"A:enter", "C:enter", "C:enterDone"}));
    EXPECT_EQ(container->getChildrenCount(), 1u);
    EXPECT_TRUE(removedDestroyed);
    EXPECT_TRUE(selfDestroyed);
}

TEST_F(NodeFixture, OnExitMayEmptyItsParent) {
    Node* container = Node::create();
    Probe* a = Probe::create(&events, "A");
    Probe* b = Probe::create(&events, "B");
    container->addChild(a);
    container->addChild(b);
    stage->addChild(container);
    // A's exit removes both children while the container is still sending out its own exit calls.
    a->exitHook = [&] { container->removeAllChildrenWithCleanup(true); };
    events.clear();

    container->removeFromParentAndCleanup(true);
    // B still leaves the stage properly although it went during A's onExit.
    EXPECT_EQ(events, Events({"A:exitStart", "B:exitStart", "A:exit", "B:exitStart", "B:exit"}));
    EXPECT_EQ(container->getChildrenCount(), 0u);
}

// --- Schedules and actions follow the stage ----------------------------------------------

TEST_F(NodeFixture, OffStageNodesWaitWithTheirSchedulesAndActions) {
    Probe* node = Probe::create(nullptr, "N");
    // Both are registered before the node has been on stage, so they start out paused and must not
    // count the time that passes.
    node->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    node->schedule(POLLEN_SCHEDULE_SELECTOR(Probe::tick));
    frame();
    frame();
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    stage->addChild(node);
    frame();  // first step applies the start value
    frame();
    // A quarter of the 100 units for the one step after the start. The schedule ticks in both
    // frames, which gives 2.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
    EXPECT_EQ(node->ticks, 2);
}

TEST_F(NodeFixture, ReparentingWithoutCleanupKeepsActionsRunning) {
    Node* field = Node::create();
    Node* nest = Node::create();
    stage->addChild(field);
    stage->addChild(nest);
    Probe* bee = Probe::create(nullptr, "bee");
    field->addChild(bee);
    bee->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    bee->schedule(POLLEN_SCHEDULE_SELECTOR(Probe::tick), 0.f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(bee->getPositionX(), 25.f);

    // Without cleanup the action and the schedule stay registered and are only paused while the
    // bee has no parent.
    bee->removeFromParentAndCleanup(false);
    frame();  // off stage: paused, but not stopped
    EXPECT_FLOAT_EQ(bee->getPositionX(), 25.f);
    EXPECT_EQ(bee->numberOfRunningActions(), 1u);
    nest->addChild(bee);
    frame();
    // One more step of 25. The move goes on where it stopped, without another starting frame.
    EXPECT_FLOAT_EQ(bee->getPositionX(), 50.f);
    // Two ticks before the removal and one after the new parent; the frame in between gave none.
    EXPECT_EQ(bee->ticks, 3);
}

TEST_F(NodeFixture, RemovalWithCleanupStopsTheSubtree) {
    Probe* parent = Probe::create(nullptr, "P");
    Probe* child = Probe::create(nullptr, "C");
    parent->addChild(child);
    stage->addChild(parent);
    // Parent and child get the same work, so cleanup must go down the subtree and not stop at the
    // removed node.
    for (Probe* node : {parent, child}) {
        node->runAction(MoveBy::create(1.f, Vec2(10.f, 0.f)));
        node->schedule(POLLEN_SCHEDULE_SELECTOR(Probe::tick));
        node->scheduleUpdate();
    }
    // Only the parent needs a reference, since it holds the child.
    parent->retain();
    parent->removeFromParentAndCleanup(true);
    for (Probe* node : {parent, child}) {
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        EXPECT_FALSE(node->isScheduled(POLLEN_SCHEDULE_SELECTOR(Probe::tick)));
    }
    // Back on stage, anything that was merely paused would start again; the tick count of 0 shows
    // it was stopped.
    stage->addChild(parent);
    frame();
    EXPECT_EQ(parent->ticks + child->ticks, 0);
    parent->release();
}

TEST_F(NodeFixture, AScheduledCallMayRemoveItsOwnNode) {
    bool destroyed = false;
    Probe* node = Probe::create(nullptr, "N", &destroyed);
    stage->addChild(node);
    node->schedule(POLLEN_SCHEDULE_SELECTOR(Probe::tick), 0.25f);
    // The node drops its own parent in the middle of its scheduled call. tick() still adds to
    // ticks afterwards, so the scheduler must hold the node until the call returns.
    node->tickHook = [node] { node->removeFromParentAndCleanup(true); };
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(stage->getChildrenCount(), 0u);
    // A second frame would call into the destroyed node if its schedule had been left behind.
    frame();
}

TEST_F(NodeFixture, FunctionSchedulesEndWithTheNode) {
    bool destroyed = false;
    int calls = 0;
    Probe* node = Probe::create(nullptr, "N", &destroyed);
    stage->addChild(node);
    node->schedule([&](float) { ++calls; }, 0.f, "count");
    // Runs the function once and also empties the pool, which leaves the stage as the node's only
    // owner.
    frame();
    stage->removeChild(node, false);  // no cleanup, nothing else holds it
    EXPECT_TRUE(destroyed);
    frame();
    // The function touches only the test's counter, yet it must end with the node it was scheduled
    // on, so no second call follows.
    EXPECT_EQ(calls, 1);
}

// --- Geometry ----------------------------------------------------------------------------

struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    // The same point in the node's own space and in the space of its parent. The parent's offset
    // is not included; the test adds it.
    Vec2 nodePoint, worldPoint;
};

class NodeTransform : public NodeFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, ConvertsBothWays) {
    const TransformCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(30.f, 40.f);  // a parent that only moves
    Node* node = Node::create();
    parent->addChild(node);
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    node->ignoreAnchorPointForPosition(c.ignoreAnchor);

    // The parent is only moved, by (30, 40), so its share of the transform is a plain sum.
    const Vec2 world = c.worldPoint + Vec2(30.f, 40.f);
    Vec2 got = node->convertToWorldSpace(c.nodePoint);
    EXPECT_NEAR(got.x, world.x, 1e-3f);
    EXPECT_NEAR(got.y, world.y, 1e-3f);
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.nodePoint.x, 1e-3f);
    EXPECT_NEAR(back.y, c.nodePoint.y, 1e-3f);
    // The AR calls measure from the anchor point and not from the lower left corner, so the result
    // differs by exactly the anchor in points.
    Vec2 ar = node->convertToNodeSpaceAR(world);
    Vec2 anchorPoints = node->getAnchorPointInPoints();
    EXPECT_NEAR(ar.x, c.nodePoint.x - anchorPoints.x, 1e-3f);
    EXPECT_NEAR(ar.y, c.nodePoint.y - anchorPoints.y, 1e-3f);
    Vec2 arWorld = node->convertToWorldSpaceAR(ar);
    EXPECT_NEAR(arWorld.x, world.x, 1e-3f);
    EXPECT_NEAR(arWorld.y, world.y, 1e-3f);
}

// Turning and scaling pivot on the anchor. ScaleAroundAnchor: the corner lies (20, 10) from it,
// doubled to (40, 20), so it ends at (60, 80). RotationAroundAnchor: the offset (10, 5) turned
// clockwise becomes (5, −10), which from (50, 50) gives (55, 40). IgnoreAnchorScaled: position
// sets the unscaled corner, but scaling still pivots on (20, 10), so the corner moves to (−20,
// −10).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"Plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {100, 50}, {110, 70}},
        TransformCase{
            "AnchorCentre", {100, 100}, {.5f, .5f}, {40, 20}, 1, 1, 0, false, {0, 0}, {80, 90}},
        TransformCase{"ScaleAroundAnchor",
                      {100, 100},
                      {.5f, .5f},
                      {40, 20},
                      2,
                      2,
                      0,
                      false,
                      {0, 0},
                      {60, 80}},
        TransformCase{"ScaleXY", {0, 0}, {0, 0}, {10, 10}, 2, 3, 0, false, {1, 1}, {2, 3}},
        TransformCase{
            "RotationIsClockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
        TransformCase{"RotationAroundAnchor",
                      {50, 50},
                      {.5f, .5f},
                      {20, 10},
                      1,
                      1,
                      90,
                      false,
                      {20, 10},
                      {55, 40}},
        TransformCase{
            "IgnoreAnchor", {10, 10}, {.5f, .5f}, {40, 20}, 1, 1, 0, true, {0, 0}, {10, 10}},
        TransformCase{
            "IgnoreAnchorScaled", {0, 0}, {.5f, .5f}, {40, 20}, 2, 2, 0, true, {0, 0}, {-20, -10}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

TEST_F(NodeFixture, NestedTransformsCompose) {
    Node* parent = Node::create();
    parent->setPosition(100.f, 0.f);
    parent->setScale(2.f);
    parent->setRotation(90.f);
    Node* child = Node::create();
    child->setContentSize(Size(10.f, 10.f));
    child->setAnchorPoint(Vec2(.5f, .5f));
    child->setPosition(10.f, 0.f);
    parent->addChild(child);

    // The child's (10, 0) is doubled to (20, 0), turned clockwise to (0, −20) and moved by the
    // parent's (100, 0).
    Vec2 anchorWorld = child->convertToWorldSpaceAR(Vec2());
    EXPECT_NEAR(anchorWorld.x, 100.f, 1e-3f);
    EXPECT_NEAR(anchorWorld.y, -20.f, 1e-3f);
    // The offset (5, 5) becomes (10, 10), then (10, −10) after the turn, and is added to the
    // anchor's (100, −20).
    Vec2 corner = child->convertToWorldSpace(Vec2(10.f, 10.f));  // (+5, +5) from the anchor
    EXPECT_NEAR(corner.x, 110.f, 1e-3f);
    EXPECT_NEAR(corner.y, -30.f, 1e-3f);
    // Moving the parent moves the child's world point: no stale cached transform.
    parent->setPosition(0.f, 0.f);
    EXPECT_NEAR(child->convertToWorldSpaceAR(Vec2()).x, 0.f, 1e-3f);
}

struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    // Lower left corner and size, with width and height positive even for a mirrored node.
    Rect expected;
};

class NodeBoundingBox : public NodeFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(NodeBoundingBox, IsTheContentInParentSpace) {
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(Size(40.f, 20.f));
    node->setPosition(100.f, 100.f);
    node->setAnchorPoint(c.anchor);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f);
    EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
}

// The node is 40 × 20 at (100, 100). Turned by 90 degrees its sides swap, giving 20 × 40 from (90,
// 80). Mirrored around its left edge it runs from x 60 to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeBoundingBox,
    ::testing::Values(BoxCase{"Centred", {.5f, .5f}, 1, 1, 0, {80, 90, 40, 20}},
                      BoxCase{"Scaled", {.5f, .5f}, 2, 2, 0, {60, 80, 80, 40}},
                      BoxCase{"Rotated", {.5f, .5f}, 1, 1, 90, {90, 80, 20, 40}},
                      BoxCase{"Mirrored", {0, 0}, -1, 1, 0, {60, 100, 40, 20}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// --- Opacity and colour ------------------------------------------------------------------

TEST_F(NodeFixture, OpacityCascadesOnlyFromCascadingParents) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(204);
    parent->addChild(child);
    child->addChild(grandchild);
    EXPECT_EQ(child->getDisplayedOpacity(), 102);       // 204 × 128 / 255
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade

    // Switching the cascade on must refresh the children at once, not at the next opacity change:
    // 255 × 102 / 255 = 102.
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 102);
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 204);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 204);

    // At 0 the child would show nothing; leaving the parent gives back its own 204, which the
    // cascade had left untouched.
    parent->setOpacity(0);
    child->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 204);
    EXPECT_EQ(child->getOpacity(), 204);
}

TEST_F(NodeFixture, ColourCascadesChannelByChannel) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->setColor(Color3B(255, 128, 0));
    parent->addChild(child);
    // Colour does not cascade unless it is switched on, so the child is still white.
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
    child->setColor(Color3B(51, 255, 255));
    // By channel: 51 × 255 / 255 = 51, 255 × 128 / 255 = 128, 255 × 0 / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(51, 128, 0));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(51, 255, 255));
}

// --- Drawing -----------------------------------------------------------------------------

TEST_F(NodeFixture, VisitDrawsBackChildrenThenSelfThenTheRest) {
    StubRenderer renderer;
    Probe* parent = Probe::create(&events, "P");
    parent->addChild(Probe::create(&events, "a"), 1);
    parent->addChild(Probe::create(&events, "b"), -1);
    parent->addChild(Probe::create(&events, "c"), 0);
    parent->addChild(Probe::create(&events, "d"), -2);
    Probe* hidden = Probe::create(&events, "e");
    // Hidden, with the lowest z: it should be visited first, but draw nothing and not pass the
    // visit on to f.
    hidden->setVisible(false);
    hidden->addChild(Probe::create(&events, "f"));
    parent->addChild(hidden, -3);

    parent->visit(&renderer, AffineTransform::IDENTITY);
    // Children with negative z come before the parent's own draw; those at 0 and above come after
    // it, so c at 0 is drawn over the parent.
    EXPECT_EQ(events, Events({"P:visit", "e:visit", "d:visit", "d:draw", "b:visit", "b:draw",
                              "P:draw", "c:visit", "c:draw", "a:visit", "a:draw"}));

    events.clear();
    // A null renderer walks the same tree in the same order but leaves out every draw.
    parent->visit(nullptr, AffineTransform::IDENTITY);
    EXPECT_EQ(events, Events({"P:visit", "e:visit", "d:visit", "b:visit", "c:visit", "a:visit"}));
}

TEST_F(NodeFixture, DrawGetsTheWorldTransform) {
    StubRenderer renderer;
    Node* root = Node::create();
    root->setPosition(5.f, 5.f);
    root->setRotation(30.f);
    Probe* leaf = Probe::create(nullptr, "leaf");
    leaf->setPosition(10.f, 0.f);
    leaf->setScale(2.f);
    root->addChild(leaf);
    root->visit(&renderer, AffineTransform::IDENTITY);
    // The matrix collected on the way down through visit must agree with the one worked out from
    // the leaf upwards.
    AffineTransform expected = leaf->nodeToWorldTransform();
    EXPECT_NEAR(leaf->drawnWith.a, expected.a, 1e-5f);
    EXPECT_NEAR(leaf->drawnWith.b, expected.b, 1e-5f);
    EXPECT_NEAR(leaf->drawnWith.c, expected.c, 1e-5f);
    EXPECT_NEAR(leaf->drawnWith.tx, expected.tx, 1e-4f);
    EXPECT_NEAR(leaf->drawnWith.ty, expected.ty, 1e-4f);
}

TEST_F(NodeFixture, DrawMayRemoveAndAddSiblings) {
    StubRenderer renderer;
    RefPtr<Node> parent(Node::create());
    Probe* first = Probe::create(&events, "first");
    Probe* second = Probe::create(&events, "second");
    parent->addChild(first);
    parent->addChild(second);
    // Changes the child list while the parent is walking it. The removed node is destroyed at
    // once, so the walk must not reach it through an old pointer, and the new node has to wait for
    // the next pass.
    first->drawHook = [&] {
        parent->removeChild(second, true);
        parent->addChild(Probe::create(&events, "new"));
    };
    AutoreleasePool::getInstance()->clear();
    parent->visit(&renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(events, Events({"first:visit", "first:draw"}));
    // The hook still names second, which no longer exists, so it must not run again in the next
    // visit.
    first->drawHook = nullptr;
    events.clear();
    parent->visit(&renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(events, Events({"first:visit", "first:draw", "new:visit", "new:draw"}));
}

// --- Description -------------------------------------------------------------------------

TEST_F(NodeFixture, ClassNameIsTheDynamicTypeWithoutNamespace) {
    Node* plain = Node::create();
    Node* probe = Probe::create(nullptr, "p");
    Node* layer = createWithInit<HNYProbeLayer>();
    // Probe sits in an unnamed namespace within pollen and HNYProbeLayer in none; both must come
    // out as the bare class name of the actual object, although the pointers are of type Node.
    EXPECT_EQ(plain->getClassName(), "Node");
    EXPECT_EQ(probe->getClassName(), "Probe");
    EXPECT_EQ(layer->getClassName(), "HNYProbeLayer");
}

}  // namespace
}  // namespace pollen
