#pragma once
/// Calls objects back every frame, every N seconds, N times or once. Selector and update
/// targets are retained while scheduled; function callbacks are keyed by a pointer that is not.
///
/// The director owns one and drives it with update(dt) once per frame. It registers its
/// action manager right after creating both:
///     m_scheduler->scheduleUpdateForTarget(m_actionManager, Scheduler::PRIORITY_SYSTEM, false);
/// so actions step before any game update or timer of the same frame.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "core/Selectors.h"

namespace pollen {

/// Something the scheduler can call every frame (nodes, the action manager).
class Updatable {
public:
    virtual ~Updatable() = default;
    virtual void update(float dt) = 0;
};

using SchedulerFunc = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    /// Runs before every other update callback (the action manager).
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Multiplies every dt given to update (1 is normal speed).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    /// One frame: update callbacks by ascending priority, then timers. Callbacks may schedule
    /// and unschedule anything; what is added during a frame first runs in the next one.
    void update(float dt);

    // --- Timers ---------------------------------------------------------------------------
    /// Calls (target->*selector)(dt) every `interval` seconds (0: every frame), `repeat` more
    /// times after the first (REPEAT_FOREVER: without end), the first time after `delay`.
    /// A selector already scheduled for the target only gets the new interval.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                          float delay, bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, REPEAT_FOREVER, 0.f, paused);
    }
    void scheduleOnce(SEL_SCHEDULE selector, Ref* target, float delay, bool paused) {
        scheduleSelector(selector, target, 0.f, 0, delay, paused);
    }
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    /// The same for a function, found again by (target, key). The target is only a key and is
    /// not retained: its owner unschedules before it goes away.
    void schedule(const SchedulerFunc& callback, const void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(callback, target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // --- Every-frame updates --------------------------------------------------------------
    /// Calls target->update(dt) every frame; the target must be an Updatable. Lower
    /// priorities run first. A target already registered keeps its priority.
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused);
    void unscheduleUpdateForTarget(const void* target);

    // --- Per target -----------------------------------------------------------------------
    /// Removes the target's timers, functions and update callback.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

private:
    struct Timer {
        SEL_SCHEDULE selector = nullptr;
        SchedulerFunc callback;
        std::string key;
        float interval = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        bool fresh = false;  ///< added during the current frame: waits for the next
    };
    struct TimerTarget {
        const void* key = nullptr;
        Ref* ref = nullptr;  ///< retained when a selector was scheduled for it
        bool paused = false;
        bool removed = false;
        std::vector<std::unique_ptr<Timer>> timers;
    };
    struct UpdateEntry {
        const void* key = nullptr;
        Ref* ref = nullptr;  ///< retained
        Updatable* object = nullptr;
        int priority = 0;
        bool paused = false;
        bool removed = false;
    };

    TimerTarget* findTimerTarget(const void* key) const;
    TimerTarget* obtainTimerTarget(const void* key, bool paused);
    Timer* findSelector(TimerTarget* entry, SEL_SCHEDULE selector) const;
    Timer* findKey(TimerTarget* entry, const std::string& key) const;
    Timer* addTimer(TimerTarget* entry, float interval, unsigned int repeat, float delay);
    void tickTimer(TimerTarget* entry, Timer* timer, float dt);
    void fire(TimerTarget* entry, Timer* timer, float dt);
    void removeTimer(TimerTarget* entry, Timer* timer);
    void removeTimerTarget(TimerTarget* entry);
    UpdateEntry* findUpdate(const void* key);
    const UpdateEntry* findUpdate(const void* key) const;
    void insertUpdate(const UpdateEntry& entry);
    /// Drops what was removed during a frame and lets in what was added.
    void compact();
    void releaseDeferred();

    float m_timeScale = 1.f;
    bool m_updating = false;
    bool m_needsCompact = false;

    std::vector<UpdateEntry> m_updates;  ///< sorted by priority, stable
    std::vector<UpdateEntry> m_pendingUpdates;
    std::vector<TimerTarget*> m_timerOrder;  ///< order of scheduling
    std::unordered_map<const void*, std::unique_ptr<TimerTarget>> m_timerTargets;
    std::vector<Ref*> m_toRelease;
    std::vector<std::unique_ptr<Timer>> m_deadTimers;  ///< dropped at the end of a frame
    std::vector<std::unique_ptr<TimerTarget>> m_deadTargets;
};

}  // namespace pollen
