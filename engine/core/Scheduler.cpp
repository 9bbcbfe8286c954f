/*
 * Runs per-frame callbacks and timers, and keeps its tables steady while they run. update walks
 * the sorted update entries, then the timer targets, and ends in compact. While m_updating is set,
 * removal only marks entries and new update callbacks wait in m_pendingUpdates, so a callback may
 * change the schedule without destroying what the loops are standing on; compact then applies the
 * changes together. Outside a frame the same calls act at once. Objects are released after their
 * entries have left the tables, because a release can run a destructor that calls back into the
 * scheduler.
 */
#include "core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace pollen {

namespace {

// Upper bound on catch-up calls for one timer in one frame. A 0.01 s timer after a 30 s frame is
// owed about 3000 calls; it gets 1000 and the remainder is dropped.
constexpr unsigned int MAX_CALLS_PER_FRAME = 1000;

float sanitizeSeconds(float value, const char* what) {
    if (!std::isfinite(value) || value < 0.f) {
        log("Scheduler: %s %f is not a usable time; 0 is used", what, static_cast<double>(value));
        return 0.f;
    }
    return value;
}

}  // namespace

Scheduler::Scheduler() {
    m_updates.reserve(16);
    m_pendingUpdates.reserve(16);
    m_toRelease.reserve(16);
}

Scheduler::~Scheduler() {
    // Take everything out first: a target released here may unschedule itself from its
    // destructor, and must find nothing left to change.
    std::vector<Ref*> refs;
    // Each reference collected here stands for one retain, so a target with both an update
    // callback and selector timers is listed, and released, twice.
    for (auto& entry : m_updates)
        if (!entry.removed) refs.push_back(entry.ref);
    for (auto& entry : m_pendingUpdates) refs.push_back(entry.ref);
    for (auto& pair : m_timerTargets)
        if (pair.second->ref) refs.push_back(pair.second->ref);
    for (Ref* ref : m_toRelease) refs.push_back(ref);
    m_updates.clear();
    m_pendingUpdates.clear();
    m_timerOrder.clear();
    // The map is moved out before its timers are destroyed, so captures that unschedule as they
    // die look into an empty m_timerTargets.
    auto timerTargets = std::move(m_timerTargets);
    m_timerTargets.clear();
    m_toRelease.clear();
    timerTargets.clear();
    for (Ref* ref : refs) ref->release();
}

// --- Frame -------------------------------------------------------------------------------

void Scheduler::update(float dt) {
    if (m_updating) {
        log("Scheduler: update called from inside a frame; ignored");
        return;
    }
    dt = sanitizeSeconds(dt, "frame time") * m_timeScale;
    // The time scale can still spoil a valid frame time, for instance by being negative. The frame
    // then runs with 0 instead of being skipped, so update callbacks and frame timers are still
    // called.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    m_updating = true;

    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& entry = m_updates[i];
        // Entries inserted during the frame wait in m_pendingUpdates, so `entry` stays put.
        if (!entry.removed && !entry.paused) entry.object->update(dt);
    }

    // Targets first scheduled during this frame are appended behind targetCount and so not
    // visited. The inner loop does read its size again, and skips new timers by their fresh flag.
    const size_t targetCount = m_timerOrder.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TimerTarget* entry = m_timerOrder[i];
        if (entry->removed || entry->paused) continue;
        for (size_t j = 0; j < entry->timers.size(); ++j) {
            Timer* timer = entry->timers[j].get();
            if (timer->removed || timer->fresh) continue;
            tickTimer(entry, timer, dt);
            if (entry->paused || entry->removed) break;
        }
    }

    m_updating = false;
    compact();
}

