#pragma once
/// A fresh game per test: an empty store in a temporary folder, a virtual clock, a seeded random
/// source, a fixed time zone, no leftover singletons or observers, and the test's log lines.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/GameReset.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaBuyDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/MsgManager.h"
#include "Data/ShopDataManager.h"
#include "Data/TreasureDataManager.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/Ref.h"
#include "core/UserDefault.h"

class GameTestFixture : public ::testing::Test {
protected:
    /// 2014-06-15 12:00:00 in Tokyo.
    static constexpr int64_t kStartTime = 1402801200;

    void SetUp() override {
        setTimeZone("Asia/Tokyo");
        m_clock.setSeconds(kStartTime);
        pollen::Clock::install(&m_clock);
        pollen::Random::getInstance()->seed(12345);

        char pattern[] = "/tmp/buzzkin-test-XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_dataDir = dir;
        pollen::FileUtils::getInstance()->setWritablePath(m_dataDir);
        pollen::UserDefault::getInstance()->open(storePath());

        pollen::setLogToStdout(false);
        m_logSink = pollen::addLogSink([this](const std::string& line) { m_log.push_back(line); });
        resetSingletons();
    }

    void TearDown() override {
        resetSingletons();
        pollen::Director::getInstance()->startAnimation();
        pollen::AutoreleasePool::getInstance()->clear();
        pollen::removeLogSink(m_logSink);
        pollen::setLogToStdout(true);
        pollen::UserDefault::getInstance()->close();
        pollen::Clock::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }

    static void setTimeZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

    /// Seconds since the epoch of a local calendar time in the current time zone.
    static int64_t localEpoch(int year, int month, int day, int hour = 12, int minute = 0,
                              int second = 0) {
        std::tm fields{};
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = second;
        fields.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&fields));
    }

    std::string storePath() const { return m_dataDir + "/" + pollen::UserDefault::FILE_NAME; }

    /// Closes the store (flushing what is pending) and opens it again, as the next launch.
    void reopenStore() {
        pollen::UserDefault::getInstance()->close();
        pollen::UserDefault::getInstance()->open(storePath());
    }

    /// Forgets every manager and record, as a new process would.
    static void resetSingletons() { purgeGameManagers(); }

    bool hasLog(const std::string& text) const {
        return std::any_of(m_log.begin(), m_log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    int countLog(const std::string& text) const {
        return static_cast<int>(std::count_if(
            m_log.begin(), m_log.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    pollen::VirtualClock m_clock;
    std::string m_dataDir;
    std::vector<std::string> m_log;
    int m_logSink = 0;
};
