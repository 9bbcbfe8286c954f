/*
 * Time-based actions turn each frame's dt into a progress value from 0 to 1 and write the matching
 * position, scale, rotation or opacity to a node. ActionInterval::step adds up the time and calls
 * the virtual update(t); startWithTarget must come before it, because that is where the subclasses
 * read the node's starting values. Sequence, Spawn and Repeat are intervals themselves: they
 * convert their own t into progress for their children and start and stop these as it passes.
 * RepeatForever has no duration, so it drives its inner action through step instead. Composites
 * hold one reference per child from init until their destructor.
 */
#include "core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Node.h"

namespace pollen {

namespace {

// Bounds the work of one frame when the inner action is very short compared with dt.
// Repeat::update skips ahead so that about this many rounds are left to run, while
// RepeatForever::step drops the time it has not caught up with.
constexpr unsigned int MAX_ROUNDS_PER_UPDATE = 1000;

// Keeps the order of the remaining actions. Nothing is retained here; the calling init does that.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions,
                                            const char* who) {
    std::vector<FiniteTimeAction*> kept;
    kept.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action) {
            kept.push_back(action);
        } else {
            log("%s: a null action was left out", who);
        }
    }
    return kept;
}

/// Reverses each action; false when one of them cannot be reversed.
bool reverseAll(const std::vector<FiniteTimeAction*>& actions,
                std::vector<FiniteTimeAction*>& out) {
    out.clear();
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* reversed = action->reverse();
        // On failure `out` holds only the actions reversed so far, so callers must give up rather
        // than build from it.
        if (!reversed) return false;
        out.push_back(reversed);
    }
    return true;
}

}  // namespace

// --- ActionInterval ----------------------------------------------------------------------

bool ActionInterval::initWithDuration(float seconds) {
    // A duration of 0 or less is accepted: step then goes straight to t = 1 and the action is done
    // after its first step.
    setDuration(seconds);
    m_elapsed = 0.f;
    m_firstTick = true;
    return true;
}

// Rewinds the clock so that the same object can run again, which Repeat and RepeatForever depend
// on for every new round.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.f;
    m_firstTick = true;
}

// With a duration of 1 s and steps of 0.4 s, update receives 0, 0.4, 0.8 and then 1. The first dt
// is ignored, whatever its size.
void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.f;
    } else {
        m_elapsed += dt;
    }
    // Only t is clamped. m_elapsed keeps its overshoot (1.2 for a 1 s action), and RepeatForever
    // carries that 0.2 into the next round. The duration test also avoids a division by zero.
    float t = m_duration > 0.f ? std::clamp(m_elapsed / m_duration, 0.f, 1.f) : 1.f;
    // Keeps isDone() true for an action without duration even if a negative dt was added.
    if (m_duration <= 0.f) m_elapsed = std::max(m_elapsed, 0.f);
    update(t);
}

// The default for actions without a reverse of their own, such as ScaleTo, RotateTo and FadeTo.
// Composites check for the null and return null themselves.
ActionInterval* ActionInterval::reverse() const {
    log("Action: this action cannot be reversed");
    return nullptr;
}

// --- Movement ----------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createWithInit<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

// The start is read here and not in init, so an action inside a Sequence begins where the previous
// one left the node.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// Computes the position from the start instead of adding to the current one, so rounding does not
// build up over the frames. It also means that of two moves running on one node, the one updated
// last decides the position. From (10, 0) with a delta of (100, 0), t = 0.25 gives (35, 0).
void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(m_duration, m_delta * -1.f);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWithInit<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    m_end = position;
    // The delta is unknown until the node's position is, so zero stands in until startWithTarget.
    return MoveBy::init(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    // The base call must come first, since it sets the m_start that the subtraction uses.
    MoveBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

// Overridden so that MoveBy::reverse is not inherited: m_delta here depends on where the last run
// started.
MoveBy* MoveTo::reverse() const {
    log("MoveTo: cannot be reversed (use MoveBy)");
    return nullptr;
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createWithInit<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    if (jumps < 0) {
        log("JumpBy: %d jumps; 0 is used", jumps);
        // With 0 jumps the hop term in update is always 0, which leaves a plain straight move.
        jumps = 0;
    }
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    // The fractional part is the progress within the current hop. At t = 1 the product is a whole
    // number, so hop is 0 and the node lands exactly on start + delta.
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.f);
    // 4 * hop * (1 - hop) is a parabola that is 0 at both ends and 1 in the middle. With 2 jumps,
    // t = 0.25 gives hop = 0.5: the full height plus a quarter of m_delta.y.
    float y = m_height * 4.f * hop * (1.f - hop) + m_delta.y * t;
    m_target->setPosition(m_start + Vec2(m_delta.x * t, y));
}