// Advances one timer and makes the calls now due. A timer ends once timesExecuted exceeds repeat,
// so repeat 0 means one call and repeat 2 means three. The removed flag is read after each call
// because the callback may have unscheduled its own timer; the memory stays valid, as removal
// inside a frame only marks.
void Scheduler::tickTimer(TimerTarget* entry, Timer* timer, float dt) {
    const bool forever = timer->repeat == REPEAT_FOREVER;
    timer->elapsed += dt;
    if (timer->useDelay) {
        if (timer->elapsed < timer->delay) return;
        // Time beyond the delay is kept and counts towards the next interval. With delay 0.5,
        // interval 0.2 and 0.75 s elapsed, the first call gets 0.5 and the loop below makes a
        // second with 0.2, leaving about 0.05.
        timer->elapsed -= timer->delay;
        timer->useDelay = false;
        ++timer->timesExecuted;
        fire(entry, timer, timer->delay);
        if (timer->removed) return;
        if (!forever && timer->timesExecuted > timer->repeat) {
            removeTimer(entry, timer);
            return;
        }
        if (timer->interval <= 0.f) return;  // one call per frame at most for frame timers
    }
    if (timer->interval <= 0.f) {
        // Frame timers fire once a frame, whatever the frame's length (zero included).
        float step = timer->elapsed;
        timer->elapsed = 0.f;
        ++timer->timesExecuted;
        fire(entry, timer, step);
        if (timer->removed) return;
        if (!forever && timer->timesExecuted > timer->repeat) removeTimer(entry, timer);
        return;
    }
    // An interval longer than a frame fires once per interval that passed. A frame far longer
    // than the interval (a device that slept) is cut short rather than stall the frame.
    float interval = timer->interval;
    unsigned int calls = 0;
    while (timer->elapsed >= interval) {
        // The second test catches an interval so small beside elapsed that float subtraction
        // changes nothing; without it the loop would use up its calls making no progress.
        if (++calls > MAX_CALLS_PER_FRAME || timer->elapsed - interval == timer->elapsed) {
            log("Scheduler: %.1f s behind on a %.3f s timer; the rest of this frame is skipped",
                static_cast<double>(timer->elapsed), static_cast<double>(interval));
            timer->elapsed = 0.f;
            return;
        }
        // The callback gets the nominal interval, not the frame time: 0.25 s on a 0.1 s timer
        // makes two calls of 0.1 and carries about 0.05 over to the next frame.
        timer->elapsed -= interval;
        ++timer->timesExecuted;
        fire(entry, timer, interval);
        if (timer->removed || entry->removed || entry->paused) return;
        if (!forever && timer->timesExecuted > timer->repeat) {
            removeTimer(entry, timer);
            return;
        }
        if (timer->elapsed <= 0.f) return;
    }
}

// A selector call needs entry->ref, which scheduleSelector sets before it adds such a timer. A
// function that unschedules itself is not destroyed while it runs, since removeTimer only marks it
// during a frame.
void Scheduler::fire(TimerTarget* entry, Timer* timer, float dt) {
    if (timer->selector) {
        (entry->ref->*timer->selector)(dt);
    } else if (timer->callback) {
        timer->callback(dt);
    }
}

void Scheduler::compact() {
    while (m_needsCompact) {
        m_needsCompact = false;
        // Dropped functions die only after the tables are consistent again, and anything
        // their captures unschedule meanwhile is only marked (and handled by the next round).
        m_updating = true;

        for (const UpdateEntry& entry : m_updates)
            if (entry.removed) m_toRelease.push_back(entry.ref);
        m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                       [](const UpdateEntry& e) { return e.removed; }),
                        m_updates.end());
        // Entries unscheduled in the same frame they were scheduled do not reach m_updates, but
        // they were retained and so still owe a release.
        for (const UpdateEntry& entry : m_pendingUpdates) {
            if (entry.removed) {
                m_toRelease.push_back(entry.ref);
            } else {
                insertUpdate(entry);
            }
        }
        m_pendingUpdates.clear();

        // Filters in place: survivors slide down to index out, so the scheduling order is kept.
        // With three targets of which the second is empty, the third moves to index 1 and the list
        // shrinks to 2.
        size_t out = 0;
        for (size_t i = 0; i < m_timerOrder.size(); ++i) {
            TimerTarget* entry = m_timerOrder[i];
            auto& timers = entry->timers;
            for (auto& timer : timers) {
                // Moving a timer out leaves a null pointer in its slot, which the erase below
                // sweeps away; the timer itself lives on in m_deadTimers until the tables are in
                // order.
                if (timer->removed) m_deadTimers.push_back(std::move(timer));
            }
            timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
            // Only here does a new timer become eligible to run, which is why addTimer asks for
            // compaction when it sets the flag.
            for (auto& timer : timers) timer->fresh = false;
            if (entry->removed || timers.empty()) {
                if (entry->ref) m_toRelease.push_back(entry->ref);
                auto it = m_timerTargets.find(entry->key);
                m_deadTargets.push_back(std::move(it->second));
                m_timerTargets.erase(it);
            } else {
                m_timerOrder[out++] = entry;
            }
        }
        m_timerOrder.resize(out);

        m_updating = false;
        for (size_t i = 0; i < m_deadTimers.size(); ++i) m_deadTimers[i].reset();
        m_deadTimers.clear();
        for (size_t i = 0; i < m_deadTargets.size(); ++i) m_deadTargets[i].reset();
        m_deadTargets.clear();
        releaseDeferred();
    }
}

void Scheduler::releaseDeferred() {
    // Releasing may run destructors that unschedule again; work on a stable copy of the list.
    for (size_t i = 0; i < m_toRelease.size(); ++i) {
        Ref* ref = m_toRelease[i];
        m_toRelease[i] = nullptr;
        if (ref) ref->release();
    }
    m_toRelease.clear();
}

