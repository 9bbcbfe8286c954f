#pragma once
/// The scene graph's element. A node owns (retains) its children; children are kept sorted by
/// z-order and, for equal z, by order of arrival. Removal during a walk of the children is
/// safe: the walk works on the order fixed when it started.

#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/Scheduler.h"
#include "core/Selectors.h"
#include "core/Types.h"

namespace pollen {

class Action;
class ActionManager;
class Renderer;
class Scheduler;

class Node : public Ref, public Updatable {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // --- Tree -----------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    /// First child with this tag (in drawing order), or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    /// Cleanup stops the child's actions and schedules; without it they go on when the child
    /// is added somewhere else.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    /// Changes the child's z; it becomes the last of its new z (a fresh order of arrival).
    virtual void reorderChild(Node* child, int zOrder);
    /// Children are kept sorted as they are added and reordered; this only restores the order
    /// after a subclass changed m_children itself (and called childrenWillChange).
    void sortAllChildren();

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int getZOrder() const { return m_zOrder; }
    /// Reorders in the parent when there is one.
    void setZOrder(int z);
    unsigned int getOrderOfArrival() const { return m_orderOfArrival; }
    Ref* getUserObject() const { return m_userObject; }
    /// Retained.
    void setUserObject(Ref* object);

    // --- Geometry -------------------------------------------------------------------------
    const Vec2& getPosition() const { return m_position; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setAnchorPoint(const Vec2& p);
    /// The anchor in points (anchor × content size).
    Vec2 getAnchorPointInPoints() const;
    /// Layers and scenes place their bottom-left corner at the position whatever the anchor.
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    void ignoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& s);
    float getScale() const;  ///< scale x (the two are equal unless set apart)
    virtual void setScale(float s);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    /// Degrees, clockwise.
    float getRotation() const { return m_rotation; }
    virtual void setRotation(float degrees);
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible) { m_visible = visible; }

    // --- Colour and opacity ---------------------------------------------------------------
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setOpacity(uint8_t opacity);
    /// Own opacity times the parent's displayed opacity (when the parent cascades).
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    const Color3B& getColor() const { return m_color; }
    virtual void setColor(const Color3B& color);
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    void setCascadeColorEnabled(bool enabled);
    /// Recomputes the displayed values from a parent's; called down the tree on changes.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Transforms -----------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Node space relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- Stage ----------------------------------------------------------------------------
    /// Called when the node (or an ancestor) joins the running scene; overrides call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    /// Stops actions and schedules of this node and its children.
    virtual void cleanup();

    // --- Schedules ------------------------------------------------------------------------
    // Schedules and actions are kept while the node is off stage but run only while it is
    // running (between onEnter and onExit); cleanup() ends them.
    /// `update(dt)` every frame; lower priorities run first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void update(float dt) override {}
    /// Every `interval` seconds (0: every frame), `repeat` more times after the first
    /// (REPEAT_FOREVER: without end), first after `delay`. Scheduling a selector that is
    /// already scheduled only changes its interval.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    bool isScheduled(SEL_SCHEDULE selector) const;
    /// The same for functions, found again by key; they end with the node.
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Pauses (resumes) this node's schedules and actions.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- Actions --------------------------------------------------------------------------
    /// Runs the action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;

    // --- Drawing --------------------------------------------------------------------------
    /// Sorts, then draws this node and its children in order: children with z < 0, the node
    /// itself, then the rest. A renderer of null walks without drawing (transforms only).
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    /// Draws this node alone; `toWorld` is this node's node-to-world transform.
    virtual void draw(Renderer* renderer, const AffineTransform& toWorld) {}

    // --- Description (node dumps and scripts) ---------------------------------------------
    /// The class name without namespace, from the dynamic type.
    virtual std::string getClassName() const;
    /// The sprite frame this node shows, or "" (sprites, menu items: their current image).
    virtual std::string getShownFrameName() const { return {}; }
    /// The text this node shows; false when it shows none.
    virtual bool getShownText(std::string& out) const { return false; }
    /// Menu items: whether enabled; others: true.
    virtual bool isShownEnabled() const { return true; }

protected:
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    void insertChild(Node* child, int z);
    void markTransformDirty() { m_transformDirty = true; }
    void childrenWillChange() { m_reorderDirty = true; }
    /// Takes the child out of this node (onExit, optional cleanup, release).
    void detachChild(Node* child, bool cleanup);
    bool isAncestorOf(const Node* node) const;

    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    int m_tag = INVALID_TAG;
    int m_zOrder = 0;
    unsigned int m_orderOfArrival = 0;
    bool m_reorderDirty = false;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;

    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    Color3B m_color;
    Color3B m_displayedColor;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;

    bool m_running = false;
    Ref* m_userObject = nullptr;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

private:
    bool m_hasFunctionSchedules = false;
    bool m_exiting = false;  ///< inside its onExit, called by the parent's walk or a removal
};

}  // namespace pollen
