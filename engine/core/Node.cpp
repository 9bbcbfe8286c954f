/*
 * Keeps the links and order of the node tree and works out each node's matrix, displayed opacity
 * and colour from it. Adding ends in the three-argument addChild, which links the child first and
 * then, under a running parent, brings it on stage; removal goes through detachChild, which takes
 * it off stage, optionally cleans it up and then unlinks it. Geometry setters only mark a cached
 * matrix as stale, and the next reader rebuilds it, while opacity and colour are pushed down the
 * tree at once. Schedules and actions are handed to the Director's shared scheduler and action
 * manager, held back while the node is off stage. visit carries the parent's matrix down and fixes
 * the drawing order.
 */
#include "core/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "core/Action.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scheduler.h"

namespace pollen {

// [SECTION] Walks over children
//
// Callbacks run during a walk (onEnter, onExit, visit, cleanup) may add or remove children
// anywhere in the tree. A walk therefore goes over a snapshot of the children, each retained
// for the walk, and skips those that left the node meanwhile. Snapshots stack up in one
// shared buffer, which stops allocating once it has grown to the deepest walk.

namespace {

// Counts across all parents and goes up with each insertion or reorder, so among siblings of equal
// z the later arrival has the greater number.
unsigned int s_globalOrderOfArrival = 0;

// Nested walks share this buffer like a stack: a walk over 3 children fills slots 0 to 2, and a
// walk started inside it over 2 children fills 3 and 4, then cuts the size back to 3.
std::vector<Node*>& walkBuffer() {
    static std::vector<Node*> buffer;
    return buffer;
}

// Snapshots must end in the reverse order of their creation, because the destructor cuts the
// buffer back to its own start. As local variables they do so by themselves; a copy would release
// the same children twice, hence no copying.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) {
        auto& buffer = walkBuffer();
        m_begin = buffer.size();
        for (Node* child : children) {
            // A callback may drop the last other reference to a child later in the walk. This one
            // keeps the child alive, so that the walk can still read its m_parent.
            child->retain();
            buffer.push_back(child);
        }
        m_end = buffer.size();
    }
    ~ChildSnapshot() {
        auto& buffer = walkBuffer();
        // The size is cut only after the releases. If a release destroys a node and that starts
        // another walk, its entries stack above these instead of overwriting them.
        for (size_t i = m_begin; i < m_end; ++i) buffer[i]->release();
        buffer.resize(m_begin);
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    size_t begin() const { return m_begin; }
    size_t end() const { return m_end; }
    // Looks the child up by index each time: a nested walk may grow the buffer and move its
    // storage, which would leave a kept pointer or iterator dangling.
    Node* at(size_t i) const { return walkBuffer()[i]; }

private:
    size_t m_begin = 0;
    size_t m_end = 0;
};

// Strict order by z, then by arrival: (z 0, arrival 9) comes before (z 1, arrival 2), and (z 0,
// arrival 3) before (z 0, arrival 9). Both the insertions and the sort rely on it.
bool childBefore(const Node* a, const Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Treats 255 as one and drops the fraction: 200 under 128 gives 100.39, stored as 100. A parent
// value of 255 leaves the own value exactly as it was.
uint8_t multiplyChannel(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<double>(own) * parent / 255.0);
}

}  // namespace

// [SECTION] Creation

Node* Node::create() {
    return createWithInit<Node>();
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : m_children) {
        // A child may outlive this node when something else retains it, so its parent pointer is
        // cleared before the release.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    if (m_userObject) m_userObject->release();
    // Function schedules do not hold the node; they must not outlive it.
    if (m_hasFunctionSchedules) {
        if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleAllForTarget(this);
    }
}

