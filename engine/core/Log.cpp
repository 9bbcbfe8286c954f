#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace pollen {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool toStdout = true;
};

LogState& state() {
    static LogState s;
    return s;
}

// Kept between lines, so that a line allocates nothing once they have their size (the game
// logs on every timed save). One set per thread, as lines may come from several; a line logged
// from a sink gets buffers of its own.
struct LineBuffers {
    std::string line;
    std::vector<SinkEntry> walk;
    bool busy = false;
};

LineBuffers& buffers() {
    thread_local LineBuffers b;
    return b;
}

void vformat(std::string& out, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[512];
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) {
        out.clear();
    } else if (static_cast<size_t>(n) < sizeof buffer) {
        out.assign(buffer, static_cast<size_t>(n));
    } else {
        out.assign(static_cast<size_t>(n), '\0');
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    }
}

}  // namespace

void logLine(const std::string& line) {
    LogState& s = state();
    if (s.toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // A sink may remove itself while being called: walk a copy.
    LineBuffers& b = buffers();
    if (b.busy) {
        std::vector<SinkEntry> sinks = s.sinks;
        for (auto& entry : sinks) entry.sink(line);
        return;
    }
    b.busy = true;
    b.walk = s.sinks;
    for (auto& entry : b.walk) entry.sink(line);
    b.walk.clear();
    b.busy = false;
}

void log(const char* format, ...) {
    LineBuffers& b = buffers();
    std::string own;
    std::string& line = b.busy ? own : b.line;
    va_list args;
    va_start(args, format);
    vformat(line, format, args);
    va_end(args);
    logLine(line);
}

std::string stringFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out;
    vformat(out, format, args);
    va_end(args);
    return out;
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void removeLogSink(int id) {
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

void setLogToStdout(bool enabled) {
    state().toStdout = enabled;
}

}  // namespace pollen
