/*
 * Actions that do all their work in one update call, which the base class's step makes with
 * progress 1; the value of t is ignored. CallFunc and CallFuncN call out to a selector or a
 * function, and the others change the node in m_target. Those node actions do nothing while
 * m_target is null, that is, before a start or after a stop.
 */
#include "core/ActionInstant.h"

#include "core/Log.h"
#include "core/Node.h"

namespace pollen {

// RemoveSelf and Place keep this refusal; the other actions here override it.
ActionInstant* ActionInstant::reverse() const {
    log("Action: this action cannot be reversed");
    return nullptr;
}

// --- CallFunc ----------------------------------------------------------------------------

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    return createWithInit<CallFunc>(target, selector);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createWithInit<CallFunc>(std::move(function));
}

CallFunc::~CallFunc() {
    if (m_selectorTarget) m_selectorTarget->release();
}

bool CallFunc::init(Ref* target, SEL_CallFunc selector) {
    // Both are required, so update needs to test only the target before calling the selector.
    if (!target || !selector) {
        log("CallFunc: needs a target and a selector");
        return false;
    }
    // Keeps the target alive until the destructor releases it, however late the call comes.
    target->retain();
    m_selectorTarget = target;
    m_selector = selector;
    return true;
}

bool CallFunc::init(std::function<void()> function) {
    // Calling an empty std::function throws, so it is refused here, before it can be run.
    if (!function) {
        log("CallFunc: needs a function");
        return false;
    }
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float t) {
    // Each init fills only one of the two forms; if both were set, the selector would win.
    if (m_selectorTarget) {
        (m_selectorTarget->*m_selector)();
    } else if (m_function) {
        m_function();
    }
}

// A call has no opposite, so the reverse makes the same call again. The new action retains the
// target itself or holds its own copy of the function, so it does not depend on this one.
CallFunc* CallFunc::reverse() const {
    return m_selectorTarget ? CallFunc::create(m_selectorTarget, m_selector)
                            : CallFunc::create(m_function);
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return createWithInit<CallFuncN>(target, selector);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createWithInit<CallFuncN>(std::move(function));
}

CallFuncN::~CallFuncN() {
    if (m_selectorTarget) m_selectorTarget->release();
}

bool CallFuncN::init(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) {
        log("CallFuncN: needs a target and a selector");
        return false;
    }
    target->retain();
    m_selectorTarget = target;
    m_selector = selector;
    return true;
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    if (!function) {
        log("CallFuncN: needs a function");
        return false;
    }
    m_function = std::move(function);
    return true;
}

// m_target is passed on unchecked: a callback run before a start or after a stop receives null.
void CallFuncN::update(float t) {
    if (m_selectorTarget) {
        (m_selectorTarget->*m_selector)(m_target);
    } else if (m_function) {
        m_function(m_target);
    }
}

CallFuncN* CallFuncN::reverse() const {
    return m_selectorTarget ? CallFuncN::create(m_selectorTarget, m_selector)
                            : CallFuncN::create(m_function);
}

// --- Visibility, removal, placing --------------------------------------------------------

Show* Show::create() {
    return createWithInit<Show>();
}

void Show::update(float t) {
    if (m_target) m_target->setVisible(true);
}

// The reverse is a plain Hide, not a return to the earlier state: a node that was already visible
// before Show ends up hidden.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createWithInit<Hide>();
}

void Hide::update(float t) {
    if (m_target) m_target->setVisible(false);
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createWithInit<ToggleVisibility>();
}

void ToggleVisibility::update(float t) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createWithInit<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float t) {
    // Kept as the last statement: removal can drop the parent's reference to the node, and cleanup
    // may end its actions, so code added after it should not rely on m_target.
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

Place* Place::create(const Vec2& position) {
    return createWithInit<Place>(position);
}

bool Place::init(const Vec2& position) {
    m_position = position;
    return true;
}

// Sets an absolute position and does not save the old one, so there is nothing to reverse to.
void Place::update(float t) {
    if (m_target) m_target->setPosition(m_position);
}

}  // namespace pollen
