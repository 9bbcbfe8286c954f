/*
 * Gives out the time through one replaceable clock and does the stepping arithmetic of the virtual
 * one. The installed pointer is a plain global without a lock, so install a clock before other
 * threads read it.
 */
#include "core/Clock.h"

#include <sys/time.h>

#include <cmath>

#include "core/Log.h"

namespace pollen {
namespace {
Clock* g_installed = nullptr;
}

Clock* Clock::current() {
    static SystemClock systemClock;
    return g_installed ? g_installed : &systemClock;
}

void Clock::install(Clock* clock) {
    g_installed = clock;
}

std::tm Clock::localTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    // localtime_r fills the caller's own struct, where localtime would share one static buffer
    // between threads.
    localtime_r(&t, &out);
    return out;
}

TimeValue SystemClock::now() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec)};
}

void VirtualClock::advance(double seconds) {
    if (!std::isfinite(seconds)) {
        log("VirtualClock: a step of %f seconds is ignored", seconds);
        return;
    }
    // Whole microseconds, so repeated 1/60 s steps add up without drift in the seconds field.
    // Worked out in long double, which holds every 64-bit count of microseconds exactly.
    const long double target = static_cast<long double>(m_now.seconds) * 1e6L + m_now.microseconds +
                               std::round(static_cast<long double>(seconds) * 1e6L);
    const long double limit = static_cast<long double>(MAX_SECONDS) * 1e6L;
    // Checked before the cast, because converting a value outside int64_t's range is undefined.
    if (target > limit || target < -limit) {
        log("VirtualClock: %lld s moved by %f s is past the clock's range; it stops at the end",
            static_cast<long long>(m_now.seconds), seconds);
        m_now = {target > 0 ? MAX_SECONDS : -MAX_SECONDS, 0};
        return;
    }
    const int64_t total = static_cast<int64_t>(target);
    int64_t s = total / 1000000, us = total % 1000000;
    // Division truncates towards zero, so a total of -1500000 gives -1 s and -500000 us. The
    // borrow makes that -2 s and 500000 us, keeping microseconds within 0 to 999999.
    if (us < 0) {
        us += 1000000;
        s -= 1;
    }
    m_now = {s, static_cast<int32_t>(us)};
}

}  // namespace pollen
