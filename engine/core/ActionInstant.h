#pragma once
/// Actions that happen at once: callbacks, showing and hiding, removal, placing. In a
/// sequence each one runs exactly once, when the sequence reaches it.

#include <functional>

#include "core/ActionInterval.h"
#include "core/Selectors.h"
#include "core/Types.h"

namespace pollen {

class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override { update(1.f); }
    bool isDone() const override { return true; }
    ActionInstant* reverse() const override;
};

/// Calls a member function of a target (retained until the action goes) or a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    bool init(Ref* target, SEL_CallFunc selector);
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* reverse() const override;

private:
    Ref* m_selectorTarget = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_function;
};

/// The same, passing the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    ~CallFuncN() override;
    bool init(Ref* target, SEL_CallFuncN selector);
    bool init(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* reverse() const override;

private:
    Ref* m_selectorTarget = nullptr;
    SEL_CallFuncN m_selector = nullptr;
    std::function<void(Node*)> m_function;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* reverse() const override { return create(); }
};

/// Removes the node from its parent, by default with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;

private:
    bool m_cleanup = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

private:
    Vec2 m_position;
};

}  // namespace pollen
