#pragma once
/// Actions change a node over time; the action manager steps them once per frame and holds
/// a reference to each running action and its node. Composite actions own their inner ones.

#include "core/Ref.h"

namespace pollen {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override;

    /// Called by the action manager when the action starts on a node.
    virtual void startWithTarget(Node* target);
    /// Called when the action ends; the node is no longer touched afterwards.
    virtual void stop();
    virtual bool isDone() const { return true; }
    /// One frame of `dt` seconds.
    virtual void step(float dt) {}
    /// Applies progress `t`, 0 at the start and 1 at the end (eases may go a little beyond).
    virtual void update(float t) {}
    /// The action run backwards, new and autoreleased; null (and a log line) when there is none.
    virtual Action* reverse() const;

    Node* getTarget() const { return m_target; }
    /// The node the action was started on; stays set after stop().
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

/// An action with a known duration in seconds (instant ones have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float seconds);
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0.f;
};

/// Runs another action faster or slower; the rate may change while it runs.
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    Speed() = default;
    ~Speed() override;
    bool init(Action* action, float speed);

    float getSpeed() const { return m_speed; }
    /// Non-finite or negative rates are refused (logged) and 0 or 1 used instead.
    void setSpeed(float speed);
    Action* getInnerAction() const { return m_inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* reverse() const override;

private:
    Action* m_inner = nullptr;
    float m_speed = 1.f;
};

}  // namespace pollen
