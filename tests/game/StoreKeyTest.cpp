/*
 * One StoreKey takes a stem once and then builds many full keys from it, by a plain name or by a
 * printf-style pattern with a number, and no name leaks into the next key.
 */
#include "Utils/StoreKey.h"

#include <gtest/gtest.h>

#include <string>

TEST(StoreKey, JoinsTheStemWithEachNameInTurn) {
    StoreKey key;
    key.stem("beeData_createList3_");
    struct Case {
        const char* name;
        const char* expected;
    };
    for (Case c : {Case{"id", "beeData_createList3_id"},
                   Case{"bornTimeSec", "beeData_createList3_bornTimeSec"},
                   Case{"", "beeData_createList3_"}, Case{"x", "beeData_createList3_x"}}) {
        EXPECT_EQ(key(c.name), c.expected);
    }
    // An empty stem replaces the old one, so the name comes out alone.
    key.stem("");
    EXPECT_EQ(key("common_level"), "common_level");
}

TEST(StoreKey, PrintsNumberedNamesAfterTheStemEvenPastItsOwnBuffer) {
    StoreKey key;
    key.stem("beeData_");
    EXPECT_EQ(key("createList%d_", 0), "beeData_createList0_");
    EXPECT_EQ(key("createList%d_", -12), "beeData_createList-12_");
    EXPECT_EQ(key("treasure%03d", 7), "beeData_treasure007");
    // Longer than the printing buffer: still whole.
    const std::string wide = "%0100d";
    // The pattern pads 5 to 100 digits, hence the 99 zeros before it.
    EXPECT_EQ(key(wide.c_str(), 5), "beeData_" + std::string(99, '0') + "5");
    // Names after a numbered one start again from the stem.
    EXPECT_EQ(key("createListCnt"), "beeData_createListCnt");
}