// --- Timers ------------------------------------------------------------------------------

Scheduler::TimerTarget* Scheduler::findTimerTarget(const void* key) const {
    auto it = m_timerTargets.find(key);
    return it == m_timerTargets.end() ? nullptr : it->second.get();
}

// Returns the target's entry, making one if needed. The paused argument counts only for a new or
// revived entry; a live one keeps its state, so adding a timer to a paused target does not wake
// it.
Scheduler::TimerTarget* Scheduler::obtainTimerTarget(const void* key, bool paused) {
    if (TimerTarget* entry = findTimerTarget(key)) {
        if (entry->removed) {
            // Unscheduled earlier in this frame and scheduled again: it comes back as new.
            entry->removed = false;
            entry->paused = paused;
        }
        return entry;
    }
    auto owned = std::make_unique<TimerTarget>();
    TimerTarget* entry = owned.get();
    entry->key = key;
    entry->paused = paused;
    m_timerTargets.emplace(key, std::move(owned));
    m_timerOrder.push_back(entry);
    return entry;
}

Scheduler::Timer* Scheduler::findSelector(TimerTarget* entry, SEL_SCHEDULE selector) const {
    if (!entry || entry->removed) return nullptr;
    for (auto& timer : entry->timers)
        if (!timer->removed && timer->selector == selector) return timer.get();
    return nullptr;
}

Scheduler::Timer* Scheduler::findKey(TimerTarget* entry, const std::string& key) const {
    if (!entry || entry->removed) return nullptr;
    for (auto& timer : entry->timers)
        if (!timer->removed && !timer->selector && timer->key == key) return timer.get();
    return nullptr;
}

// The caller fills in the selector, or the callback and key, through the returned pointer. It
// points at the heap object, so it stays valid when the vector grows.
Scheduler::Timer* Scheduler::addTimer(TimerTarget* entry, float interval, unsigned int repeat,
                                      float delay) {
    auto timer = std::make_unique<Timer>();
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0.f;
    if (m_updating) {
        timer->fresh = true;
        m_needsCompact = true;
    }
    entry->timers.push_back(std::move(timer));
    return entry->timers.back().get();
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval,
                                 unsigned int repeat, float delay, bool paused) {
    if (!selector || !target) {
        log("Scheduler: scheduleSelector needs a selector and a target; nothing scheduled");
        return;
    }
    interval = sanitizeSeconds(interval, "interval");
    delay = sanitizeSeconds(delay, "delay");
    TimerTarget* entry = obtainTimerTarget(target, paused);
    // One reference is held per target, however many selectors it has. A revived entry still has
    // its ref and is not retained again; an entry made earlier by schedule has none and gains it
    // now.
    if (!entry->ref) {
        entry->ref = target;
        target->retain();
    }
    if (Timer* existing = findSelector(entry, selector)) {
        existing->interval = interval;
        return;
    }
    addTimer(entry, interval, repeat, delay)->selector = selector;
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    TimerTarget* entry = findTimerTarget(target);
    if (Timer* timer = findSelector(entry, selector)) removeTimer(entry, timer);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return findSelector(findTimerTarget(target), selector) != nullptr;
}

void Scheduler::schedule(const SchedulerFunc& callback, const void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    if (!callback || !target) {
        log("Scheduler: schedule needs a callback and a target (key \"%s\"); nothing scheduled",
            key.c_str());
        return;
    }
    interval = sanitizeSeconds(interval, "interval");
    delay = sanitizeSeconds(delay, "delay");
    TimerTarget* entry = obtainTimerTarget(target, paused);
    if (Timer* existing = findKey(entry, key)) {
        existing->interval = interval;
        return;
    }
    Timer* timer = addTimer(entry, interval, repeat, delay);
    timer->callback = callback;
    timer->key = key;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    TimerTarget* entry = findTimerTarget(target);
    if (Timer* timer = findKey(entry, key)) removeTimer(entry, timer);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findKey(findTimerTarget(target), key) != nullptr;
}

void Scheduler::removeTimer(TimerTarget* entry, Timer* timer) {
    if (m_updating) {
        // The frame may be inside this timer's call; it goes at the end of the frame.
        timer->removed = true;
        bool anyLeft = false;
        for (auto& t : entry->timers) anyLeft = anyLeft || !t->removed;
        if (!anyLeft) entry->removed = true;
        m_needsCompact = true;
        return;
    }
    auto& timers = entry->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [timer](const std::unique_ptr<Timer>& t) { return t.get() == timer; });
    if (it == timers.end()) return;
    // Destroyed last: a function's captures may unschedule more as they go.
    std::unique_ptr<Timer> dying = std::move(*it);
    timers.erase(it);
    if (timers.empty()) removeTimerTarget(entry);
}