// Only the travel is negated; the height keeps its sign, so the hops still go the same way.
JumpBy* JumpBy::reverse() const {
    return JumpBy::create(m_duration, m_delta * -1.f, m_height, m_jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createWithInit<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    m_end = position;
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // As in MoveTo, the delta can only be worked out once the base call has read m_start.
    m_delta = m_end - m_start;
}

JumpBy* JumpTo::reverse() const {
    log("JumpTo: cannot be reversed (use JumpBy)");
    return nullptr;
}

// --- Scale, rotation, opacity ------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createWithInit<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return createWithInit<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    m_byX = scaleX;
    m_byY = scaleY;
    return initWithDuration(duration);
}

// Turns the factors into end values and leaves the interpolation to ScaleTo::update. The factors
// apply to the scale found at each start, so they compound when repeated: a factor of 2 run three
// times takes a scale of 1 to 8.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse uses 1 / factor, which does not exist for 0. Factors of 2 and 4 become 0.5 and
    // 0.25.
    if (m_byX == 0.f || m_byY == 0.f) {
        log("ScaleBy: a factor of 0 cannot be reversed");
        return nullptr;
    }
    return ScaleBy::create(m_duration, 1.f / m_byX, 1.f / m_byY);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createWithInit<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    m_end = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns, so a node at 730 degrees starts this rotation from 10.
    m_start = std::fmod(target->getRotation(), 360.f);
    m_diff = std::fmod(m_end, 360.f) - m_start;
    // Swaps a turn of more than half a circle for one the other way. From 350 to 10 the difference
    // is -340, which becomes +20, so the node ends at 370 rather than at 10.
    if (m_diff > 180.f) m_diff -= 360.f;
    if (m_diff < -180.f) m_diff += 360.f;
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createWithInit<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    m_delta = degrees;
    return initWithDuration(duration);
}

// Unlike RotateTo, nothing is folded to 360 here: a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(m_duration, -m_delta);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWithInit<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    float value = static_cast<float>(m_from) + (static_cast<float>(m_to) - m_from) * t;
    // The cast cuts off the fraction, so halfway from 0 to 255 gives 127. The clamp keeps the
    // value within the range of uint8_t before the cast.
    m_target->setOpacity(static_cast<uint8_t>(std::clamp(value, 0.f, 255.f)));
}

FadeIn* FadeIn::create(float duration) {
    return createWithInit<FadeIn>(duration);
}

// The reverse ends at opacity 0, not at the opacity this fade happened to start from.
ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createWithInit<FadeOut>(duration);
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

DelayTime* DelayTime::create(float duration) {
    return createWithInit<DelayTime>(duration);
}

// A wait is its own reverse. Returning a new one lets a Sequence with pauses be reversed.
DelayTime* DelayTime::reverse() const {
    return DelayTime::create(m_duration);
}

// --- Sequence ----------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Sequence>(actions);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : m_actions) action->release();
}

// An action listed twice is retained twice and released twice, and runs twice, because update
// stops it before it is started again. An empty list gives a duration of 0.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions = withoutNulls(actions, "Sequence");
    for (FiniteTimeAction* action : m_actions) action->retain();
    // refreshDuration writes m_starts by index, so it needs its full size first.
    m_starts.resize(m_actions.size());
    refreshDuration();
    return true;
}

// Durations of 1, 0.5 and 2 give starts of 0, 1 and 1.5 and a total of 3.5. The call to
// initWithDuration also resets the elapsed time, but m_current stays as it is until the next
// startWithTarget.
void Sequence::refreshDuration() {
    float total = 0.f;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_starts[i] = total;
        total += m_actions[i]->getDuration();
    }
    initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Earlier actions were stopped by update when they finished and later ones have not started,
    // so the current one is the only one to stop.
    if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->stop();
    ActionInterval::stop();
}

// One call may pass several actions. With starts of 0, 1 and 1.5 and now = 1.75, the first two
// each get update(1) and stop, and the third, 2 s long, is started and gets 0.125. Actions shorter
// than a frame therefore still run in full and in order.
void Sequence::update(float t) {
    Node* target = m_target;
    if (!target) return;
    const float now = t * m_duration;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current];
        if (!m_currentStarted) {
            // Started only when its turn comes, so that it reads the node as the earlier actions
            // left it.
            action->startWithTarget(target);
            m_currentStarted = true;
        }
        const float start = m_starts[m_current];
        const float length = action->getDuration();
        // t >= 1 finishes everything left even if rounding puts `now` just short of the last end.
        // Actions without duration are caught here too, before the division below.
        if (length <= 0.f || t >= 1.f || now >= start + length) {
            action->update(1.f);
            action->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        action->update((now - start) / length);
        break;
    }
}

// Both the actions and their order are reversed: A, B becomes reversed B, reversed A. One action
// that cannot be reversed makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    if (!reverseAll(m_actions, reversed)) return nullptr;
    std::reverse(reversed.begin(), reversed.end());
    return createWithVector(reversed);
}

