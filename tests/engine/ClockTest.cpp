// The virtual clock: steps add up in whole microseconds, and steps that no 64-bit count of
// microseconds can hold stop the clock at the end of its range instead of overflowing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "DirectorTestSupport.h"
#include "core/Clock.h"

namespace pollen {
namespace {

using testing_support::LogCapture;

TEST(VirtualClockTest, FrameStepsAddUpInWholeMicroseconds) {
    VirtualClock clock({1700000000, 0});
    for (int i = 0; i < 60 * 60; ++i) clock.advance(1.0 / 60.0);
    // 3600 steps of 16667 µs.
    EXPECT_EQ(clock.now().seconds, 1700000060);
    EXPECT_EQ(clock.now().microseconds, 1200);
    clock.advance(-0.5);
    EXPECT_EQ(clock.now().seconds, 1700000059);
    EXPECT_GE(clock.now().microseconds, 500000 - 1);
}

TEST(VirtualClockTest, StepsPastItsRangeStopItAtTheEnd) {
    struct Case {
        const char* name;
        int64_t start;
        double step;
        int64_t expected;
    };
    const int64_t max = VirtualClock::MAX_SECONDS;
    const Case cases[] = {
        {"a huge step forward", 1700000000, 1e19, max},
        {"a huge step back", 1700000000, -1e19, -max},
        {"from the largest time there is", std::numeric_limits<int64_t>::max(), 1.0, max},
        {"from the smallest", std::numeric_limits<int64_t>::min(), -1.0, -max},
        {"to the edge itself", max - 1, 1.0, max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock({c.start, 0});
        clock.advance(c.step);
        EXPECT_EQ(clock.now().seconds, c.expected);
        EXPECT_GE(clock.now().microseconds, 0);
        EXPECT_LT(clock.now().microseconds, 1000000);
    }
}

TEST(VirtualClockTest, NotANumberIsIgnoredWithALogLine) {
    LogCapture logs;
    VirtualClock clock({1700000000, 250});
    clock.advance(std::nan(""));
    clock.advance(INFINITY);
    EXPECT_EQ(clock.now().seconds, 1700000000);
    EXPECT_EQ(clock.now().microseconds, 250);
    EXPECT_TRUE(logs.contains("is ignored"));
}

}  // namespace
}  // namespace pollen
