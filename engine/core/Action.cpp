/*
 * Holds the base behaviour of actions and Speed, which wraps another action and scales the time it
 * is stepped with. Starting records the node and stopping clears it; a class without its own
 * reverse logs and returns null, so callers must check. Speed passes each call on to m_inner
 * unchecked, so init must have succeeded first.
 */
#include "core/Action.h"

#include <cmath>

#include "core/Log.h"
#include "core/Node.h"

namespace pollen {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

Action* Action::reverse() const {
    log("Action: this action cannot be reversed");
    return nullptr;
}

void FiniteTimeAction::setDuration(float seconds) {
    // The isfinite test catches NaN, which the comparison alone would let through.
    if (!std::isfinite(seconds) || seconds < 0.f) {
        log("Action: duration %f is not usable; 0 is used", static_cast<double>(seconds));
        seconds = 0.f;
    }
    m_duration = seconds;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("Action: this action cannot be reversed");
    return nullptr;
}

// --- Speed -------------------------------------------------------------------------------

Speed* Speed::create(Action* action, float speed) {
    return createWithInit<Speed>(action, speed);
}

Speed::~Speed() {
    if (m_inner) m_inner->release();
}

bool Speed::init(Action* action, float speed) {
    if (!action) {
        log("Speed: no action to run");
        return false;
    }
    // Released in the destructor, which checks for null because a failed init leaves m_inner
    // unset.
    action->retain();
    m_inner = action;
    setSpeed(speed);
    return true;
}

void Speed::setSpeed(float speed) {
    // Tested before the sign, so negative infinity becomes 1, not 0.
    if (!std::isfinite(speed)) {
        log("Speed: rate %f is not a number; 1 is used", static_cast<double>(speed));
        speed = 1.f;
    } else if (speed < 0.f) {
        log("Speed: negative rate %f; 0 is used", static_cast<double>(speed));
        speed = 0.f;
    }
    m_speed = speed;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // At rate 2 a frame of 0.016 s advances the inner action by 0.032 s; at rate 0 it gets no
    // time.
    m_inner->step(dt * m_speed);
}

bool Speed::isDone() const {
    return m_inner->isDone();
}

Speed* Speed::reverse() const {
    // Null when the inner action has no reverse; otherwise the copy takes the rate in force now.
    Action* inner = m_inner->reverse();
    return inner ? Speed::create(inner, m_speed) : nullptr;
}

}  // namespace pollen
