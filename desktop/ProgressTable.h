#pragma once
/// The balance simulation's table: one row per session of a player profile, written as CSV,
/// and the milestones a designer reads from it (the first day a level, every species or every
/// item was reached).

#include <iosfwd>
#include <string>
#include <vector>

#include "ProgressSnapshot.h"

namespace desktop {

struct SessionRow {
    std::string profile;
    int day = 0;  ///< from 1
    int hour = 0;
    int minute = 0;             ///< local time the session began
    ProgressSnapshot progress;  ///< at the end of the session
    /// Honey brought by the buzzkins that came back while the game was in the background,
    /// collected when the session began.
    long long honeyWhileAway = 0;
};

/// The CSV header line (without its newline).
std::string progressCsvHeader();
std::string toCsvLine(const SessionRow& row);
/// False when the line is not a row of this table.
bool parseCsvLine(const std::string& line, SessionRow& row);

struct Milestones {
    std::string profile;
    int days = 0;        ///< simulated
    int dayLevel10 = 0;  ///< 0: not reached
    int dayLevel30 = 0;
    int dayLevel99 = 0;
    int dayAllSpecies = 0;
    int dayAllItems = 0;
    SessionRow last;
};

/// The milestones of one profile's rows (in session order); `speciesTotal` and `itemsTotal`
/// are the catalogues' sizes.
Milestones findMilestones(const std::vector<SessionRow>& rows, int speciesTotal, int itemsTotal);
/// One line such as "active: level 10 on day 1, level 30 on day 2, level 99 not reached
/// (level 80 after 30 days); all 36 species on day 12; 28 of 30 items after 30 days".
std::string describeMilestones(const Milestones& m, int speciesTotal, int itemsTotal);

}  // namespace desktop
