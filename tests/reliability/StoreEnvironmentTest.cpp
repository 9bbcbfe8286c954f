// The store against what a phone's environment does to its files: a save missing or emptied
// beside a good copy, damage, and environment faults (permissions, a read-only folder, the
// name taken by a directory or a dangling link, a full disk, failing reads, a lock). Damage and
// missing saves are replaced by the good copy; the environment never moves or replaces a file,
// and nothing a file held is lost.
//
// Every case starts from the same two saves: the store file holds generation 2 and the last
// good copy generation 1, so what the store plays on tells where it came from.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "FailingVfs.h"
#include "PermissionDenial.h"
#include "StoreGenerations.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using namespace pollen;
using reliability::FailingVfs;
using reliability::PermissionDenial;
using reliability::StoreEntries;
using reliability::StoreGenerations;

namespace {

constexpr int COPY_GENERATION = 1;
constexpr int FILE_GENERATION = 2;
constexpr int SESSION_GENERATION = 3;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compared as a whole without printing them: a failure names the file, not its bytes.
bool sameBytes(const std::string& path, const std::string& bytes) {
    return readBytes(path) == bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The generation a file holds read through a connection of its own, or -1.
int generationIn(const std::string& path) {
    StoreEntries entries;
    std::string problem;
    if (!StoreGenerations::readFile(path, entries, problem)) return -1;
    return StoreGenerations::match(entries, problem);
}

class StoreEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/store-environment-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_path = m_dir + "/" + UserDefault::FILE_NAME;
        m_good = m_path + UserDefault::GOOD_COPY_SUFFIX;
        setLogToStdout(false);
        FailingVfs::instance().disarm();
        store()->setBusyTimeout(100);
    }

    void TearDown() override {
        FailingVfs::instance().disarm();
        store()->close();
        store()->setBusyTimeout(2000);
        store()->setGoodCopyInterval(20, 15 * 60);
        setLogToStdout(true);
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        for (const auto& entry : fs::recursive_directory_iterator(m_dir, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(m_dir, ec);
    }

    UserDefault* store() { return UserDefault::getInstance(); }

    /// The file at generation 2, the good copy one behind at generation 1.
    void seedSaves() {
        ASSERT_TRUE(store()->open(m_path));
        StoreGenerations::apply(store(), COPY_GENERATION);
        store()->close();  // a clean close refreshes the copy
        const std::string older = readBytes(m_good);
        ASSERT_TRUE(store()->open(m_path));
        StoreGenerations::apply(store(), FILE_GENERATION);
        store()->close();
        writeBytes(m_good, older);
        ASSERT_EQ(generationIn(m_path), FILE_GENERATION);
        ASSERT_EQ(generationIn(m_good), COPY_GENERATION);
    }

    int loadedGeneration() {
        std::string problem;
        return StoreGenerations::match(store()->getAllEntries(), problem);
    }

    bool logContains(const std::string& text) const { return m_log.contains(text); }

    std::vector<std::string> brokenFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_dir, ec)) {
            std::string name = entry.path().filename().string();
            if (name.find(".broken-") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    std::string m_dir;
    std::string m_path;
    std::string m_good;
    pollen::testing_support::LogCapture m_log;
};

// ---------------------------------------------------------------------------------------------
// No save, or a damaged one, beside a good copy

TEST_F(StoreEnvironmentTest, AMissingEmptyOrDamagedFileIsReplacedByTheGoodCopyAndKept) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> arrange;
        bool fileKept;  // a file took the name, and it is kept aside as found
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string& path) { fs::remove(path); }, false},
        {"empty (0 bytes)", [](const std::string& path) { writeBytes(path, ""); }, true},
        {"a database without tables",
         [](const std::string& path) {
             fs::remove(path);
             exec(path, "PRAGMA user_version = 7");
         },
         true},
        {"a database of other tables",
         [](const std::string& path) {
             fs::remove(path);
             exec(path, "CREATE TABLE settings(name, value); INSERT INTO settings VALUES(1, 2)");
         },
         true},
        {"a store table without a unique key",
         [](const std::string& path) {
             fs::remove(path);
             exec(path,
                  "CREATE TABLE store(key TEXT, type TEXT, value); "
                  "INSERT INTO store VALUES('generation', 'int', 2)");
         },
         true},
        {"a wrong checksum",
         [](const std::string& path) { exec(path, "UPDATE store_digest SET value = value + 1"); },
         true},
        {"not a database",
         [](const std::string& path) { writeBytes(path, std::string(5000, 'x')); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_dir)) fs::remove(entry.path(), ec);
        seedSaves();
        if (HasFatalFailure()) return;
        const std::string copyBytes = readBytes(m_good);
        c.arrange(m_path);
        const std::string found = readBytes(m_path);
        m_log.clear();

        ASSERT_TRUE(store()->open(m_path));
        EXPECT_EQ(store()->getLoad(), STORE_LOAD_RESTORED);
        EXPECT_EQ(loadedGeneration(), COPY_GENERATION);
        EXPECT_TRUE(logContains("restored the last good copy"));
        EXPECT_TRUE(sameBytes(m_good, copyBytes)) << "the copy itself stays";
        std::vector<std::string> kept;
        for (const std::string& name : brokenFiles()) {
            if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
                kept.push_back(name);
        }
        if (c.fileKept) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(sameBytes(m_dir + "/" + kept[0], found)) << "kept as it was found";
        } else {
            EXPECT_TRUE(kept.empty());
        }

        // The restored store saves on, and its copy follows it (never a fresh store).
        StoreGenerations::apply(store(), SESSION_GENERATION);
        EXPECT_TRUE(store()->flush());
        store()->close();
        EXPECT_EQ(generationIn(m_path), SESSION_GENERATION);
        EXPECT_EQ(generationIn(m_good), SESSION_GENERATION);
    }
}

