#pragma once
/// A parsed scenario script: one command per line, checked for names and argument shapes
/// before anything runs, so a bad script fails with its line number and nothing half-done.

#include <string>
#include <vector>

namespace desktop {

struct ScriptLine {
    int number = 0;  ///< 1-based line in the file
    std::string command;
    std::vector<std::string> args;
};

struct ScriptParseResult {
    std::vector<ScriptLine> lines;
    int errorLine = 0;  ///< 0 when the script is good
    std::string error;
};

/// Splits one line into words: spaces separate, double quotes group (\" and \\ escape inside).
/// Returns false on an unclosed quote.
bool splitScriptWords(const std::string& line, std::vector<std::string>& words);

ScriptParseResult parseScript(const std::string& text);

/// The last second of the year 9999: the clock takes no later time.
constexpr long long MAX_CLOCK_SECONDS = 253402300799LL;
/// `advance` runs a frame per 1/60 s: a day of them at most.
constexpr double MAX_ADVANCE_SECONDS = 86400.0;
/// `away` jumps the clock by a hundred years at most.
constexpr double MAX_AWAY_SECONDS = 3153600000.0;

/// Parses "YYYY-MM-DD HH:MM:SS" (local time of TZ) or a whole number of epoch seconds, up to
/// MAX_CLOCK_SECONDS.
bool parseClockValue(const std::vector<std::string>& args, long long& epochSeconds);
bool parseNumber(const std::string& text, double& out);

}  // namespace desktop