bool Node::init() {
    return true;
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

// [SECTION] Tree

void Node::addChild(Node* child) {
    if (!child) {
        log("Node: addChild with no child; ignored");
        return;
    }
    // The shorter overloads fill in the child's present z and tag and end in the virtual
    // three-argument one, so a subclass that overrides that one sees these additions too.
    addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder) {
    if (!child) {
        log("Node: addChild with no child; ignored");
        return;
    }
    addChild(child, zOrder, child->m_tag);
}

// Climbs from the given node to the root, starting with the node itself, so a node counts as its
// own ancestor. addChild thereby also refuses to add a node to itself.
bool Node::isAncestorOf(const Node* node) const {
    for (const Node* p = node; p; p = p->m_parent)
        if (p == this) return true;
    return false;
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node: addChild with no child; ignored");
        return;
    }
    if (child->m_parent) {
        log("Node: addChild of a %s that already has a parent; ignored",
            child->getClassName().c_str());
        return;
    }
    if (child->isAncestorOf(this)) {
        log("Node: addChild would put a %s inside itself; ignored", child->getClassName().c_str());
        return;
    }
    // The links and displayed values are set before onEnter, so the child's callbacks find it
    // fully in place.
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->m_parent = this;
    child->markTransformDirty();
    // 255 and white are the neutral parent values, used when this node does not cascade.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
    // Under a parent that is not running the child only waits: the parent's own onEnter will reach
    // it.
    if (m_running && !child->m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Takes the parent's reference, which detachChild or the destructor gives back. The caller still
// has to set m_parent and the tag.
void Node::insertChild(Node* child, int z) {
    child->retain();
    // The z and arrival number must be set before the search, which compares by them. With
    // siblings of z 0, 0, 1, a newcomer of z 0 lands at index 2.
    child->m_zOrder = z;
    child->m_orderOfArrival = ++s_globalOrderOfArrival;
    // The newcomer is the latest arrival, so it goes after every sibling of the same z.
    auto it = std::upper_bound(m_children.begin(), m_children.end(), child, childBefore);
    m_children.insert(it, child);
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry INVALID_TAG by default, so a search for it would return an arbitrary
    // untagged child.
    if (tag == INVALID_TAG) {
        log("Node: getChildByTag with the invalid tag; none returned");
        return nullptr;
    }
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The parent's reference may be the last one, and onExit can give it up early; this one keeps
    // the child valid to the end of the call.
    RefPtr<Node> keep(child);
    // The child's own state decides: this node may already be leaving the stage itself, and
    // the child may be removing itself from inside its own onExit.
    if (child->m_running && !child->m_exiting) {
        // Guards against a second exit. If the child removes itself in onExit, the nested call
        // skips this block, unlinks and releases the child, and the outer call then stops at the
        // parent check below, so the release happens once.
        child->m_exiting = true;
        child->onExitTransitionDidStart();
        child->onExit();
        child->m_exiting = false;
    }
    // Comes after onExit, so actions and schedules started there are ended too.
    if (cleanup) child->cleanup();
    // onExit may already have moved the child elsewhere.
    if (child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
    child->markTransformDirty();
    // Without a parent the displayed values return to the node's own.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node: removeChildByTag(%d): no such child", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_children.empty()) return;
    // detachChild erases from m_children, so the loop cannot run over that list itself. Children
    // added by callbacks meanwhile are not in the snapshot and stay.
    ChildSnapshot snapshot(m_children);
    for (size_t i = snapshot.begin(); i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_parent == this) detachChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This can destroy the node when the parent held the last reference, so nothing may touch its
    // members afterwards.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) {
        log("Node: reorderChild of a node that is not a child; ignored");
        return;
    }
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // The child leaves the list before its z changes, since the binary search needs the remaining
    // list sorted. Its reference count stays the same. Even an unchanged z moves it: A, B at z 0
    // become B, A when A is reordered to 0.
    m_children.erase(it);
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = ++s_globalOrderOfArrival;
    auto at = std::upper_bound(m_children.begin(), m_children.end(), child, childBefore);
    m_children.insert(at, child);
}

void Node::sortAllChildren() {
    // Insertion keeps the order; this only repairs it after a subclass changed it by hand.
    if (!m_reorderDirty) return;
    // std::sort is not stable; the arrival numbers are what keep siblings of equal z in order.
    std::sort(m_children.begin(), m_children.end(), childBefore);
    m_reorderDirty = false;
}

void Node::setZOrder(int z) {
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        // Without a parent the value is only stored; addChild without a z uses it later.
        m_zOrder = z;
    }
}

void Node::setUserObject(Ref* object) {
    if (object == m_userObject) return;
    // The new object is retained and stored before the old one is released, so code run by the old
    // one's destruction already sees the new value.
    if (object) object->retain();
    Ref* old = m_userObject;
    m_userObject = object;
    if (old) old->release();
}

// [SECTION] Geometry

void Node::setPosition(const Vec2& p) {
    m_position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& p) {
    m_anchorPoint = p;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& s) {
    m_contentSize = s;
    // The anchor in points depends on the size, so a new size shifts the matrix too.
    markTransformDirty();
}

float Node::getScale() const {
    return m_scaleX;
}

void Node::setScale(float s) {
    m_scaleX = s;
    m_scaleY = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    m_scaleX = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    m_scaleY = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

// [SECTION] Colour and opacity

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    uint8_t parentOpacity =
        (m_parent && m_parent->m_cascadeOpacity) ? m_parent->m_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    m_displayedOpacity = multiplyChannel(m_opacity, parentOpacity);
    // Without cascading, the children's values do not depend on this node, so the walk down ends
    // here.
    if (m_cascadeOpacity)
        for (Node* child : m_children) child->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    m_color = color;
    Color3B parentColor =
        (m_parent && m_parent->m_cascadeColor) ? m_parent->m_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Works per channel: a red of 100 under a parent's red of 51 shows as 20.
    m_displayedColor = Color3B(multiplyChannel(m_color.r, parentColor.r),
                               multiplyChannel(m_color.g, parentColor.g),
                               multiplyChannel(m_color.b, parentColor.b));
    if (m_cascadeColor)
        for (Node* child : m_children) child->updateDisplayedColor(m_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled) return;
    m_cascadeOpacity = enabled;
    // The flag changes only what the children receive, so this node's own displayed value stays. A
    // child of opacity 200 under a displayed 128 shows 100 with cascading on and 200 with it off.
    uint8_t own = enabled ? m_displayedOpacity : 255;
    for (Node* child : m_children) child->updateDisplayedOpacity(own);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled) return;
    m_cascadeColor = enabled;
    Color3B own = enabled ? m_displayedColor : Color3B::WHITE;
    for (Node* child : m_children) child->updateDisplayedColor(own);
}