// ---------------------------------------------------------------------------------------------
// The environment

struct Paths {
    std::string dir;
    std::string path;
    std::string good;
};

struct EnvironmentCase {
    const char* name;
    bool byPermissions;  ///< needs file permissions that deny this process
    bool throughVfs;     ///< the fault comes from the fault VFS
    std::function<void(const Paths&)> fault;
    std::function<void(const Paths&)> lift;
    StoreLoad load;
    int playedGeneration;
    /// Whether the session's save goes through once the fault ends. A session that started on
    /// the good copy never writes over a file that holds a save it did not read.
    bool savesAfterLift;
};

/// Another connection in the middle of a write, as another process might be.
struct HeldLock {
    sqlite3* db = nullptr;
    void take(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    void release() {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
};

std::vector<EnvironmentCase> permissionCases() {
    using fs::perms;
    return {
        // SQLite gives the -wal and -shm it makes meanwhile the file's mode; whatever made the
        // file read only and undoes it undoes it for them too.
        {"the file is read only", true, false,
         [](const Paths& p) { fs::permissions(p.path, perms::owner_read); },
         [](const Paths& p) {
             std::error_code ec;
             for (const char* suffix : {"", "-wal", "-shm"})
                 fs::permissions(p.path + suffix, perms::owner_read | perms::owner_write, ec);
         },
         STORE_LOAD_FILE_READ_ONLY, FILE_GENERATION, true},
        {"the file cannot be read", true, false,
         [](const Paths& p) { fs::permissions(p.path, perms::none); },
         [](const Paths& p) { fs::permissions(p.path, perms::owner_read | perms::owner_write); },
         STORE_LOAD_GOOD_COPY, COPY_GENERATION, false},
        {"the folder is read only", true, false,
         [](const Paths& p) { fs::permissions(p.dir, perms::owner_read | perms::owner_exec); },
         [](const Paths& p) { fs::permissions(p.dir, perms::owner_all); },
         STORE_LOAD_FILE_READ_ONLY, FILE_GENERATION, true},
    };
}

std::vector<EnvironmentCase> otherEnvironmentCases() {
    auto lock = std::make_shared<HeldLock>();
    return {
        {"a directory takes the name", false, false,
         [](const Paths& p) {
             fs::rename(p.path, p.dir + "/elsewhere.sqlite3");
             fs::create_directory(p.path);
         },
         [](const Paths& p) { fs::remove(p.path); }, STORE_LOAD_GOOD_COPY, COPY_GENERATION, true},
        {"a link to nothing takes the name", false, false,
         [](const Paths& p) {
             fs::remove(p.path);
             fs::create_symlink(p.dir + "/card/store.sqlite3", p.path);
         },
         [](const Paths& p) { fs::create_directory(p.dir + "/card"); }, STORE_LOAD_GOOD_COPY,
         COPY_GENERATION, true},
        {"the disk is full", false, true,
         [](const Paths&) {
             FailingVfs::instance().failEvery(FailingVfs::OPERATION_WRITE, SQLITE_FULL);
         },
         [](const Paths&) { FailingVfs::instance().disarm(); }, STORE_LOAD_FILE, FILE_GENERATION,
         true},
        {"reads of the file fail", false, true,
         [](const Paths&) {
             FailingVfs::instance().failEvery(FailingVfs::OPERATION_READ, SQLITE_IOERR_READ,
                                              std::string("/") + UserDefault::FILE_NAME);
         },
         [](const Paths&) { FailingVfs::instance().disarm(); }, STORE_LOAD_GOOD_COPY,
         COPY_GENERATION, false},
        {"another process holds the write lock", false, false,
         [lock](const Paths& p) { lock->take(p.path); }, [lock](const Paths&) { lock->release(); },
         STORE_LOAD_FILE_READ_ONLY, FILE_GENERATION, true},
    };
}

class EnvironmentRun : public StoreEnvironmentTest {
protected:
    /// Runs one case; false when the machine could not produce the fault (nothing checked).
    bool run(const EnvironmentCase& c) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        for (const auto& entry : fs::directory_iterator(m_dir)) fs::remove_all(entry.path(), ec);
        seedSaves();
        if (HasFatalFailure()) return true;
        const Paths paths{m_dir, m_path, m_good};
        const std::string fileBytes = readBytes(m_path);
        const std::string copyBytes = readBytes(m_good);
        std::unique_ptr<PermissionDenial> denial;
        if (c.byPermissions) denial = std::make_unique<PermissionDenial>();
        c.fault(paths);
        if (c.byPermissions && !PermissionDenial::refused(m_path, O_RDONLY) &&
            !PermissionDenial::refused(m_path, O_WRONLY) &&
            !PermissionDenial::refused(m_dir + "/probe", O_WRONLY | O_CREAT)) {
            fs::remove(m_dir + "/probe", ec);
            c.lift(paths);
            return false;
        }
        m_log.clear();

        store()->open(m_path, c.throughVfs ? FailingVfs::NAME : "");
        EXPECT_EQ(store()->getLoad(), c.load);
        EXPECT_EQ(loadedGeneration(), c.playedGeneration);
        StoreGenerations::apply(store(), SESSION_GENERATION);
        EXPECT_FALSE(store()->flush()) << "the save cannot go through yet";
        EXPECT_TRUE(store()->hasPendingChanges()) << "it waits for the next flush";
        EXPECT_TRUE(brokenFiles().empty()) << "nothing is moved aside for the environment";

        c.lift(paths);
        EXPECT_EQ(store()->flush(), c.savesAfterLift);
        if (getenv("BUZZKIN_STORE_LOG")) {
            for (const std::string& line : m_log.lines()) std::printf("%s\n", line.c_str());
        }
        store()->close();
        denial.reset();
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        EXPECT_TRUE(brokenFiles().empty());
        if (c.savesAfterLift) {
            EXPECT_EQ(generationIn(m_path), SESSION_GENERATION);
            EXPECT_EQ(generationIn(m_good), SESSION_GENERATION);
        } else {
            EXPECT_TRUE(sameBytes(m_path, fileBytes)) << "the file holds its save as it was";
            EXPECT_TRUE(sameBytes(m_good, copyBytes)) << "and so does the copy";
        }
        return true;
    }
};

TEST_F(EnvironmentRun, FaultsOfTheEnvironmentMoveNothingAndLoseNothing) {
    for (const EnvironmentCase& c : otherEnvironmentCases()) EXPECT_TRUE(run(c)) << c.name;
}

TEST_F(EnvironmentRun, DeniedPermissionsMoveNothingAndLoseNothing) {
    std::vector<std::string> skipped;
    for (const EnvironmentCase& c : permissionCases()) {
        if (!run(c)) skipped.push_back(c.name);
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped.size() << " permission cases could not deny anything on this "
                     << "machine (file permissions do not bind this process), first: "
                     << skipped.front();
    }
}

// A fresh start beside a copy it cannot read saves nothing: the next launch tries the copy
// again, and no fresh store ever takes the place of either file.
TEST_F(EnvironmentRun, AFreshStartBesideAnUnreadableCopySavesNothing) {
    seedSaves();
    const std::string copyBytes = readBytes(m_good);
    fs::remove(m_path);
    FailingVfs::instance().failEvery(FailingVfs::OPERATION_READ, SQLITE_IOERR_READ,
                                     UserDefault::GOOD_COPY_SUFFIX);
    store()->open(m_path, FailingVfs::NAME);
    EXPECT_EQ(store()->getLoad(), STORE_LOAD_FRESH);
    store()->setIntegerForKey("level", 1);
    EXPECT_FALSE(store()->flush());
    store()->close();
    FailingVfs::instance().disarm();
    EXPECT_FALSE(fs::exists(m_path));
    EXPECT_TRUE(sameBytes(m_good, copyBytes));
    EXPECT_TRUE(logContains("nothing is saved"));

    ASSERT_TRUE(store()->open(m_path));
    EXPECT_EQ(store()->getLoad(), STORE_LOAD_RESTORED);
    EXPECT_EQ(loadedGeneration(), COPY_GENERATION);
}

}  // namespace
