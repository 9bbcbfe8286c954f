#pragma once
/// A parsed scenario script: one command per line, checked for names and argument shapes
/// before anything runs, so a bad script fails with its line number and nothing half-done.

#include <string>
#include <vector>

namespace desktop {

class ScriptRunner;
struct ScriptCommand;

struct ScriptLine {
    int number = 0;  ///< 1-based line in the file
    std::string command;
    std::vector<std::string> args;
    const ScriptCommand* row = nullptr;  ///< its row of scriptCommands(), set by the parser
};

/// What an argument must be; numbers are checked against what their command can do with them,
/// so none overflows a conversion or runs for ever.
enum class ScriptArg {
    POINT,    ///< a coordinate in design points
    ADVANCE,  ///< seconds of frames to run
    AWAY,     ///< seconds the wall clock jumps
    ORDINAL,  ///< a whole number counting from 1
    INTEGER,  ///< a whole number in int's range
    WORD,
    ANY,
};

/// One command of the language: its name, its arguments and the runner's handler, in one row,
/// so a command the parser takes always has something that runs it.
struct ScriptCommand {
    using Handler = bool (ScriptRunner::*)(const ScriptLine& line, std::string& failure);
    /// Checks beyond the argument kinds; empty when the line is good.
    using Check = std::string (*)(const ScriptLine& line);

    const char* name;
    size_t minArgs;
    size_t maxArgs;
    std::vector<ScriptArg> kinds;  ///< for the leading arguments; the rest are ANY
    Handler run;
    Check check = nullptr;
};

/// Every command, in the order the design notes list them (ScriptCommands.cpp).
const std::vector<ScriptCommand>& scriptCommands();
const ScriptCommand* findScriptCommand(const std::string& name);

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
