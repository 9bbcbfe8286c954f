#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "FailingVfs.h"
#include "StoreGenerations.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using namespace pollen;
using reliability::FailingVfs;
using reliability::StoreEntries;
using reliability::StoreGenerations;

namespace {

// The generation a file holds as another connection reads it, or -1 (with why) when it is
// unreadable or a mixture.
int generationInFile(const std::string& path, std::string& problem) {
    StoreEntries entries;
    if (!StoreGenerations::readFile(path, entries, problem)) return -1;
    return StoreGenerations::match(entries, problem);
}

class StoreIoErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/store-io-error-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_path = m_dir + "/store.sqlite3";
        setLogToStdout(false);
        FailingVfs::instance().disarm();
    }

    void TearDown() override {
        FailingVfs::instance().disarm();
        UserDefault::getInstance()->close();
        UserDefault::getInstance()->setGoodCopyInterval(20, 60);
        setLogToStdout(true);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    bool logContains(const std::string& text) const { return m_log.contains(text); }

    std::string m_dir;
    std::string m_path;
    pollen::testing_support::LogCapture m_log;
};

TEST_F(StoreIoErrorTest, EveryFailedWriteOrSyncOfAFlushKeepsThePreviousSave) {
    struct FaultCase {
        const char* name;
        FailingVfs::Operation operation;
        int errorCode;
    };
    const std::vector<FaultCase> cases = {
        {"write error", FailingVfs::OPERATION_WRITE, SQLITE_IOERR_WRITE},
        {"disk full", FailingVfs::OPERATION_WRITE, SQLITE_FULL},
        {"sync error", FailingVfs::OPERATION_SYNC, SQLITE_IOERR_FSYNC},
    };
    FailingVfs& vfs = FailingVfs::instance();
    UserDefault* store = UserDefault::getInstance();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_dir)) fs::remove(entry.path(), ec);
        // A good copy after every flush, so the faults reach the copy's writes as well.
        store->setGoodCopyInterval(1, 0);
        ASSERT_TRUE(store->open(m_path, FailingVfs::NAME));
        int generation = 1;
        StoreGenerations::apply(store, generation);
        ASSERT_TRUE(store->flush());

        int copiedGeneration = generation;
        int failedSaves = 0;
        int failedCopies = 0;
        int savedAfterRetry = 0;  // a full disk: the writer folds the WAL in and tries again
        int failedFolds = 0;      // the save stands in the WAL; folding it into the file failed
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE("fault at call " + std::to_string(nth));
            ASSERT_LT(nth, 1000) << "the flush never got past its faults";
            StoreGenerations::apply(store, ++generation);
            m_log.clear();
            vfs.arm(c.operation, nth, c.errorCode);
            const bool saved = store->flush();
            const bool fired = vfs.fired();
            vfs.disarm();
            std::string problem;
            if (!fired) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(generationInFile(m_path, problem), generation) << problem;
                EXPECT_EQ(generationInFile(m_path + UserDefault::GOOD_COPY_SUFFIX, problem),
                          generation)
                    << problem;
                break;
            }
            if (!saved) {
                ++failedSaves;
                EXPECT_EQ(generationInFile(m_path, problem), generation - 1) << problem;
                EXPECT_TRUE(logContains("the previous save is kept"));
                EXPECT_TRUE(store->hasPendingChanges());
                EXPECT_TRUE(store->flush()) << "the next flush goes through";
                copiedGeneration = generation;
            } else if (logContains("was not refreshed")) {
                ++failedCopies;  // the save was committed; the fault hit the good copy
            } else if (logContains("trying the save again")) {
                ++savedAfterRetry;
                copiedGeneration = generation;
            } else {
                ++failedFolds;
                EXPECT_TRUE(logContains("folding the WAL")) << "a fault nobody reported";
                copiedGeneration = generation;
            }
            EXPECT_EQ(generationInFile(m_path, problem), generation) << problem;
            const std::string good = m_path + UserDefault::GOOD_COPY_SUFFIX;
            // Whole, and the newest generation whose copy went through.
            EXPECT_EQ(generationInFile(good, problem), copiedGeneration) << problem;
            EXPECT_FALSE(fs::exists(m_path + ".good-tmp"));
        }
        EXPECT_GT(failedSaves + savedAfterRetry, 0);
        EXPECT_GT(failedCopies, 0);
        if (c.errorCode == SQLITE_FULL) {
            EXPECT_GT(savedAfterRetry, 0);
        }
        std::printf(
            "%s: faults at every call 1..%d, failed saves %d, saved after a retry %d, failed "
            "folds %d, failed copies %d\n",
            c.name, vfs.calls(), failedSaves, savedAfterRetry, failedFolds, failedCopies);

        store->close();
        ASSERT_TRUE(store->open(m_path));
        EXPECT_FALSE(store->wasRestoredFromGoodCopy());
        std::string problem;
        EXPECT_EQ(StoreGenerations::match(store->getAllEntries(), problem), generation) << problem;
        store->close();
    }
}

// The writer is still inside a failing save when the game hands over its next flush, one key
// only. Written alone it would put a new tag on the old values; it goes back with the failed
// save instead, and both go out whole with the next flush.
TEST_F(StoreIoErrorTest, ASaveQueuedBehindAFailedOneNeverLandsWithoutIt) {
    FailingVfs& vfs = FailingVfs::instance();
    UserDefault* store = UserDefault::getInstance();
    ASSERT_TRUE(store->open(m_path, FailingVfs::NAME));
    StoreGenerations::apply(store, 1);
    ASSERT_TRUE(store->flush());

    vfs.arm(FailingVfs::OPERATION_WRITE, 1, SQLITE_IOERR_WRITE, 200);
    StoreGenerations::apply(store, 2);
    store->flushInBackground();
    store->setIntegerForKey("generation", 3);
    store->flushInBackground();
    EXPECT_FALSE(store->waitForWrites());
    EXPECT_TRUE(vfs.fired());
    vfs.disarm();
    std::string problem;
    EXPECT_EQ(generationInFile(m_path, problem), 1) << "still the first save, whole: " << problem;

    EXPECT_TRUE(store->flush());
    StoreEntries entries;
    ASSERT_TRUE(StoreGenerations::readFile(m_path, entries, problem)) << problem;
    // Generation 2's values under the tag the second flush set.
    std::map<std::string, std::string> want;
    for (const auto& [key, value] : StoreGenerations::expected(2)) want[key] = value.toString();
    want["generation"] = "3";
    std::map<std::string, std::string> got;
    for (const auto& [key, value] : entries) got[key] = value.toString();
    EXPECT_TRUE(got == want) << "the file holds " << got.size() << " keys, " << want.size()
                             << " expected";
    EXPECT_TRUE(logContains("the previous save is kept"));
}

}  // namespace