// [SECTION] Transforms

AffineTransform Node::nodeToParentTransform() const {
    // The cache holds only as long as whoever changes position, anchor, size, scale or rotation
    // marks it dirty. A subclass that writes those fields directly must call markTransformDirty
    // itself.
    if (!m_transformDirty) return m_transform;
    Vec2 anchor = getAnchorPointInPoints();
    float x = m_position.x, y = m_position.y;
    if (m_ignoreAnchorPointForPosition) {
        // Shifting by the anchor cancels the anchor's offset below, so at scale 1 without rotation
        // the bottom-left corner sits on the position. The anchor remains the pivot for scaling
        // and rotation.
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees are a negative angle in the usual counter-clockwise sense.
    float radians = -m_rotation * 3.14159265358979323846f / 180.f;
    float c = 1.f, s = 0.f;
    if (m_rotation != 0.f) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // Scales first, then rotates, then moves. A 40 by 20 node with anchor (0.5, 0.5), position
    // (100, 50), scale 2 and no rotation has its anchor at (20, 10) and gets tx = 100 - 40 = 60
    // and ty = 50 - 20 = 30; the anchor then maps to 2 * 20 + 60 = 100 and 2 * 10 + 30 = 50.
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = s * m_scaleX;
    t.c = -s * m_scaleY;
    t.d = c * m_scaleY;
    // The anchor point lands on the position.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverse();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The order matters: the node's own matrix applies first, then each parent's up to the root.
    // The product is not cached, so the cost grows with the depth on each call.
    for (const Node* p = m_parent; p; p = p->m_parent) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The offset is in node space, so it is added before the conversion; the reverse method
    // subtracts it after its own.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // Only this node's content size counts; children that reach beyond it do not widen the
    // rectangle.
    return nodeToParentTransform().applyToRect(
        Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

// [SECTION] Stage

void Node::onEnter() {
    // Running first: children added by a child's onEnter then get their own onEnter at once.
    m_running = true;
    if (!m_children.empty()) {
        ChildSnapshot snapshot(m_children);
        for (size_t i = snapshot.begin(); i < snapshot.end(); ++i) {
            Node* child = snapshot.at(i);
            // An earlier sibling's onEnter may have removed this child and added it again, in
            // which case addChild has already entered it.
            if (child->m_parent == this && !child->m_running) child->onEnter();
        }
    }
    // A child's callback may have taken this node off stage again; resuming then would undo the
    // pause made by onExit.
    if (m_running) resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    if (m_children.empty()) return;
    ChildSnapshot snapshot(m_children);
    for (size_t i = snapshot.begin(); i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    if (m_children.empty()) return;
    ChildSnapshot snapshot(m_children);
    for (size_t i = snapshot.begin(); i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // The node stops running before its children are walked, so a child added by a callback during
    // the walk is not entered under a parent that is leaving.
    pauseSchedulerAndActions();
    m_running = false;
    if (m_children.empty()) return;
    ChildSnapshot snapshot(m_children);
    for (size_t i = snapshot.begin(); i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_parent == this && child->m_running && !child->m_exiting) {
            // Marks the child as detachChild does, so that removing itself inside onExit does not
            // exit it a second time.
            child->m_exiting = true;
            child->onExit();
            child->m_exiting = false;
        }
    }
}

void Node::cleanup() {
    // No check for running here: the subtree is cleaned off stage as well, which detachChild needs
    // because it calls this after onExit.
    stopAllActions();
    unscheduleAllSelectors();
    if (m_children.empty()) return;
    ChildSnapshot snapshot(m_children);
    for (size_t i = snapshot.begin(); i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_parent == this) child->cleanup();
    }
}

// [SECTION] Schedules

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // Scheduled off stage, the update starts paused, and onEnter resumes it. The other schedules
    // and runAction pass the same flag.
    if (Scheduler* scheduler = getScheduler())
        scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = getScheduler())
        scheduler->unscheduleUpdateForTarget(static_cast<Ref*>(this));
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (Scheduler* scheduler = getScheduler())
        scheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // The repeat count leaves out the first call, so 0 means a single call and 2 would mean three.
    schedule(selector, 0.f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() {
    if (Scheduler* scheduler = getScheduler())
        scheduler->unscheduleAllForTarget(static_cast<Ref*>(this));
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    Scheduler* scheduler = getScheduler();
    return scheduler && scheduler->isScheduled(selector, this);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    Scheduler* scheduler = getScheduler();
    if (!scheduler) return;
    // Tells the destructor to unschedule. It stays set even after the schedule is removed by key,
    // which costs at most one needless request.
    m_hasFunctionSchedules = true;
    scheduler->schedule(callback, static_cast<Ref*>(this), interval, repeat, delay, !m_running,
                        key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* scheduler = getScheduler()) scheduler->unschedule(key, static_cast<Ref*>(this));
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* scheduler = getScheduler();
    return scheduler && scheduler->isScheduled(key, static_cast<const Ref*>(this));
}

void Node::pauseSchedulerAndActions() {
    if (Scheduler* scheduler = getScheduler()) scheduler->pauseTarget(static_cast<Ref*>(this));
    if (ActionManager* actions = getActionManager()) actions->pauseTarget(this);
}

// onEnter calls this as well, so a pause made by hand does not last past the node's next entry.
void Node::resumeSchedulerAndActions() {
    if (Scheduler* scheduler = getScheduler()) scheduler->resumeTarget(static_cast<Ref*>(this));
    if (ActionManager* actions = getActionManager()) actions->resumeTarget(this);
}

// [SECTION] Actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: runAction with no action; ignored");
        return nullptr;
    }
    if (ActionManager* actions = getActionManager()) actions->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = getActionManager()) actions->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (ActionManager* actions = getActionManager()) actions->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* actions = getActionManager()) actions->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* actions = getActionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

