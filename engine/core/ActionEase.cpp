/*
 * Wraps an interval action and passes it ease(t) in place of the plain progress t. The ease keeps
 * time itself through its interval base, with the duration taken from the inner action at init;
 * the inner one is started, updated and stopped from here but not stepped. Reversing an ease
 * reverses the inner action and wraps the result in the counterpart curve, In for Out and the
 * reverse, while the InOut curves serve as their own. m_inner is used unchecked, so init must have
 * succeeded.
 */
#include "core/ActionEase.h"

#include <cmath>

#include "core/Log.h"

namespace pollen {

namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr float BACK_OVERSHOOT = 1.70158f;

template <typename T>
T* reversedEase(const ActionInterval* inner) {
    // The reversed action comes autoreleased, so it is not released here; the new ease retains it.
    // Null is passed on when the inner action cannot be reversed.
    ActionInterval* reversed = inner->reverse();
    return reversed ? T::create(reversed) : nullptr;
}

template <typename T>
T* reversedRateEase(const ActionInterval* inner, float rate) {
    ActionInterval* reversed = inner->reverse();
    return reversed ? T::create(reversed, rate) : nullptr;
}

}  // namespace

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

bool ActionEase::init(ActionInterval* action) {
    if (!action) {
        log("Ease: no action to ease");
        return false;
    }
    action->retain();
    m_inner = action;
    // The duration is copied, so changing the inner action's duration later does not alter the
    // ease.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    m_inner->update(ease(t));
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    // Zero must be refused because EaseOut divides by the rate.
    if (!std::isfinite(rate) || rate <= 0.f) {
        log("Ease: rate %f is not usable; 1 is used", static_cast<double>(rate));
        rate = 1.f;
    }
    m_rate = rate;
    return ActionEase::init(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createWithInit<EaseIn>(action, rate);
}
float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}
ActionInterval* EaseIn::reverse() const {
    // EaseOut is the inverse function at the same rate: at rate 2, EaseIn turns 0.5 into 0.25 and
    // EaseOut turns 0.25 back into 0.5.
    return reversedRateEase<EaseOut>(m_inner, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createWithInit<EaseOut>(action, rate);
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / m_rate);
}
ActionInterval* EaseOut::reverse() const {
    return reversedRateEase<EaseIn>(m_inner, m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createWithInit<EaseInOut>(action, rate);
}
// Doubling t splits the curve into two halves that meet at 0.5. At rate 2, t = 0.25 gives 0.5 *
// 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.5 * 0.5^2 = 0.875; this symmetry is why the reverse uses
// the same curve.
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, m_rate);
    return 1.f - 0.5f * std::pow(2.f - t, m_rate);
}
ActionInterval* EaseInOut::reverse() const {
    return reversedRateEase<EaseInOut>(m_inner, m_rate);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createWithInit<EaseSineIn>(action);
}
// A quarter of a cosine wave, slow at first: t = 0.5 gives about 0.29.
float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * PI * 0.5f);
}
ActionInterval* EaseSineIn::reverse() const {
    return reversedEase<EaseSineOut>(m_inner);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createWithInit<EaseSineOut>(action);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * PI * 0.5f);
}
ActionInterval* EaseSineOut::reverse() const {
    return reversedEase<EaseSineIn>(m_inner);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return createWithInit<EaseSineInOut>(action);
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(PI * t) - 1.f);
}
ActionInterval* EaseSineInOut::reverse() const {
    return reversedEase<EaseSineInOut>(m_inner);
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createWithInit<EaseExponentialIn>(action);
}
float EaseExponentialIn::ease(float t) const {
    // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0.
    return t <= 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f));
}
ActionInterval* EaseExponentialIn::reverse() const {
    return reversedEase<EaseExponentialOut>(m_inner);
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createWithInit<EaseExponentialOut>(action);
}
float EaseExponentialOut::ease(float t) const {
    // The formula reaches only about 0.999 at t = 1; without the pin the inner action would stop
    // just short of its end.
    return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
}
ActionInterval* EaseExponentialOut::reverse() const {
    return reversedEase<EaseExponentialIn>(m_inner);
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createWithInit<EaseBackIn>(action);
}
float EaseBackIn::ease(float t) const {
    // The bracket is negative while t is below about 0.63, which makes the pull back: t = 0.5
    // gives about -0.088.
    return t * t * ((BACK_OVERSHOOT + 1.f) * t - BACK_OVERSHOOT);
}
ActionInterval* EaseBackIn::reverse() const {
    return reversedEase<EaseBackOut>(m_inner);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createWithInit<EaseBackOut>(action);
}
float EaseBackOut::ease(float t) const {
    // Shifts t to -1..0, so the cubic ends at 0 and the added 1 lands on the target; t = 0.5 gives
    // about 1.088.
    t -= 1.f;
    return t * t * ((BACK_OVERSHOOT + 1.f) * t + BACK_OVERSHOOT) + 1.f;
}
ActionInterval* EaseBackOut::reverse() const {
    return reversedEase<EaseBackIn>(m_inner);
}

}  // namespace pollen
