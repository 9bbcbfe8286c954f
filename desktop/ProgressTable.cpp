/*
 * Turns session rows into CSV lines and back, then boils one profile's rows down to the first day
 * each goal was met. The header, toCsvLine and parseCsvLine share one column order, and the plot
 * script picks columns by number, so a column that moves must move in all four. findMilestones
 * expects rows in session order, and describeMilestones puts its result into words without looking
 * at the rows again.
 */
#include "ProgressTable.h"

#include <cstdio>
#include <sstream>
#include <utility>

namespace desktop {
namespace {

// Must equal the number of names in progressCsvHeader and of values in toCsvLine, or parseCsvLine
// refuses the table's own lines.
constexpr int FIELD_COUNT = 14;

std::string reached(int day) {
    return "on day " + std::to_string(day);
}

}  // namespace

std::string progressCsvHeader() {
    return "profile,day,time,level,honey,diamonds,rooms,nest_level,flower_field_level,"
           "species_found,items_found,collections,honey_while_away,honey_earned";
}

// The profile name goes out unquoted, so it must hold no comma: parseCsvLine would count one field
// too many.
std::string toCsvLine(const SessionRow& row) {
    const ProgressSnapshot& p = row.progress;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s,%d,%02d:%02d,%d,%lld,%lld,%d,%d,%d,%d,%d,%d,%lld,%lld",
                  row.profile.c_str(), row.day, row.hour, row.minute, p.level, p.honey, p.diamonds,
                  p.rooms, p.nestLevel, p.flowerFieldLevel, p.speciesFound, p.itemsFound,
                  p.collections, row.honeyWhileAway, p.honeyEarned);
    return buffer;
}

// Fills a local row and copies it out only when every field has passed, so `row` keeps its old
// value on failure. The header line is refused too: it has 14 fields, but "day" is no number.
bool parseCsvLine(const std::string& line, SessionRow& row) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (fields.size() != FIELD_COUNT || fields[0].empty()) return false;
    SessionRow r;
    r.profile = fields[0];
    ProgressSnapshot& p = r.progress;
    // Catches text after a number: "12" converts one item, "12x" converts two and fails the == 1
    // test. A carriage return left at the end of the line is refused the same way.
    char tail = 0;
    const bool ok = std::sscanf(fields[1].c_str(), "%d%c", &r.day, &tail) == 1 &&
                    std::sscanf(fields[2].c_str(), "%d:%d%c", &r.hour, &r.minute, &tail) == 2 &&
                    std::sscanf(fields[3].c_str(), "%d%c", &p.level, &tail) == 1 &&
                    std::sscanf(fields[4].c_str(), "%lld%c", &p.honey, &tail) == 1 &&
                    std::sscanf(fields[5].c_str(), "%lld%c", &p.diamonds, &tail) == 1 &&
                    std::sscanf(fields[6].c_str(), "%d%c", &p.rooms, &tail) == 1 &&
                    std::sscanf(fields[7].c_str(), "%d%c", &p.nestLevel, &tail) == 1 &&
                    std::sscanf(fields[8].c_str(), "%d%c", &p.flowerFieldLevel, &tail) == 1 &&
                    std::sscanf(fields[9].c_str(), "%d%c", &p.speciesFound, &tail) == 1 &&
                    std::sscanf(fields[10].c_str(), "%d%c", &p.itemsFound, &tail) == 1 &&
                    std::sscanf(fields[11].c_str(), "%d%c", &p.collections, &tail) == 1 &&
                    std::sscanf(fields[12].c_str(), "%lld%c", &r.honeyWhileAway, &tail) == 1 &&
                    std::sscanf(fields[13].c_str(), "%lld%c", &p.honeyEarned, &tail) == 1;
    if (!ok) return false;
    row = r;
    return true;
}

Milestones findMilestones(const std::vector<SessionRow>& rows, int speciesTotal, int itemsTotal) {
    Milestones m;
    // Keeps the first day only. Zero means not reached, which is why days must count from 1.
    auto first = [](int& day, bool reachedNow, int today) {
        if (day == 0 && reachedNow) day = today;
    };
    for (const SessionRow& row : rows) {
        const ProgressSnapshot& p = row.progress;
        // Overwritten by each row, so the last session's values remain; no rows leave an empty
        // name and zero days.
        m.profile = row.profile;
        m.days = row.day;
        first(m.dayLevel10, p.level >= 10, row.day);
        first(m.dayLevel30, p.level >= 30, row.day);
        first(m.dayLevel99, p.level >= 99, row.day);
        first(m.dayAllSpecies, p.speciesFound >= speciesTotal, row.day);
        first(m.dayAllItems, p.itemsFound >= itemsTotal, row.day);
        m.last = row;
    }
    return m;
}

std::string describeMilestones(const Milestones& m, int speciesTotal, int itemsTotal) {
    const ProgressSnapshot& p = m.last.progress;
    const std::string after = " after " + std::to_string(m.days) + (m.days == 1 ? " day" : " days");
    std::string out = m.profile + ":";
    bool firstLevel = true;
    bool toldLevel = false;
    // Only the first element names std::pair; the list's type is deduced from it and the other
    // braces convert to it.
    for (auto [level, day] :
         {std::pair{10, m.dayLevel10}, {30, m.dayLevel30}, {99, m.dayLevel99}}) {
        out += (firstLevel ? " level " : ", level ") + std::to_string(level) + " ";
        firstLevel = false;
        if (day) {
            out += reached(day);
        } else {
            // With level 12 after 7 days, level 30 reads "not reached (level 12 after 7 days)" and
            // level 99 just "not reached".
            out += "not reached";
            // Where it got, once.
            if (!toldLevel) out += " (level " + std::to_string(p.level) + after + ")";
            toldLevel = true;
        }
    }
    out += "; ";
    out += m.dayAllSpecies
               ? "all " + std::to_string(speciesTotal) + " species " + reached(m.dayAllSpecies)
               : std::to_string(p.speciesFound) + " of " + std::to_string(speciesTotal) +
                     " species" + after;
    out += "; ";
    out += m.dayAllItems ? "all " + std::to_string(itemsTotal) + " items " + reached(m.dayAllItems)
                         : std::to_string(p.itemsFound) + " of " + std::to_string(itemsTotal) +
                               " items" + after;
    return out;
}

}  // namespace desktop