// Outside a frame the target leaves both tables before its reference is released, since the
// release may destroy the object and its destructor may unschedule. dying keeps the entry alive
// until the return, so callers must not touch entry afterwards.
void Scheduler::removeTimerTarget(TimerTarget* entry) {
    if (m_updating) {
        entry->removed = true;
        for (auto& t : entry->timers) t->removed = true;
        m_needsCompact = true;
        return;
    }
    m_timerOrder.erase(std::remove(m_timerOrder.begin(), m_timerOrder.end(), entry),
                       m_timerOrder.end());
    auto it = m_timerTargets.find(entry->key);
    std::unique_ptr<TimerTarget> dying = std::move(it->second);
    m_timerTargets.erase(it);
    if (dying->ref) dying->ref->release();
}

// --- Every-frame updates -----------------------------------------------------------------

Scheduler::UpdateEntry* Scheduler::findUpdate(const void* key) {
    for (auto& entry : m_updates)
        if (entry.key == key) return &entry;
    for (auto& entry : m_pendingUpdates)
        if (entry.key == key) return &entry;
    return nullptr;
}

const Scheduler::UpdateEntry* Scheduler::findUpdate(const void* key) const {
    return const_cast<Scheduler*>(this)->findUpdate(key);
}

// upper_bound finds the place after equal priorities, which keeps registration order among them:
// into 0, 0, 5 a new 0 goes to index 2.
void Scheduler::insertUpdate(const UpdateEntry& entry) {
    auto it =
        std::upper_bound(m_updates.begin(), m_updates.end(), entry.priority,
                         [](int priority, const UpdateEntry& e) { return priority < e.priority; });
    m_updates.insert(it, entry);
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused) {
    auto* object = dynamic_cast<Updatable*>(target);
    if (!object) {
        log("Scheduler: scheduleUpdateForTarget needs an updatable target; nothing scheduled");
        return;
    }
    if (UpdateEntry* existing = findUpdate(target)) {
        if (existing->removed) {
            // The marked entry still holds its reference, so it is revived without another retain,
            // which would have no matching release.
            existing->removed = false;
            existing->paused = paused;
        }
        return;
    }
    UpdateEntry entry;
    entry.key = target;
    entry.ref = target;
    entry.object = object;
    entry.priority = priority;
    entry.paused = paused;
    target->retain();
    if (m_updating) {
        m_pendingUpdates.push_back(entry);
        m_needsCompact = true;
    } else {
        insertUpdate(entry);
    }
}

void Scheduler::unscheduleUpdateForTarget(const void* target) {
    UpdateEntry* entry = findUpdate(target);
    if (!entry || entry->removed) return;
    if (m_updating) {
        entry->removed = true;
        // The entry keeps its reference until the end of the frame.
        m_needsCompact = true;
        return;
    }
    // Outside a frame m_pendingUpdates is empty, so entry lies in m_updates and the pointer
    // difference is its index. The reference is copied first because the erase overwrites or drops
    // the entry.
    Ref* ref = entry->ref;
    m_updates.erase(m_updates.begin() + (entry - m_updates.data()));
    ref->release();
}

// --- Per target --------------------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (!target) return;
    unscheduleUpdateForTarget(target);
    if (TimerTarget* entry = findTimerTarget(target)) {
        if (!entry->removed) removeTimerTarget(entry);
    }
}

void Scheduler::unscheduleAll() {
    // Keys are copied first because removal can edit the lists. A target found in two lists comes
    // up twice, and the second time there is nothing left to remove.
    std::vector<const void*> keys;
    for (auto& entry : m_updates) keys.push_back(entry.key);
    for (auto& entry : m_pendingUpdates) keys.push_back(entry.key);
    for (TimerTarget* entry : m_timerOrder) keys.push_back(entry->key);
    for (const void* key : keys) unscheduleAllForTarget(key);
}

// Pausing marks existing entries and is not remembered for a target without one. Time does not
// build up meanwhile: update skips paused targets, so a timer's elapsed goes on from where it
// stopped.
void Scheduler::pauseTarget(const void* target) {
    if (UpdateEntry* entry = findUpdate(target)) entry->paused = true;
    if (TimerTarget* entry = findTimerTarget(target)) entry->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (UpdateEntry* entry = findUpdate(target)) entry->paused = false;
    if (TimerTarget* entry = findTimerTarget(target)) entry->paused = false;
}

// The update callback is asked first, then the timers; entries marked removed do not count, and an
// unknown target reports false.
bool Scheduler::isTargetPaused(const void* target) const {
    if (const UpdateEntry* entry = findUpdate(target))
        if (!entry->removed) return entry->paused;
    if (TimerTarget* entry = findTimerTarget(target))
        if (!entry->removed) return entry->paused;
    return false;
}

}  // namespace pollen
