/*
 * Checks how script text becomes commands, from single words up to whole scripts and clock values.
 * The splitter cuts a line into words and minds quotes, and the parser drops comments, checks each
 * command's arguments and keeps line numbers for its errors. A script is taken whole or not at
 * all: one bad line gives an error and an empty list. The tables pair values just inside a range
 * with values just outside it, so a changed limit has to be changed in both.
 */
#include "Script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using desktop::parseScript;

TEST(ScriptWords, QuotesGroupAndEscape) {
    std::vector<std::string> words;
    // The raw string passes the backslash on to the splitter, which turns \" into a plain quote
    // inside the fourth word.
    ASSERT_TRUE(desktop::splitScriptWords(R"(expect-text "全データ 保存" x "a\"b")", words));
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[1], "全データ 保存");
    EXPECT_EQ(words[3], "a\"b");
    // A quote left open is an error, not a word that runs to the end of the line.
    EXPECT_FALSE(desktop::splitScriptWords(R"(expect-text "open)", words));
}

TEST(ScriptParse, CommentsBlankLinesAndLineNumbers) {
    auto r = parseScript(
        "# heading\n\nadvance 1.5  # a comment\ntap 10 20\nexpect-log \"#1\"\n"
        "tap-node 1/13/#0 #a comment\ntap-node \"#4/#9\"\n");
    ASSERT_EQ(r.errorLine, 0) << r.error;
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.lines[0].number, 3);
    EXPECT_EQ(r.lines[0].command, "advance");
    EXPECT_EQ(r.lines[2].args[0], "#1");
    // A # starts a comment only at the beginning of a word. Inside 1/13/#0 it belongs to the path,
    // and in quotes it is kept even in front.
    EXPECT_EQ(r.lines[3].args, std::vector<std::string>{"1/13/#0"});
    EXPECT_EQ(r.lines[4].args, std::vector<std::string>{"#4/#9"});
}

TEST(ScriptParse, AnUnquotedPathThatBeginsWithAHashSaysItNeedsQuotes) {
    auto r = parseScript("tap-node #4/#9\n");
    EXPECT_EQ(r.errorLine, 1);
    // Without the hint the path would vanish as a comment, and the writer would just be told of a
    // missing argument.
    EXPECT_NE(r.error.find("needs quotes"), std::string::npos) << r.error;
}

struct BadScriptCase {
    const char* text;
    int line;
};

class BadScript : public ::testing::TestWithParam<BadScriptCase> {};

TEST_P(BadScript, ReportsTheLine) {
    auto r = parseScript(GetParam().text);
    EXPECT_EQ(r.errorLine, GetParam().line) << GetParam().text;
    EXPECT_FALSE(r.error.empty());
    // Even the good line before the bad one, as advance 1 before fly 2, is not handed out, so half
    // a script cannot be run.
    EXPECT_TRUE(r.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScript,
    ::testing::Values(
        BadScriptCase{"advance 1\nfly 2\n", 2}, BadScriptCase{"tap 1 2x\n", 1},
        BadScriptCase{"advance\n", 1}, BadScriptCase{"advance -3\n", 1},
        BadScriptCase{"\n\ndialog maybe\n", 3}, BadScriptCase{"reward ok\n", 1},
        BadScriptCase{"clock 2026-13-01 00:00:00\n", 1},
        BadScriptCase{"expect-node 1/2 size 3\n", 1},
        BadScriptCase{"expect-frame a.png maybe\n", 1}, BadScriptCase{"tap-frame a.png 0\n", 1},
        BadScriptCase{"expect-text \"unclosed\n", 1},
        // Numbers no conversion could take, or that would run for ever.
        BadScriptCase{"tap-frame a.png 1e30\n", 1}, BadScriptCase{"tap-frame a.png 2.5\n", 1},
        BadScriptCase{"reward ok 2147483648\n", 1}, BadScriptCase{"reward ok 1.5\n", 1},
        BadScriptCase{"expect-sound 1e30\n", 1}, BadScriptCase{"expect-sound nan\n", 1},
        BadScriptCase{"clock 9223372036854775807\n", 1}, BadScriptCase{"clock 253402300800\n", 1},
        BadScriptCase{"advance 1e19\n", 1}, BadScriptCase{"advance 86401\n", 1},
        BadScriptCase{"away 1e19\n", 1}, BadScriptCase{"tap 1e300 5\n", 1}));

TEST(ScriptParse, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    // One step further each of these is refused in the table above: advance 86401, clock
    // 253402300800 and reward ok 2147483648.
    auto r = parseScript(
        "clock 253402300799\nadvance 86400\naway 3153600000\ntap-frame a.png 1000000\n"
        "reward ok 2147483647\nreward ok -2147483648\nexpect-sound 16\ntap -1000000 1000000\n");
    EXPECT_EQ(r.errorLine, 0) << r.error;
    EXPECT_EQ(r.lines.size(), 8u);
}

TEST(ScriptParse, AnOutOfRangeNumberSaysWhatTheCommandTakes) {
    auto r = parseScript("advance 1e19\n");
    EXPECT_NE(r.error.find("advance takes seconds from 0 to 86400"), std::string::npos) << r.error;
}

TEST(ScriptClock, LocalTimeAndEpoch) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    long long t = 0;
    ASSERT_TRUE(desktop::parseClockValue({"2026-01-02", "09:00:00"}, t));
    // Tokyo is nine hours ahead of UTC, so 09:00 there is midnight UTC of the same date.
    EXPECT_EQ(t, 1767312000LL);  // 2026-01-02 00:00:00 UTC
    // A single word is read as seconds since 1970 and needs no time zone; a date on its own,
    // without its time, is refused below.
    ASSERT_TRUE(desktop::parseClockValue({"1767312000"}, t));
    EXPECT_EQ(t, 1767312000LL);
    EXPECT_FALSE(desktop::parseClockValue({"2026-01-02"}, t));
    EXPECT_FALSE(desktop::parseClockValue({"12ab"}, t));
}
