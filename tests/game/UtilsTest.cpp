/*
 * Samples the random helpers from a seeded shared generator, so each run sees the same values, and
 * checks that both bounds of a range can come up. Edge ranges and the time difference are checked
 * with fixed inputs.
 */
#include "Utils/Utils.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"

TEST(UtilsRandom, StaysWithinInclusiveBounds) {
    pollen::Random::getInstance()->seed(42);
    struct Case {
        int a, b;
    };
    for (Case c : {Case{0, 0}, Case{0, 3}, Case{-5, 5}, Case{7, 7}, Case{1, 100}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Utils::getRandom(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            seen.insert(v);
        }
        // Every value of a small range shows up.
        if (c.b - c.a <= 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a + 1));
        }
    }
}

TEST(UtilsRandom, ShortFormsCoverTheirRange) {
    pollen::Random::getInstance()->seed(3);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(Utils::getRandom(3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    std::set<int> coin;
    for (int i = 0; i < 100; ++i) coin.insert(Utils::getRandom01());
    EXPECT_EQ(coin, (std::set<int>{0, 1}));
}

TEST(UtilsRandom, ReversedRangeGivesTheLowerBoundInsteadOfDividingByZero) {
    EXPECT_EQ(Utils::getRandom(5, 4), 5);
    // This range has 2^32 values, one more than 32 bits can hold, so a size computed in int would
    // overflow.
    int full = Utils::getRandom(INT32_MIN, INT32_MAX);
    (void)full;  // must not trap
}

TEST(UtilsTime, DifferenceCountsMicroseconds) {
    timeval a{100, 250000}, b{98, 750000};
    // 100.25 s - 98.75 s is 1.5 s: the microseconds borrow from the seconds, and the sign follows
    // the order of the arguments.
    EXPECT_DOUBLE_EQ(Utils::getTimeSub(a, b), 1.5);
    EXPECT_DOUBLE_EQ(Utils::getTimeSub(b, a), -1.5);
}
