#pragma once
/// Log lines of the engine and the game. Each line goes to every sink (standard output by
/// default); tests and the script runner add sinks to read what was written.

#include <functional>
#include <string>

namespace pollen {

/// printf-style; one call is one line (a trailing newline is not needed).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
/// Returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
/// Whether lines also go to standard output (on by default).
void setLogToStdout(bool enabled);

/// printf into a std::string.
std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pollen
