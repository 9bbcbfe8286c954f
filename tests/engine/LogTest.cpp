/*
 * Sends formatted lines through the log and looks at what each registered sink receives. Sinks are
 * called in the order they were added, and may themselves log or remove sinks while a line is
 * being handed out. The fixture turns off standard output and keeps the ids of the sinks so that
 * it can remove them afterwards.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pollen::addLogSink;
using pollen::log;
using pollen::removeLogSink;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { pollen::setLogToStdout(false); }
    void TearDown() override {
        // The sinks hold references to vectors local to the tests, which are gone by now, so none
        // may stay registered. Some ids may have been removed already by the sinks themselves.
        for (int id : m_sinks) removeLogSink(id);
        pollen::setLogToStdout(true);
    }
    int add(pollen::LogSink sink) {
        m_sinks.push_back(addLogSink(std::move(sink)));
        return m_sinks.back();
    }
    std::vector<int> m_sinks;
};

// Lines are printed into buffers kept between calls; a line logged from inside a sink must not
// overwrite the one still being handed to the sinks after it.
TEST_F(LogTest, ALineLoggedFromASinkLeavesTheOuterLineWhole) {
    std::vector<std::string> first, second;
    add([&first](const std::string& line) {
        first.push_back(line);
        // Answering only lines that begin with "outer" keeps the inner line from setting off
        // another.
        if (line.rfind("outer", 0) == 0) log("inner %d, a line long enough to need the heap", 2);
    });
    add([&second](const std::string& line) { second.push_back(line); });

    log("outer %d, a line long enough to need the heap too", 1);
    log("after %s", "both");

    const std::vector<std::string> firstExpected = {
        "outer 1, a line long enough to need the heap too",
        "inner 2, a line long enough to need the heap", "after both"};
    // The inner call runs to its end inside the first sink, so the second sink sees the inner line
    // before the outer one.
    const std::vector<std::string> secondExpected = {
        "inner 2, a line long enough to need the heap",
        "outer 1, a line long enough to need the heap too", "after both"};
    EXPECT_EQ(first, firstExpected);
    EXPECT_EQ(second, secondExpected);
}

TEST_F(LogTest, ASinkMayRemoveItselfOrAnotherWhileCalled) {
    std::vector<std::string> seen;
    int self = 0, other = 0;
    // Captured by reference because both ids are assigned only after the lambda has been made.
    self = add([&](const std::string& line) {
        seen.push_back("self " + line);
        removeLogSink(self);
        removeLogSink(other);
    });
    // Removed during the line: it still gets that line (the sinks are walked as they were).
    other = add([&seen](const std::string& line) { seen.push_back("other " + line); });

    log("one");
    log("two");

    EXPECT_EQ(seen, (std::vector<std::string>{"self one", "other one"}));
}

TEST_F(LogTest, LongLinesAndStringFormatAreWhole) {
    std::vector<std::string> seen;
    add([&seen](const std::string& line) { seen.push_back(line); });
    const std::string wide(700, 'w');
    log("%s|%d", wide.c_str(), 3);
    // A short line after a long one must not carry a leftover tail.
    log("short");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], wide + "|3");
    EXPECT_EQ(seen[1], "short");
    EXPECT_EQ(pollen::stringFormat("%s-%03d", wide.c_str(), 4), wide + "-004");
}

}  // namespace
