/*
 * Checks a key-value store kept in an SQLite file: typed values, all-or-nothing saving and
 * recovery from damage. Tests change the store through the UserDefault singleton and read the file
 * through a second connection, so memory and disk are judged apart. Changes stay pending in memory
 * until flush or close writes them. On open, a damaged file is set aside under a ".broken-" name
 * and replaced by the last good copy, or by a fresh store. Each test has its own directory but
 * shares the singleton, so teardown must close it and reset its settings.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using namespace pollen;

namespace {

// A second, independent connection: what another process (or the next launch) would read.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path) {
        // Opened without the create flag, so looking at a missing file does not bring it into
        // being. The handle then fails its statements, and the readers below give their fallback
        // values.
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // Waits up to two seconds for a lock held by the store instead of failing at once.
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~RawDatabase() { sqlite3_close_v2(m_db); }

    bool exec(const std::string& sql) {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // "type|typeof(value)|value" for a key, or "" when the row is missing.
    std::string row(const std::string& key) {
        // Stays null when the statement cannot be prepared, for example without a store table.
        // Stepping a null statement yields no row and finalizing it does nothing, so the result is
        // "" as for a missing key.
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT type, typeof(value), value FROM store WHERE key = ?1", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column) {
                // The text is fetched before its byte count, because fetching may convert the
                // value and the count must describe the converted form.
                const unsigned char* text = sqlite3_column_text(statement, column);
                if (column > 0) out += "|";
                if (text) {
                    // Appends by length and not up to the first NUL, so "a\tb\0c" comes back with
                    // all 5 bytes. A NULL value leaves its field empty.
                    out.append(reinterpret_cast<const char*>(text),
                               sqlite3_column_bytes(statement, column));
                }
            }
        }
        sqlite3_finalize(statement);
        return out;
    }

    int rowCount() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM store", -1, &statement, nullptr);
        // Stays -1 when the query fails, which tells an unreadable table from an empty one.
        int count = -1;
        if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return count;
    }

private:
    sqlite3* m_db = nullptr;
};

// A missing file reads as an empty string. Binary mode keeps the bytes exact, which the
// comparisons of damaged files rely on.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The log capture is a member, so it is already listening when SetUp opens the store.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/userdefault-test-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_path = m_dir + "/store.sqlite3";
        // Set for each test because the instance is shared and a test may have lowered it.
        store()->setBusyTimeout(2000);
        ASSERT_TRUE(store()->open(m_path));
    }

    void TearDown() override {
        Clock::install(nullptr);  // a test's virtual clock has died with its body
        // Closed before the directory goes, since closing still writes pending changes and the
        // good copy there.
        store()->close();
        // Undoes the shorter interval one test sets on the shared instance.
        store()->setGoodCopyInterval(20, 60);
        std::error_code ec;
        // The error code overload does not throw, so a failed cleanup does not fail the test.
        fs::remove_all(m_dir, ec);
    }

    UserDefault* store() { return UserDefault::getInstance(); }

    // Drops what is in memory and loads the file again, so later reads show what was really saved.
    // The ASSERT leaves only this helper, not the calling test.
    void reopen() {
        store()->close();
        ASSERT_TRUE(store()->open(m_path));
    }

    bool logContains(const std::string& text) const { return m_log.contains(text); }

    // Lists names and not paths. Files moved along with the main one, such as its -wal, carry the
    // mark too, so one damaged store can give several entries.
    std::vector<std::string> brokenFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            std::string name = entry.path().filename().string();
            if (name.find(".broken-") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    std::string m_dir;
    std::string m_path;
    pollen::testing_support::LogCapture m_log;
};

// ---------------------------------------------------------------------------------------------
// Round trips and defaults

struct RoundTripCase {
    const char* name;
    StoreValue value;
    std::string rawRow;  // type|storage class|value as SQLite holds it
};

// The four makers set the type and the one field that belongs to it. Booleans share the integer
// field as 0 or 1.
StoreValue makeBool(bool b) {
    StoreValue v;
    v.type = STORE_TYPE_BOOL;
    v.integer = b ? 1 : 0;
    return v;
}
StoreValue makeInt(int64_t i) {
    StoreValue v;
    v.type = STORE_TYPE_INT;
    v.integer = i;
    return v;
}
StoreValue makeDouble(double d) {
    StoreValue v;
    v.type = STORE_TYPE_DOUBLE;
    v.real = d;
    return v;
}
StoreValue makeString(const std::string& s) {
    StoreValue v;
    v.type = STORE_TYPE_STRING;
    v.text = s;
    return v;
}

// Integers go through the 64-bit setter, so values beyond 32 bits are stored unclamped.
void setTyped(UserDefault* store, const std::string& key, const StoreValue& v) {
    switch (v.type) {
        case STORE_TYPE_BOOL:
            store->setBoolForKey(key, v.integer != 0);
            break;
        case STORE_TYPE_INT:
            store->setInteger64ForKey(key, v.integer);
            break;
        case STORE_TYPE_DOUBLE:
            store->setDoubleForKey(key, v.real);
            break;
        case STORE_TYPE_STRING:
            store->setStringForKey(key, v.text);
            break;
    }
}

// Reads with the getter of the value's own type, so no conversion is involved.
void expectTyped(UserDefault* store, const std::string& key, const StoreValue& v) {
    switch (v.type) {
        case STORE_TYPE_BOOL:
            // The default passed is the opposite of the expected value, so a missing key cannot
            // pass as a stored one.
            EXPECT_EQ(store->getBoolForKey(key, v.integer == 0), v.integer != 0);
            break;
        case STORE_TYPE_INT:
            // The default is one above the expected number: for -123 it is -122, so falling back
            // to it fails the check.
            EXPECT_EQ(store->getInteger64ForKey(key, v.integer + 1), v.integer);
            break;
        case STORE_TYPE_DOUBLE:
            EXPECT_EQ(store->getDoubleForKey(key, v.real + 1.0), v.real);
            break;
        case STORE_TYPE_STRING:
            EXPECT_EQ(store->getStringForKey(key, v.text + "x"), v.text);
            break;
    }
}

TEST_F(UserDefaultTest, EveryTypeSurvivesMemoryFileAndReopen) {
    // The raw rows fix the format in the file: booleans are integers, and a string of digits stays
    // text and does not turn into a number. The empty string still has a row, "string|text|",
    // unlike a missing key, which gives "".
    const std::vector<RoundTripCase> cases = {
        {"boolTrue", makeBool(true), "bool|integer|1"},
        {"boolFalse", makeBool(false), "bool|integer|0"},
        {"intZero", makeInt(0), "int|integer|0"},
        {"intNegative", makeInt(-123), "int|integer|-123"},
        {"intBeyond32Bits", makeInt(INT64_C(9876543210123)), "int|integer|9876543210123"},
        {"doubleTenth", makeDouble(0.1), "double|real|0.1"},
        {"doubleHuge", makeDouble(-1e300), "double|real|-1.0e+300"},
        {"stringEmpty", makeString(""), "string|text|"},
        {"stringJapanese", makeString("全データが保存されました。"),
         "string|text|全データが保存されました。"},
        {"stringDigits", makeString("1700000000"), "string|text|1700000000"},
        {"stringTabAndNul", makeString(std::string("a\tb\0c", 5)),
         "string|text|" + std::string("a\tb\0c", 5)},
    };
    for (const RoundTripCase& c : cases) setTyped(store(), c.name, c.value);
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectTyped(store(), c.name, c.value);  // pending, memory only
    }
    // Separates the first reads, answered from memory, from the raw reads, which can see just what
    // has been committed.
    ASSERT_TRUE(store()->flush());
    RawDatabase raw(m_path);
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raw.row(c.name), c.rawRow);
    }
    reopen();
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectTyped(store(), c.name, c.value);
    }
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    // One key is present, so the defaults below come from the absent key and not from an empty
    // store.
    store()->setIntegerForKey("present", 5);
    EXPECT_TRUE(store()->getBoolForKey("absent", true));
    EXPECT_FALSE(store()->getBoolForKey("absent", false));
    EXPECT_EQ(store()->getIntegerForKey("absent", 200), 200);
    EXPECT_EQ(store()->getInteger64ForKey("absent", -7), -7);
    EXPECT_EQ(store()->getDoubleForKey("absent", 2.5), 2.5);
    EXPECT_EQ(store()->getStringForKey("absent", "---"), "---");
    EXPECT_EQ(store()->getStringForKey("", "empty key"), "empty key");
    EXPECT_TRUE(m_log.lines().empty()) << "a missing key is normal, not worth a log line";
}

TEST_F(UserDefaultTest, DeleteHidesTheValueAndRemovesTheRowOnFlush) {
    store()->setIntegerForKey("level", 12);
    ASSERT_TRUE(store()->flush());
    store()->deleteValueForKey("level");
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 1);
    // The deletion is pending at this point: the getter already hides the value while another
    // connection still finds the row.
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.row("level"), "int|integer|12") << "not saved before flush";
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(raw.row("level"), "");
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 1);
}

TEST_F(UserDefaultTest, IntReadsClampOutOfRangeValues) {
    // Five billion is beyond the int range of about 2.1 billion either way, so the int getter
    // gives its nearest limit. The 64-bit getter below shows that the stored value itself was not
    // cut down.
    store()->setInteger64ForKey("big", INT64_C(5000000000));
    store()->setInteger64ForKey("small", INT64_C(-5000000000));
    EXPECT_EQ(store()->getIntegerForKey("big", 0), INT_MAX);
    EXPECT_EQ(store()->getIntegerForKey("small", 0), INT_MIN);
    EXPECT_EQ(store()->getInteger64ForKey("big", 0), INT64_C(5000000000));
    EXPECT_TRUE(logContains("clamped"));
}

TEST_F(UserDefaultTest, NonFiniteDoublesAreRefused) {
    store()->setDoubleForKey("rate", 0.5);
    store()->setDoubleForKey("rate", std::numeric_limits<double>::quiet_NaN());
    store()->setDoubleForKey("rate", std::numeric_limits<double>::infinity());
    // The two refused writes leave the earlier 0.5 in place; they neither erase it nor replace it
    // with a zero.
    EXPECT_EQ(store()->getDoubleForKey("rate", 0.0), 0.5);
    EXPECT_TRUE(logContains("non-finite"));
}

// ---------------------------------------------------------------------------------------------
// Saving: all or nothing

TEST_F(UserDefaultTest, NothingReachesTheFileBeforeFlushAndEverythingAfter) {
    store()->setIntegerForKey("money_money", 200);
    store()->setIntegerForKey("dia_money", 3);
    store()->setStringForKey("lastLoginTime", "1700000000");
    store()->setBoolForKey("isSound", true);
    EXPECT_TRUE(store()->hasPendingChanges());

    RawDatabase raw(m_path);
    // Zero and not -1: opening has already created the table, and it is still empty.
    EXPECT_EQ(raw.rowCount(), 0);
    ASSERT_TRUE(store()->flush());
    EXPECT_FALSE(store()->hasPendingChanges());
    EXPECT_EQ(raw.rowCount(), 4);
    EXPECT_EQ(raw.row("money_money"), "int|integer|200");
    EXPECT_EQ(raw.row("lastLoginTime"), "string|text|1700000000");
}

// Saves a first value to have something to fall back to, then makes one insert of the next save
// fail. The whole save must be undone in the file but kept as pending in memory, so that a later
// flush can write it.
TEST_F(UserDefaultTest, AFailedFlushKeepsThePreviousSaveAndTheNextFlushRetries) {
    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());

    // Another connection makes the last write of the next save fail halfway through.
    RawDatabase raw(m_path);
    // The trigger aborts just the insert of the key 'zz', so the writes of "a" and "b" are
    // acceptable on their own and vanish only if they share one transaction with it.
    ASSERT_TRUE(
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON store WHEN NEW.key = 'zz' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    store()->setIntegerForKey("a", 2);
    store()->setStringForKey("b", "new");
    store()->setIntegerForKey("zz", 9);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(raw.row("a"), "int|integer|1");
    EXPECT_EQ(raw.row("b"), "");
    EXPECT_EQ(store()->getIntegerForKey("a", 0), 2) << "memory keeps the change";
    // The change must still count as pending, or the flush after the trigger is dropped would have
    // nothing to write.
    EXPECT_TRUE(store()->hasPendingChanges());
    EXPECT_TRUE(logContains("rolled back"));

    ASSERT_TRUE(raw.exec("DROP TRIGGER refuse"));
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(raw.row("a"), "int|integer|2");
    EXPECT_EQ(raw.row("b"), "string|text|new");
    EXPECT_EQ(raw.row("zz"), "int|integer|9");
}

TEST_F(UserDefaultTest, AFlushBlockedByAnotherWriterWaitsForTheNextOne) {
    // With no waiting time the flush fails at once on the lock; with the fixture's two seconds it
    // would first wait them out.
    store()->setBusyTimeout(0);
    RawDatabase raw(m_path);
    // Takes SQLite's write lock straight away, without having to write anything.
    ASSERT_TRUE(raw.exec("BEGIN IMMEDIATE"));
    store()->setIntegerForKey("room", 4);
    EXPECT_FALSE(store()->flush());
    ASSERT_TRUE(raw.exec("COMMIT"));
    // Releasing the lock does not complete the failed flush by itself; the value goes to the file
    // with the next call.
    EXPECT_EQ(raw.row("room"), "");
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(raw.row("room"), "int|integer|4");
}

TEST_F(UserDefaultTest, AKilledSaverLeavesEitherTheOldOrTheNewSaveWhole) {
    // An SQLite connection must not be carried across fork, so the parent closes the store and the
    // child opens its own.
    store()->close();
    constexpr int KEYS = 40;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Saves generation after generation until it is killed somewhere in the middle.
            UserDefault* saver = UserDefault::getInstance();
            saver->open(m_path);
            // Has no end of its own; the parent's kill is the way out. All 40 keys get the same
            // number, so a torn save would show two different numbers.
            for (int generation = 1;; ++generation) {
                for (int k = 0; k < KEYS; ++k) {
                    saver->setIntegerForKey("key" + std::to_string(k), generation);
                }
                saver->flush();
            }
        }
        // The delay grows from 3 ms to 38 ms over the six rounds, so the kill falls at different
        // points of the child's work.
        usleep(static_cast<useconds_t>(3000 + round * 7000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so its locks are released before the file is read.
        waitpid(child, &status, 0);

        RawDatabase raw(m_path);
        std::set<std::string> generations;
        // The set collapses equal rows: a whole save leaves one entry. A child killed before its
        // first save also leaves one, either the save of the round before or "" for 40 missing
        // keys.
        for (int k = 0; k < KEYS; ++k) generations.insert(raw.row("key" + std::to_string(k)));
        EXPECT_EQ(generations.size(), 1u) << "a save is all or nothing";

        m_log.clear();
        ASSERT_TRUE(store()->open(m_path));
        // A kill in the middle of a save is an ordinary interruption, so opening must recover
        // without treating the file as damaged.
        EXPECT_TRUE(brokenFiles().empty());
        store()->close();
    }
}

TEST_F(UserDefaultTest, CloseSavesPendingChanges) {
    store()->setIntegerForKey("exp", 42);
    store()->close();
    // Read after close and without a flush in the test, so the row can only have been written by
    // close itself.
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.row("exp"), "int|integer|42");
}

// ---------------------------------------------------------------------------------------------
// Damaged files

std::string validDatabaseWithDamagedPages(const std::string& path) {
    { RawDatabase seed(path); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The page size is set before the first table, since it takes effect when the database is
    // first written. The 500 rows hold 80 hex characters each, about 40 KB of values, so there are
    // plenty of pages beyond the first to damage.
    sqlite3_exec(db,
                 "PRAGMA page_size=1024; CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, "
                 "type TEXT NOT NULL, value);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                 "INSERT INTO store SELECT 'key' || i, 'string', hex(randomblob(40)) FROM n;",
                 nullptr, nullptr, nullptr);
    // Closing finishes the database file, so the bytes read next are complete.
    sqlite3_close(db);
    std::string bytes = readFile(path);
    // Keep the 100-byte header and the schema page; trash what follows.
    for (size_t i = 1024; i < bytes.size() && i < 1024 * 6; ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// The three kinds of damage are found in different ways: no SQLite header, a good header with
// ruined pages, and a sound database whose table has the wrong columns. The outcome must be the
// same: the file is kept aside unchanged and an empty, usable store takes its place.
TEST_F(UserDefaultTest, DamagedFilesAreMovedAsideAndAFreshStoreStarts) {
    struct DamageCase {
        const char* name;
        std::string bytes;
    };
    std::string scratch = m_dir + "/scratch.sqlite3";
    std::vector<DamageCase> cases = {
        {"garbage", std::string(4096, 'x') + "not a database"},
        {"damagedPages", validDatabaseWithDamagedPages(scratch)},
        {"foreignTable", ""},
    };
    {
        // A real SQLite file whose `store` table has other columns.
        std::string foreign = m_dir + "/foreign.sqlite3";
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE store(id INTEGER, blob BLOB)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Fills the third case, whose bytes were left empty in the table above because this file
        // has to be built first.
        cases[2].bytes = readFile(foreign);
    }

    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The store must let go of the file before it is replaced; closing also writes a good
        // copy, which is removed again below.
        store()->close();
        // Clears what the previous case set aside, so the count of moved files belongs to this
        // case.
        for (const std::string& name : brokenFiles()) fs::remove(m_dir + "/" + name);
        fs::remove(m_path + "-wal");
        fs::remove(m_path + "-shm");
        fs::remove(m_path + UserDefault::GOOD_COPY_SUFFIX);  // no copy to fall back to here
        writeFile(m_path, c.bytes);
        // A companion with recognisable content. It belongs to the damaged file, so it must move
        // with it and not be applied to the new store.
        writeFile(m_path + "-wal", "stale wal");
        m_log.clear();

        ASSERT_TRUE(store()->open(m_path));
        EXPECT_TRUE(store()->getAllEntries().empty());
        EXPECT_TRUE(logContains("damaged"));

        // The main file and its -wal (SQLite may have made an -shm beside them).
        std::string moved;
        bool walMoved = false;
        for (const std::string& name : brokenFiles()) {
            // Tells the main file from its companions by the last four characters; the length test
            // keeps the offset from going below zero.
            bool companion = name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 ||
                                                 name.compare(name.size() - 4, 4, "-shm") == 0);
            if (!companion) {
                EXPECT_TRUE(moved.empty()) << "moved aside once";
                moved = name;
            }
        }
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(readFile(m_dir + "/" + moved), c.bytes) << "the damaged save is kept as it was";
        // The -wal keeps the new name of its main file plus the suffix, so the pair can still be
        // opened together later.
        walMoved = readFile(m_dir + "/" + moved + "-wal") == "stale wal";
        EXPECT_TRUE(walMoved);
        // The fresh store may have a -wal of its own, so what is ruled out is the old content and
        // not the file.
        EXPECT_FALSE(fs::exists(m_path + "-wal") && readFile(m_path + "-wal") == "stale wal");

        store()->setIntegerForKey("level", 3);
        ASSERT_TRUE(store()->flush());
        reopen();
        EXPECT_EQ(store()->getIntegerForKey("level", 1), 3);
    }
}

// A file of zero bytes is what SQLite itself treats as a new database, so nothing is set aside and
// saving works.
TEST_F(UserDefaultTest, AnEmptyFileIsAFreshStoreNotADamagedOne) {
    store()->close();
    writeFile(m_path, "");
    ASSERT_TRUE(store()->open(m_path));
    EXPECT_TRUE(brokenFiles().empty());
    store()->setBoolForKey("isExplain", true);
    EXPECT_TRUE(store()->flush());
}

TEST_F(UserDefaultTest, UnusableRowsAreSkippedAndLeftInTheFile) {
    {
        RawDatabase raw(m_path);
        // A save from before the checksum: such rows are values, not damage of the file.
        ASSERT_TRUE(raw.exec("DROP TABLE store_digest"));
        // Two rows differ from the usual storage class but keep their value: 2 held as an integer
        // reads as the double 2.0, and 7.0 held as a real reads as the int 7. The word in an int
        // row, the unknown type and the NULL cannot be used.
        ASSERT_TRUE(
            raw.exec("INSERT INTO store VALUES ('good', 'int', 5), ('textInt', 'int', 'five'), "
                     "('oddType', 'blob', x'00'), ('nullValue', 'string', NULL), "
                     "('realDouble', 'double', 2), ('intAsReal', 'int', 7.0)"));
    }
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("good", 0), 5);
    EXPECT_EQ(store()->getIntegerForKey("textInt", -1), -1);
    EXPECT_EQ(store()->getStringForKey("oddType", "default"), "default");
    EXPECT_EQ(store()->getStringForKey("nullValue", "default"), "default");
    EXPECT_EQ(store()->getDoubleForKey("realDouble", 0.0), 2.0);
    EXPECT_EQ(store()->getIntegerForKey("intAsReal", 0), 7);
    EXPECT_TRUE(logContains("skipped stored key 'textInt'"));
    EXPECT_TRUE(logContains("skipped stored key 'oddType'"));

    // A later save of another key must write just its own row; the skipped one has to survive it
    // untouched.
    store()->setIntegerForKey("good", 6);
    ASSERT_TRUE(store()->flush());
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.row("textInt"), "int|text|five");
}

// ---------------------------------------------------------------------------------------------
// Unclean exits and the last good copy

// Writes `keys` string values tagged with `generation` and flushes them.
void saveGeneration(UserDefault* store, int generation, int keys = 120) {
    // With the default 120 keys the values alone take about 6 KB, so the file extends past the
    // first 4096 bytes that damagePages leaves alone.
    for (int k = 0; k < keys; ++k) {
        store->setStringForKey("key" + std::to_string(k),
                               "generation " + std::to_string(generation) + std::string(40, 'g'));
    }
    // Saved in the same flush as the strings, so this one number tells which save a file holds.
    store->setIntegerForKey("generation", generation);
    ASSERT_TRUE(store->flush());
}

int storedGeneration(const std::string& path) {
    RawDatabase raw(path);
    std::string row = raw.row("generation");
    // Takes the part after the last bar: "int|integer|7" gives 7. A missing file, table or row
    // gives -1.
    return row.empty() ? -1 : std::stoi(row.substr(row.rfind('|') + 1));
}

// Overwrites everything after the first page, keeping the header so SQLite opens the file.
void damagePages(const std::string& path) {
    std::string bytes = readFile(path);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5A);
    // Writes the same number of bytes back, so the file differs in content but not in size.
    writeFile(path, bytes);
}

TEST_F(UserDefaultTest, AFileLeftOpenByAnEndedProcessGetsTheFullCheck) {
    struct ExitCase {
        const char* name;
        bool closeCleanly;
    };
    const std::vector<ExitCase> cases = {{"closed", true}, {"ended without closing", false}};
    // Closed before the fork for the same reason as in the kill test: the child must open its own
    // connection.
    store()->close();
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            UserDefault* saver = UserDefault::getInstance();
            saver->open(m_path);
            saver->setStringForKey("mode", c.name);
            // Both children flush, so the value must be there in either case; the difference lies
            // in whether the store was closed afterwards.
            saver->flush();
            if (c.closeCleanly) saver->close();
            // Ends the process without running destructors or exit handlers, so nothing closes the
            // store behind the test's back, and the child does not go on to run further tests.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        m_log.clear();
        ASSERT_TRUE(store()->open(m_path));
        EXPECT_EQ(store()->wasUncleanExit(), !c.closeCleanly);
        EXPECT_EQ(logContains("not closed cleanly"), !c.closeCleanly);
        EXPECT_EQ(store()->getStringForKey("mode", ""), c.name);
        EXPECT_TRUE(brokenFiles().empty());
        store()->close();
    }
}

TEST_F(UserDefaultTest, TheGoodCopyFollowsFlushCountClockAndClose) {
    // Time moves only when the test advances it, so the 60-second rule is checked without waiting.
    // It must be installed before the store is opened, so that the store works with this clock
    // from the start.
    VirtualClock clock({1700000000, 0});
    Clock::install(&clock);
    store()->close();
    // A new copy is due after 3 flushes or 60 seconds, whichever comes first.
    store()->setGoodCopyInterval(3, 60);
    ASSERT_TRUE(store()->open(m_path));
    const std::string good = m_path + UserDefault::GOOD_COPY_SUFFIX;

    struct Step {
        const char* what;
        double advanceSeconds;
        int copiedGeneration;  // in the good copy after the step
    };
    // The first flush makes a copy of generation 1. Generations 2 and 3 are one and two flushes
    // later, so it stays; generation 4 is the third and is copied. Generation 5 comes after 60
    // seconds and is copied on time alone; generation 6 follows one second later and is not.
    const std::vector<Step> steps = {
        {"first flush: no copy yet", 0, 1},     {"second", 1, 1},          {"third", 1, 1},
        {"fourth: three since the copy", 1, 4}, {"a minute later", 60, 5}, {"right after", 1, 5},
    };
    int generation = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Time passes before the flush, since the flush is the moment at which the age of the copy
        // is looked at.
        clock.advance(step.advanceSeconds);
        saveGeneration(store(), ++generation, 10);
        EXPECT_EQ(storedGeneration(good), step.copiedGeneration);
    }
    store()->close();
    // The last flush left the copy at 5, so finding 6 here shows that close made a new one.
    EXPECT_EQ(storedGeneration(good), generation) << "a clean close refreshes the copy";
}

TEST_F(UserDefaultTest, ADamagedFileIsReplacedByTheLastGoodCopy) {
    struct DamageCase {
        const char* name;
        bool garbageHeader;
        bool leaveWal;  // damaged while another process still had it open
    };
    const std::vector<DamageCase> cases = {{"garbage", true, false},
                                           {"damaged pages", false, false},
                                           {"damaged pages, -wal", false, true}};
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        store()->close();
        for (const std::string& name : brokenFiles()) fs::remove(m_dir + "/" + name);
        ASSERT_TRUE(store()->open(m_path));
        // The full number of keys is needed, since the damage starts after the first 4096 bytes.
        saveGeneration(store(), 7);
        store()->close();  // checkpointed into the file and copied
        ASSERT_EQ(storedGeneration(m_path + UserDefault::GOOD_COPY_SUFFIX), 7);
        // Remembered to check later that restoring only reads the good copy and does not change or
        // use it up.
        const std::string goodBytes = readFile(m_path + UserDefault::GOOD_COPY_SUFFIX);

        if (c.garbageHeader) {
            writeFile(m_path, std::string(9000, 'x'));
        } else {
            damagePages(m_path);
        }
        // The mere presence of a -wal, even an empty one, is what makes the next open report an
        // unclean exit.
        if (c.leaveWal) writeFile(m_path + "-wal", "");
        // Read before the open, which moves this file away; the bytes identify it among the files
        // set aside.
        const std::string damaged = readFile(m_path);
        m_log.clear();

        ASSERT_TRUE(store()->open(m_path));
        EXPECT_TRUE(store()->wasRestoredFromGoodCopy());
        EXPECT_EQ(store()->wasUncleanExit(), c.leaveWal);
        EXPECT_TRUE(logContains("restored the last good copy"));
        EXPECT_EQ(store()->getIntegerForKey("generation", 0), 7);
        // Checks one of the last string keys as well, so a copy holding just the generation number
        // would not pass.
        EXPECT_EQ(store()->getStringForKey("key119", ""), "generation 7" + std::string(40, 'g'));
        EXPECT_EQ(readFile(m_path + UserDefault::GOOD_COPY_SUFFIX), goodBytes);

        std::vector<std::string> kept = brokenFiles();
        bool keptAsFound = false;
        // One match is enough, since a moved -wal can be in the list beside the main file.
        for (const std::string& name : kept) keptAsFound |= readFile(m_dir + "/" + name) == damaged;
        EXPECT_TRUE(keptAsFound) << "the damaged file stays for inspection";
    }
}

TEST_F(UserDefaultTest, ADamagedGoodCopyIsSetAsideAndNeverRestored) {
    saveGeneration(store(), 3);
    store()->close();
    // Both files are damaged, so the store must check the copy before using it. Restoring it
    // blindly would merely swap one damaged file for another.
    damagePages(m_path + UserDefault::GOOD_COPY_SUFFIX);
    damagePages(m_path);
    m_log.clear();

    ASSERT_TRUE(store()->open(m_path));
    EXPECT_FALSE(store()->wasRestoredFromGoodCopy());
    EXPECT_TRUE(store()->getAllEntries().empty()) << "a fresh store rather than a damaged copy";
    EXPECT_TRUE(logContains("failed its check"));
    EXPECT_FALSE(fs::exists(m_path + UserDefault::GOOD_COPY_SUFFIX));
    int kept = 0;
    for (const std::string& name : brokenFiles()) {
        // Adds 1 for a main file and 0 for a -wal or -shm, so companions do not disturb the count
        // of two: the store and its copy.
        kept += name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos;
    }
    EXPECT_EQ(kept, 2) << "both damaged files are kept";
}

TEST_F(UserDefaultTest, ACopyOfADamagedFileNeverReplacesTheGoodCopy) {
    saveGeneration(store(), 4);
    store()->close();
    // Closing made the good copy; the store is opened again so that the damage can happen beneath
    // a live connection.
    ASSERT_TRUE(store()->open(m_path));
    const std::string goodBytes = readFile(m_path + UserDefault::GOOD_COPY_SUFFIX);
    ASSERT_FALSE(goodBytes.empty());

    // Damaged under the open connection: every page now comes from the damaged file.
    {
        RawDatabase raw(m_path);
        // Moves everything from the -wal into the main file and empties the -wal. Otherwise the
        // store could still read sound pages from there and miss the damage.
        ASSERT_TRUE(raw.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    damagePages(m_path);
    m_log.clear();
    // The new copy is refused before it replaces the old one, so the previous good copy must still
    // be there byte for byte and the temporary file gone.
    EXPECT_FALSE(store()->saveGoodCopy());
    EXPECT_TRUE(logContains("was not refreshed"));
    EXPECT_EQ(readFile(m_path + UserDefault::GOOD_COPY_SUFFIX), goodBytes);
    EXPECT_FALSE(fs::exists(m_path + ".good-tmp"));
}

// Recreates by hand the states a copy or restore can leave when it stops half way, and expects the
// next open to finish or undo the work. The cases run one after another on the same files, so
// generation 5 has to survive each of them.
TEST_F(UserDefaultTest, LeftoversOfAnInterruptedCopyOrRestoreAreSettled) {
    saveGeneration(store(), 5);
    store()->close();
    const std::string good = m_path + UserDefault::GOOD_COPY_SUFFIX;

    struct LeftoverCase {
        const char* name;
        std::function<void()> arrange;
        int expectedGeneration;
        bool expectRestored;
    };
    const std::vector<LeftoverCase> cases = {
        {"half-written copy", [&] { writeFile(m_path + ".good-tmp", "half a copy"); }, 5, false},
        {"file moved aside, staged copy not yet in place",
         [&] {
             // The state between two steps of a restore: the staged copy is written and the
             // damaged file is gone, but the staged copy has not yet taken its name.
             fs::copy_file(good, m_path + ".restore-tmp", fs::copy_options::overwrite_existing);
             fs::rename(m_path, m_dir + "/store.sqlite3.broken-1");
         },
         5, true},
        // The file gone, a good copy beside it: the copy takes its place.
        {"file moved aside, its -wal not yet",
         [&] {
             fs::rename(m_path, m_dir + "/store.sqlite3.broken-2");
             writeFile(m_path + "-wal", "wal of the damaged file");
         },
         5, true},
    };
    for (const LeftoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Run while the store is closed: the test closes it before the loop and again at the end
        // of each pass.
        c.arrange();
        ASSERT_TRUE(store()->open(m_path));
        EXPECT_EQ(store()->getIntegerForKey("generation", -1), c.expectedGeneration);
        EXPECT_EQ(store()->wasRestoredFromGoodCopy(), c.expectRestored);
        EXPECT_FALSE(fs::exists(m_path + ".good-tmp"));
        EXPECT_FALSE(fs::exists(m_path + ".restore-tmp"));
        store()->close();
        EXPECT_FALSE(fs::exists(m_path + "-wal"));
    }
    // The stray -wal must be kept under a ".broken-" name and not deleted. Applied to the restored
    // file, it would mix pages of two databases.
    bool strayKept = false;
    for (const std::string& name : brokenFiles()) {
        strayKept |= readFile(m_dir + "/" + name) == "wal of the damaged file";
    }
    EXPECT_TRUE(strayKept);
}

// ---------------------------------------------------------------------------------------------
// Reading a key with another type's getter

TEST_F(UserDefaultTest, ReadsOfAnotherTypeConvertOrGiveTheDefault) {
    struct ConversionCase {
        const char* name;
        StoreValue stored;
        StoreType readAs;
        std::string expected;  // as StoreValue::toString of the read type
    };
    // Doubles round to the nearest whole number, halves away from zero: 2.6 gives 3 and "4.5"
    // gives 5. 1e15 is clamped to 2147483647, while 1e300 gives the default. Text must be a number
    // from end to end: "12abc" is refused and not read as 12.
    const std::vector<ConversionCase> cases = {
        {"intAsDouble", makeInt(7), STORE_TYPE_DOUBLE, "7"},
        {"doubleAsIntRounds", makeDouble(2.6), STORE_TYPE_INT, "3"},
        {"negativeDoubleAsInt", makeDouble(-2.6), STORE_TYPE_INT, "-3"},
        {"hugeDoubleAsIntClamps", makeDouble(1e15), STORE_TYPE_INT, "2147483647"},
        {"endlessDoubleAsIntDefaults", makeDouble(1e300), STORE_TYPE_INT, "-99"},
        {"boolAsInt", makeBool(true), STORE_TYPE_INT, "1"},
        {"zeroAsBool", makeInt(0), STORE_TYPE_BOOL, "false"},
        {"fiveAsBool", makeInt(5), STORE_TYPE_BOOL, "true"},
        {"doubleAsBool", makeDouble(0.25), STORE_TYPE_BOOL, "true"},
        {"textAsInt", makeString("1700000000"), STORE_TYPE_INT, "1700000000"},
        {"textWithFractionAsInt", makeString("4.5"), STORE_TYPE_INT, "5"},
        {"textAsDouble", makeString("4.5"), STORE_TYPE_DOUBLE, "4.5"},
        {"wordAsInt", makeString("abc"), STORE_TYPE_INT, "-99"},
        {"emptyAsInt", makeString(""), STORE_TYPE_INT, "-99"},
        {"trailingJunkAsInt", makeString("12abc"), STORE_TYPE_INT, "-99"},
        {"nanTextAsDouble", makeString("nan"), STORE_TYPE_DOUBLE, "-99"},
        {"trueTextAsBool", makeString("true"), STORE_TYPE_BOOL, "true"},
        {"wordAsBool", makeString("maybe"), STORE_TYPE_BOOL, "true"},
        {"intAsString", makeInt(12), STORE_TYPE_STRING, "12"},
        {"boolAsString", makeBool(false), STORE_TYPE_STRING, "false"},
        {"doubleAsString", makeDouble(0.1), STORE_TYPE_STRING, "0.1"},
    };
    for (const ConversionCase& c : cases) setTyped(store(), c.name, c.stored);
    // Leaves nothing pending, so the check after the loop can tell whether a read has written a
    // converted value back.
    ASSERT_TRUE(store()->flush());
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the line found below comes from this read.
        m_log.clear();
        StoreValue read;
        read.type = c.readAs;
        switch (c.readAs) {
            case STORE_TYPE_BOOL:
                // Default true, so a refused read shows as "true" too ("wordAsBool").
                read.integer = store()->getBoolForKey(c.name, true);
                break;
            case STORE_TYPE_INT:
                // The default -99 equals none of the converted results, so it marks a refused read
                // clearly.
                read.integer = store()->getIntegerForKey(c.name, -99);
                break;
            case STORE_TYPE_DOUBLE:
                read.real = store()->getDoubleForKey(c.name, -99.0);
                break;
            case STORE_TYPE_STRING:
                read.text = store()->getStringForKey(c.name, "default");
                break;
        }
        // Both sides are text, so one column of expected strings serves the four types; the type
        // set above selects the form.
        EXPECT_EQ(read.toString(), c.expected);
        // A read of another type leaves a log line naming the key, whether it converted or fell
        // back to the default.
        EXPECT_TRUE(logContains(std::string("key '") + c.name + "'"));
    }
    EXPECT_FALSE(store()->hasPendingChanges()) << "reads never change the stored values";
    StoreValue kept;
    // Reads the entry as stored, without conversion, to show that it is still a string.
    ASSERT_TRUE(store()->getValue("wordAsInt", kept));
    EXPECT_EQ(kept.type, STORE_TYPE_STRING);
}

TEST(StoreValueTest, DoublesPrintShortestRoundTrip) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"}, {2.0, "2"}, {-1e300, "-1e+300"}};
    // One third needs 16 digits to come back as the same double, while 2.0 needs just "2". Parsing
    // the text again must give exactly the number it came from.
    for (const auto& [value, text] : cases) {
        StoreValue v = makeDouble(value);
        EXPECT_EQ(v.toString(), text);
        EXPECT_EQ(std::strtod(v.toString().c_str(), nullptr), value);
    }
}

// Flushed keys' nodes and the values' text are reused by the next changes; each round must still
// write exactly its own keys and values.
TEST_F(UserDefaultTest, RoundsOfChangesOnReusedBuffersWriteExactlyWhatChanged) {
    struct Round {
        const char* key;
        const char* value;  // null: deleted
        const char* row;    // as the file holds it after the round
    };
    // The second round swaps a long and a short text between two keys and adds a third, so remains
    // of an earlier value or key would show. The third round deletes that key and shortens "k"
    // again.
    const std::vector<std::vector<Round>> rounds = {
        {{"beeData_createList0_bornTimeSec", "a much longer text than a short string holds",
          "string|text|a much longer text than a short string holds"},
         {"k", "1", "string|text|1"}},
        {{"k", "a much longer text than a short string holds, and longer",
          "string|text|a much longer text than a short string holds, and longer"},
         {"beeData_createList0_bornTimeSec", "short", "string|text|short"},
         {"beeData_createList12_waitIdx", "", "string|text|"}},
        {{"beeData_createList12_waitIdx", nullptr, ""}, {"k", "1", "string|text|1"}},
    };
    // Stays open over the rounds and sees each flush as soon as it is committed.
    RawDatabase raw(m_path);
    for (size_t r = 0; r < rounds.size(); ++r) {
        for (const Round& change : rounds[r]) {
            if (change.value) {
                store()->setStringForKey(change.key, change.value);
            } else {
                store()->deleteValueForKey(change.key);
            }
        }
        ASSERT_TRUE(store()->flush());
        EXPECT_FALSE(store()->hasPendingChanges());
        for (const Round& change : rounds[r]) {
            EXPECT_EQ(raw.row(change.key), change.row) << "round " << r << ", " << change.key;
            // A deleted key must give the default, so "gone" is the expected answer there; for the
            // others it would reveal a lost value.
            EXPECT_EQ(store()->getStringForKey(change.key, "gone"),
                      change.value ? change.value : "gone");
        }
    }
    // A value set again unchanged is not a change.
    store()->setStringForKey("k", "1");
    EXPECT_FALSE(store()->hasPendingChanges());
    // The number looks the same as the text "1", but the type differs, so this counts as a change
    // and the row is rewritten as an int.
    store()->setIntegerForKey("k", 1);
    EXPECT_TRUE(store()->hasPendingChanges());
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(raw.row("k"), "int|integer|1");
    // Three keys were used and one was deleted, which leaves two rows; a key written by mistake
    // would raise the count.
    EXPECT_EQ(raw.rowCount(), 2);
}

}  // namespace
