/*
 * Static helpers for screen measures, random integers and time differences, taking their values
 * from the shared Director, Random and Clock.
 */
#include "Utils/Utils.h"

#include <cstdint>

#include "core/Clock.h"
#include "core/Director.h"
#include "core/Random.h"

pollen::Size Utils::getScreenSize() { return pollen::Director::getInstance()->getWinSize(); }

pollen::Vec2 Utils::getCenterPos() {
    pollen::Size size = getScreenSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

bool Utils::isScreen4inch() { return getScreenSize().height > 480.f; }

// Both ends are included: getRandom(1, 6) has a span of 6 and gives 1 to 6. A reversed range
// returns a without drawing a number.
int Utils::getRandom(int a, int b) {
    // Worked in 64 bits so that a reversed or full-width range cannot divide by zero or wrap.
    int64_t span = static_cast<int64_t>(b) - a + 1;
    if (span <= 0) return a;
    uint32_t r = pollen::Random::getInstance()->nextU32();
    return static_cast<int>(a + static_cast<int64_t>(r % static_cast<uint64_t>(span)));
}

// n itself can come up: getRandom(3) picks among four values, 0 to 3.
int Utils::getRandom(int n) { return getRandom(0, n); }

int Utils::getRandom01() { return getRandom(1); }

bool Utils::getRandomBool() { return getRandom(1) == 1; }

void Utils::setNowTime(timeval* out) {
    if (!out) return;
    pollen::TimeValue now = pollen::Clock::current()->now();
    out->tv_sec = static_cast<time_t>(now.seconds);
    out->tv_usec = static_cast<suseconds_t>(now.microseconds);
}

// Seconds from b to a, so the later time goes first; the result is negative otherwise.
double Utils::getTimeSub(const timeval& a, const timeval& b) {
    return static_cast<double>(a.tv_sec - b.tv_sec) +
           static_cast<double>(a.tv_usec - b.tv_usec) / 1000000.0;
}
