// The balance simulation's table: rows survive the trip through CSV, lines that are not rows
// are refused, and the milestones are the first day each was reached, or where it got.
#include "ProgressTable.h"

#include <gtest/gtest.h>

namespace {

using desktop::SessionRow;

// Makes a row of the profile "casual" at 21:00 with the three figures that milestones depend on; a
// test sets the other fields itself.
SessionRow row(int day, int level, int species, int items) {
    SessionRow r;
    r.profile = "casual";
    r.day = day;
    r.hour = 21;
    r.minute = 0;
    r.progress.level = level;
    r.progress.speciesFound = species;
    r.progress.itemsFound = items;
    return r;
}

TEST(ProgressTable, ARowComesBackFromItsCsvLine) {
    // Every field gets a value of its own, so two columns swapped in the writer would change the
    // expected line.
    SessionRow r = row(12, 34, 20, 18);
    r.hour = 8;
    r.minute = 5;
    r.progress.honey = 1234;
    r.progress.honeyEarned = 9999999;
    r.progress.diamonds = 7;
    r.progress.rooms = 13;
    r.progress.nestLevel = 4;
    r.progress.flowerFieldLevel = 3;
    r.progress.collections = 4321;
    r.honeyWhileAway = 560;
    const std::string line = desktop::toCsvLine(r);
    // Hour and minute are padded to two digits, 8 and 5 giving 08:05. The honey earned comes last,
    // after the honey gathered while away.
    EXPECT_EQ(line, "casual,12,08:05,34,1234,7,13,4,3,20,18,4321,560,9999999");
    SessionRow back;
    ASSERT_TRUE(desktop::parseCsvLine(line, back));
    // Writing the parsed row out again compares all the columns at once: a field that the reader
    // dropped or misplaced would alter the text.
    EXPECT_EQ(desktop::toCsvLine(back), line);
}

TEST(ProgressTable, LinesThatAreNotRowsAreRefused) {
    const std::string header = desktop::progressCsvHeader();
    const std::vector<std::string> bad = {
        "",
        header,
        "casual,12,08:05,34,1234,7,13,4,3,20,18,4321,560",      // a field short
        "casual,12,08:05,34,1234,7,13,4,3,20,18,4321,560,1,2",  // a field more
        "casual,12x,08:05,34,1234,7,13,4,3,20,18,4321,560,1",   // trailing text
        "casual,12,0805,34,1234,7,13,4,3,20,18,4321,560,1",     // no colon in the time
        ",12,08:05,34,1234,7,13,4,3,20,18,4321,560,1",          // no profile
    };
    for (const std::string& line : bad) {
        SessionRow r;
        EXPECT_FALSE(desktop::parseCsvLine(line, r)) << line;
    }
}

TEST(ProgressTable, MilestonesAreTheFirstDayEachWasReached) {
    // Six sessions over five days, with two on day 1, so days and rows cannot be confused. Levels
    // jump from 10 to 31, past 30 itself, which must still count as reached on day 3.
    const std::vector<SessionRow> rows = {row(1, 4, 2, 1),    row(1, 9, 3, 2),
                                          row(2, 10, 8, 30),  row(3, 31, 35, 30),
                                          row(4, 32, 36, 30), row(5, 33, 36, 30)};
    const desktop::Milestones m = desktop::findMilestones(rows, 36, 30);
    EXPECT_EQ(m.days, 5);
    EXPECT_EQ(m.dayLevel10, 2);
    EXPECT_EQ(m.dayLevel30, 3);
    // Zero stands for a milestone that was not reached; the days in the rows start at 1.
    EXPECT_EQ(m.dayLevel99, 0);
    // Day 3 has 35 of the 36 species and does not count yet; day 4 brings the last one.
    EXPECT_EQ(m.dayAllSpecies, 4);
    EXPECT_EQ(m.dayAllItems, 2);
    EXPECT_EQ(desktop::describeMilestones(m, 36, 30),
              "casual: level 10 on day 2, level 30 on day 3, level 99 not reached (level 33 "
              "after 5 days); all 36 species on day 4; all 30 items on day 2");
}

TEST(ProgressTable, WhatWasNotReachedSaysWhereItGot) {
    const desktop::Milestones m =
        desktop::findMilestones({row(1, 3, 2, 1), row(2, 6, 4, 3)}, 36, 30);
    // The level and the number of days are told once, at the first level not reached, and are not
    // repeated for the later ones. Species and items each say how many were found.
    EXPECT_EQ(desktop::describeMilestones(m, 36, 30),
              "casual: level 10 not reached (level 6 after 2 days), level 30 not reached, level "
              "99 not reached; 4 of 36 species after 2 days; 3 of 30 items after 2 days");
}

}  // namespace
