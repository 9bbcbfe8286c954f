#include "core/Clock.h"

#include <sys/time.h>

#include <cmath>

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
    localtime_r(&t, &out);
    return out;
}

TimeValue SystemClock::now() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec)};
}

void VirtualClock::advance(double seconds) {
    // Whole microseconds, so repeated 1/60 s steps add up without drift in the seconds field.
    int64_t total = m_now.seconds * 1000000 + m_now.microseconds +
                    static_cast<int64_t>(std::llround(seconds * 1e6));
    int64_t s = total / 1000000, us = total % 1000000;
    if (us < 0) {
        us += 1000000;
        s -= 1;
    }
    m_now = {s, static_cast<int32_t>(us)};
}

}  // namespace pollen
