/*
 * Turns script text into command lines whose arguments have been checked before anything runs. For
 * each line parseScript cuts the comment, splits the words, looks up the command's row and then
 * tests the argument count, the number ranges and the command's own check, in that order. The
 * first bad line ends the parse with its number and a reason. The number and clock parsers stand
 * apart from this, and propertyMatches uses parseNumber as well.
 */
#include "Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace desktop {
namespace {

struct NumberRange {
    double min;
    double max;
    bool whole;
    // Completes the error message "<command> takes ..., not ...", so it must state the same limits
    // as min and max.
    const char* what;
};

// clang-format off
NumberRange rangeOf(ScriptArg kind) {
    switch (kind) {
        case ScriptArg::POINT:   return {-1e6, 1e6, false, "a coordinate from -1000000 to 1000000"};
        case ScriptArg::ADVANCE: return {0, MAX_ADVANCE_SECONDS, false,
                                   "seconds from 0 to 86400 (a day of frames; `away` jumps further)"};
        case ScriptArg::AWAY:    return {0, MAX_AWAY_SECONDS, false, "seconds from 0 to 3153600000 (100 years)"};
        case ScriptArg::ORDINAL: return {1, 1e6, true, "a whole number from 1 to 1000000"};
        case ScriptArg::INTEGER: return {-2147483648.0, 2147483647.0, true,
                                   "a whole number from -2147483648 to 2147483647"};
        // WORD and ANY are skipped before rangeOf is called. A new numeric kind needs its own
        // case, since this range admits only 0.
        default:                 return {0, 0, false, ""};
    }
}
// clang-format on

}  // namespace

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so an old error would refuse a good
    // number. "1e999" fails here, "3s" at the end test, and "inf" and "nan" at isfinite.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Takes either one word of epoch seconds or two words, a date and a time, read as local time.
bool parseClockValue(const std::vector<std::string>& args, long long& epochSeconds) {
    if (args.size() == 1) {
        const std::string& t = args[0];
        // strtoll alone would accept a sign or leading spaces; digits only also rules out negative
        // times.
        if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
        errno = 0;
        epochSeconds = std::strtoll(t.c_str(), nullptr, 10);
        return errno == 0 && epochSeconds <= MAX_CLOCK_SECONDS;
    }
    if (args.size() != 2) return false;
    std::tm tm{};
    int consumed = 0;
    std::string joined = args[0] + " " + args[1];
    // %n stores how many characters were read and is not counted in the 6. A full-width date and
    // time reads 19, so one stray character after it makes the size 20 and fails.
    if (std::sscanf(joined.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon,
                    &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(joined.size()))
        return false;
    // mktime would not refuse such values but carry them over, hour 24 becoming the next day.
    // Second 60 is let through for a leap second.
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    // std::tm counts years from 1900 and months from 0. The -1 leaves it to the library whether
    // summer time applies.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) || t > MAX_CLOCK_SECONDS) return false;
    epochSeconds = t;
    return true;
}

// Quotes count only where a word begins; inside a bare word they are ordinary characters. A pair
// of quotes with nothing between them gives an empty word.
bool splitScriptWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char ch = line[i++];
                if (ch == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (ch == '"') {
                    closed = true;
                    break;
                } else {
                    word += ch;
                }
            }
            if (!closed) return false;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    auto fail = [&](const std::string& why) {
        result.errorLine = number;
        result.error = why;
        // Drops the lines already parsed, so a failed script cannot be run halfway.
        result.lines.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so errorLine matches the script as written.
        ++number;
        // A '#' that begins a word outside quotes starts a comment; inside a word it is a
        // path step ("1/13/#0").
        bool quoted = false, commented = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"' && (i == 0 || raw[i - 1] != '\\')) quoted = !quoted;
            const bool wordStart = i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t';
            if (raw[i] == '#' && !quoted && wordStart) {
                raw.resize(i);
                commented = true;
                break;
            }
        }
        std::vector<std::string> words;
        if (!splitScriptWords(raw, words)) return fail("unclosed quote");
        if (words.empty()) continue;
        ScriptLine line{number, words[0], {words.begin() + 1, words.end()}};
        const ScriptCommand* shape = findScriptCommand(line.command);
        if (!shape) return fail("unknown command: " + line.command);
        line.row = shape;
        if (line.args.size() < shape->minArgs || line.args.size() > shape->maxArgs) {
            // An unquoted "#0" argument has been cut off as a comment by now and leaves too few
            // words, hence the hint.
            return fail("wrong number of arguments for " + line.command +
                        (commented ? " (a path that begins with '#' needs quotes)" : ""));
        }
        for (size_t i = 0; i < line.args.size() && i < shape->kinds.size(); ++i) {
            const ScriptArg kind = shape->kinds[i];
            if (kind == ScriptArg::WORD || kind == ScriptArg::ANY) continue;
            double v = 0;
            if (!parseNumber(line.args[i], v)) return fail("malformed number: " + line.args[i]);
            const NumberRange range = rangeOf(kind);
            // Whole kinds are judged by value, not spelling: "3.0" passes, "2.5" does not.
            if (v < range.min || v > range.max || (range.whole && v != std::floor(v))) {
                return fail(line.command + " takes " + range.what + ", not " + line.args[i]);
            }
        }
        // Runs last, so a command's check can rely on the argument count and the ranges tested
        // above.
        if (shape->check) {
            const std::string why = shape->check(line);
            if (!why.empty()) return fail(why);
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace desktop
