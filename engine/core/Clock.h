#pragma once
/// Wall-clock time with microseconds and local calendar time. Production uses the system
/// clock; the headless backend and tests install a virtual clock they move by hand.

#include <cstdint>
#include <ctime>

namespace pollen {

struct TimeValue {
    int64_t seconds = 0;       ///< since the epoch
    int32_t microseconds = 0;  ///< 0 .. 999999
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeValue now() const = 0;

    /// The clock everybody reads (the system clock unless one was installed).
    static Clock* current();
    /// Installs a clock (not owned; null restores the system clock).
    static void install(Clock* clock);

    /// Local calendar time (TZ of the environment) of a time in seconds since the epoch.
    static std::tm localTime(int64_t seconds);
    static int64_t nowSeconds() { return current()->now().seconds; }
};

class SystemClock : public Clock {
public:
    TimeValue now() const override;
};

/// A clock that only moves when told to.
class VirtualClock : public Clock {
public:
    /// Its range either way of 1970, about 292,000 years: as far as 64-bit microseconds reach.
    /// A step past it stops the clock at the end (logged).
    static constexpr int64_t MAX_SECONDS = 9223372036853LL;

    explicit VirtualClock(TimeValue start = {}) : m_now(start) {}
    TimeValue now() const override { return m_now; }
    void set(TimeValue t) { m_now = t; }
    void setSeconds(int64_t seconds) { m_now = {seconds, 0}; }
    /// Moves forward by a (possibly fractional, possibly negative) number of seconds; a NaN or
    /// infinite step is ignored (logged).
    void advance(double seconds);

private:
    TimeValue m_now;
};

}  // namespace pollen