// --- Spawn -------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Spawn>(actions);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : m_actions) action->release();
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions = withoutNulls(actions, "Spawn");
    float longest = 0.f;
    for (FiniteTimeAction* action : m_actions) {
        action->retain();
        longest = std::max(longest, action->getDuration());
    }
    // Parallel to m_actions; a true entry means that action has had its update(1) and its stop.
    m_finished.assign(m_actions.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_finished[i] = false;
        m_actions[i]->startWithTarget(target);
    }
}

// Actions that ended early were already stopped in update and must not be stopped twice.
void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    ActionInterval::stop();
}

// Each action gets progress by its own length. With lengths of 1 and 4 s, t = 0.5 means now = 2:
// the first is finished for good and the second gets 0.5.
void Spawn::update(float t) {
    if (!m_target) return;
    const float now = t * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* action = m_actions[i];
        const float length = action->getDuration();
        if (length <= 0.f || t >= 1.f || now >= length) {
            action->update(1.f);
            action->stop();
            m_finished[i] = true;
        } else {
            action->update(now / length);
        }
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    if (!reverseAll(m_actions, reversed)) return nullptr;
    return createWithVector(reversed);
}

// --- Repeat ------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createWithInit<Repeat>(action, times);
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

// On failure m_inner stays null, which is why the destructor tests it. With 0 times the duration
// is 0 and the inner action is never started.
bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat: no action to repeat");
        return false;
    }
    action->retain();
    m_inner = action;
    m_times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // While m_completed is below m_times the inner action is started; after the last round it is
    // already stopped.
    if (m_completed < m_times) m_inner->stop();
    ActionInterval::stop();
}

// With 4 times and t = 0.6, progress is 2.4 rounds. If one round was complete, the second is
// finished, the third is started and gets about 0.4. An inner action without duration runs its
// rounds in a single call.
void Repeat::update(float t) {
    Node* target = m_target;
    if (!target || m_completed >= m_times) return;
    // Progress in rounds of the inner action.
    const float rounds = (t >= 1.f || m_inner->getDuration() <= 0.f)
                             ? static_cast<float>(m_times)
                             : t * static_cast<float>(m_times);
    // A frame that covers a great many rounds skips the callbacks of all but the last ones.
    const float lastRounds = static_cast<float>(MAX_ROUNDS_PER_UPDATE);
    if (rounds - static_cast<float>(m_completed) > lastRounds) {
        // With 5000 times, t = 1 and nothing completed, this gives 4000, so the loop below runs
        // the last 1000 rounds.
        unsigned int skipTo = static_cast<unsigned int>(rounds - lastRounds);
        if (skipTo > m_completed && skipTo < m_times) {
            m_inner->stop();
            m_completed = skipTo;
            m_inner->startWithTarget(target);
        }
    }
    while (m_completed < m_times && rounds >= static_cast<float>(m_completed + 1)) {
        m_inner->update(1.f);
        m_inner->stop();
        ++m_completed;
        // Starting anew lets the inner action read the node again, so a repeated MoveBy goes on
        // from where the last round ended. After the last round it stays stopped.
        if (m_completed < m_times) m_inner->startWithTarget(target);
    }
    if (m_completed < m_times) m_inner->update(rounds - static_cast<float>(m_completed));
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = m_inner->reverse();
    return inner ? Repeat::create(inner, m_times) : nullptr;
}

// --- RepeatForever -----------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createWithInit<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

// Takes an ActionInterval because step needs its elapsed time and its own clock, which
// FiniteTimeAction alone is not used for here.
bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    action->retain();
    m_inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

// For a 1 s action at 0.9 s, a dt of 0.3 ends the round with 0.2 left over; the action is
// restarted and then stepped by 0.2.
void RepeatForever::step(float dt) {
    Node* target = m_target;
    if (!target) return;
    m_inner->step(dt);
    // A long frame may finish several rounds; each round starts where the last one ended.
    for (unsigned int rounds = 0; m_inner->isDone(); ++rounds) {
        // Must be read before startWithTarget, which sets the elapsed time back to 0.
        const float left = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        // An action without duration is done again as soon as it starts, so the loop would never
        // end by itself.
        if (m_inner->getDuration() <= 0.f) break;  // one round per frame
        // Uses up the first tick, which ignores its dt; otherwise the time left over would be lost
        // in the step below.
        m_inner->step(0.f);
        if (left <= 0.f) break;
        if (rounds >= MAX_ROUNDS_PER_UPDATE) {
            log("RepeatForever: %.1f s behind; the rest of this frame is skipped",
                static_cast<double>(left));
            break;
        }
        m_inner->step(left);
    }
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    return inner ? RepeatForever::create(inner) : nullptr;
}

}  // namespace pollen
