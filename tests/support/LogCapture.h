#pragma once
// Log lines collected while a LogCapture is alive, for tests that check what was said.

#include <algorithm>
#include <string>
#include <vector>

#include "core/Log.h"

namespace pollen {
namespace testing_support {

class LogCapture {
public:
    LogCapture() {
        m_id = addLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { removeLogSink(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    int m_id = 0;
    std::vector<std::string> m_lines;
};

}  // namespace testing_support
}  // namespace pollen
