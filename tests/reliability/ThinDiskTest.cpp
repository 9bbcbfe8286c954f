// The store on a real, small file system: a tmpfs mounted for the test in a mount namespace
// of the test's own. A disk full at launch moves nothing and the saves go through once space
// returns; a disk with 1.6 MB free takes every save of a ten-hour demo.
//
// Mounting needs CAP_SYS_ADMIN; where it is refused (CI containers) the tests skip, and the
// full disk is still covered through the fault VFS in StoreEnvironmentTest.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/GameReset.h"
#include "BalanceSimulation.h"
#include "DemoBot.h"
#include "DesktopUtils.h"
#include "StoreGenerations.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using pollen::UserDefault;
using reliability::StoreEntries;
using reliability::StoreGenerations;

namespace {

int generationIn(const std::string& path) {
    StoreEntries entries;
    std::string problem;
    if (!StoreGenerations::readFile(path, entries, problem)) return -1;
    return StoreGenerations::match(entries, problem);
}

/// Fills the file system holding `dir` to the last byte; returns the filler's path.
std::string fillDisk(const std::string& dir) {
    const std::string filler = dir + "/filler";
    std::FILE* out = std::fopen(filler.c_str(), "wb");
    std::vector<char> block(4096, 'f');
    if (out) {
        std::setvbuf(out, nullptr, _IONBF, 0);
        while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
        }
        // The last partial block, byte by byte.
        while (std::fwrite(block.data(), 1, 1, out) == 1) {
        }
        std::fclose(out);
    }
    return filler;
}

class ThinDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/store-thin-disk-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_sink = pollen::addLogSink([this](const std::string& line) { m_log.push_back(line); });
        pollen::setLogToStdout(false);
    }

    void TearDown() override {
        UserDefault::getInstance()->close();
        pollen::setLogToStdout(true);
        pollen::removeLogSink(m_sink);
        if (m_mounted) umount2(m_dir.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    /// A tmpfs of `size` (mount's syntax: 2m, 1600k) over the test folder; false with the
    /// reason when this machine does not allow it.
    bool mountSmallDisk(const char* size, std::string& why) {
        // A namespace of this process's own: the mount ends with it, whatever happens.
        static const int privateNamespace = [] {
            if (unshare(CLONE_NEWNS) != 0) return errno;
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
            return 0;
        }();
        if (privateNamespace != 0) {
            why = std::string("no mount namespace: ") + std::strerror(privateNamespace);
            return false;
        }
        const std::string options = std::string("size=") + size + ",mode=0700";
        if (mount("tmpfs", m_dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return false;
        }
        m_mounted = true;
        return true;
    }

    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : m_log) n += line.find(text) != std::string::npos;
        return n;
    }

    std::string m_dir;
    std::vector<std::string> m_log;
    int m_sink = 0;
    bool m_mounted = false;
};

TEST_F(ThinDiskTest, AFullDiskAtLaunchMovesNothingAndTheSavesGoThroughWhenSpaceReturns) {
    std::string why;
    if (!mountSmallDisk("2m", why)) GTEST_SKIP() << why;
    const std::string path = m_dir + "/" + UserDefault::FILE_NAME;
    // A session that ended without closing: its save waits in the -wal, so the launch checks
    // the file in full.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        UserDefault* store = UserDefault::getInstance();
        store->open(path);
        StoreGenerations::apply(store, 1);
        store->close();
        store->open(path);
        StoreGenerations::apply(store, 2);
        _exit(store->flush() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(path + "-wal"));
    const std::string filler = fillDisk(m_dir);

    UserDefault* store = UserDefault::getInstance();
    store->open(path);
    std::string problem;
    EXPECT_EQ(StoreGenerations::match(store->getAllEntries(), problem), 2) << problem;
    // Small saves may still fit where the -wal already has room; this one does not.
    store->setStringForKey("padding", std::string(300 * 1024, 'p'));
    EXPECT_FALSE(store->flush()) << "the disk is full";
    EXPECT_GT(count("disk is full"), 0);
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
            << "moved aside: " << entry.path();
    }

    fs::remove(filler);
    EXPECT_TRUE(store->flush()) << "space is back";
    store->deleteValueForKey("padding");
    StoreGenerations::apply(store, 3);
    EXPECT_TRUE(store->flush());
    store->close();
    EXPECT_EQ(generationIn(path), 3);
    EXPECT_EQ(generationIn(path + UserDefault::GOOD_COPY_SUFFIX), 3);
}

TEST_F(ThinDiskTest, ADiskWithLittleRoomTakesEverySaveOfATenHourDemo) {
    std::string why;
    if (!mountSmallDisk("1600k", why)) GTEST_SKIP() << why;
    desktop::Options options;
    options.dataDir = m_dir;
    options.seed = 1;
    desktop::DemoSummary summary;
    {
        pollen::HeadlessHost host(desktop::headlessOptions(options));
        ASSERT_TRUE(host.prepare(why)) << why;
        OsUtils::setSharedUtils(std::make_unique<desktop::DesktopUtils>());
        // Only the saves matter here, so the bot's waits run in the simulation's long frames.
        summary = desktop::playDemo(host, 600, nullptr, desktop::SIMULATION_FRAME_SECONDS);
        host.enterBackground();
        host.shutDown();
        OsUtils::setSharedUtils(nullptr);
        purgeGameManagers();
    }
    const int saves = count("全データが保存されました");
    const int failed = count("save rolled back");
    std::uintmax_t wal = 0;
    std::error_code ec;
    if (fs::exists(m_dir + "/store.sqlite3-wal")) wal = fs::file_size(m_dir + "/store.sqlite3-wal");
    std::printf(
        "ten hours on 1.6 MB: %d saves of the whole game, %d failed, level %d; store %ju "
        "bytes, good copy %ju bytes, WAL %ju bytes\n",
        saves, failed, summary.progress.level,
        static_cast<std::uintmax_t>(fs::file_size(m_dir + "/store.sqlite3", ec)),
        static_cast<std::uintmax_t>(fs::file_size(m_dir + "/store.sqlite3.good", ec)), wal);
    EXPECT_GT(saves, 500);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(count("changes not saved"), 0);

    UserDefault* store = UserDefault::getInstance();
    store->open(m_dir + "/" + UserDefault::FILE_NAME);
    EXPECT_EQ(store->getLoad(), pollen::STORE_LOAD_FILE);
    EXPECT_EQ(store->getIntegerForKey("level", 0), summary.progress.level)
        << "the last save is on disk";
    EXPECT_EQ(store->getIntegerForKey("money_money", -1), summary.progress.honey);
}

}  // namespace