unsigned int Node::numberOfRunningActions() const {
    ActionManager* actions = getActionManager();
    return actions ? actions->numberOfRunningActionsInTarget(this) : 0;
}

// [SECTION] Drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // A hidden node hides its whole subtree, since the walk stops before the children.
    if (!m_visible) return;
    const AffineTransform toWorld = nodeToParentTransform().concat(parentToWorld);
    // Must come before the snapshot, which copies the order as it stands.
    sortAllChildren();
    if (m_children.empty()) {
        if (renderer) draw(renderer, toWorld);
        return;
    }
    ChildSnapshot snapshot(m_children);
    // Both loops share the index: the first stops at the first child with z of 0 or more, and the
    // second goes on from there. Children of z -2, -1, 0, 3 give the order -2, -1, this node, 0,
    // 3.
    size_t i = snapshot.begin();
    for (; i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_zOrder >= 0) break;
        if (child->m_parent == this) child->visit(renderer, toWorld);
    }
    if (renderer) draw(renderer, toWorld);
    for (; i < snapshot.end(); ++i) {
        Node* child = snapshot.at(i);
        if (child->m_parent == this) child->visit(renderer, toWorld);
    }
}

// [SECTION] Description

std::string Node::getClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is freed with std::free after the
    // copy. On failure the mangled name serves instead, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Drop namespaces, but not the insides of template arguments.
    size_t cut = std::string::npos;
    int depth = 0;
    // Remembers the second colon of the last "::" outside angle brackets. For
    // "pollen::MenuItemSprite" that is index 7, so the name starts at 8; "a::Box<b::Item>" becomes
    // "Box<b::Item>".
    for (size_t k = 0; k < name.size(); ++k) {
        char ch = name[k];
        if (ch == '<') ++depth;
        if (ch == '>') --depth;
        if (depth == 0 && ch == ':' && k + 1 < name.size() && name[k + 1] == ':') cut = k + 1;
    }
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace pollen
