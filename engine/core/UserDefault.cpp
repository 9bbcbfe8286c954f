/*
 * Keeps typed values in memory under string keys and has a StoreWriter save the changes to an
 * SQLite file. open loads the main file, or falls back on the last good copy or an empty store;
 * after that, reads and changes work on m_values alone. Each change marks its key in m_dirty and
 * adjusts m_digest, a sum of row hashes. A flush copies the marked keys into a batch for the
 * writer, and batches that could not be saved come back to have their keys marked again. Access
 * opens the store on first use through ensureOpen.
 */
#include "core/UserDefault.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/Clock.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/StoreDigest.h"
#include "core/StoreMemory.h"
#include "core/StoreWriter.h"

namespace fs = std::filesystem;

namespace pollen {

namespace {

/// Key length a changed-key node is made for (the game's longest keys are under 40 bytes).
constexpr size_t SPARE_KEY_CAPACITY = 64;

// The whole text must be a number: strtoll stops at the first character it cannot use, and the end
// check then refuses "12x" or text with a null byte inside. Leading white space passes, as strtoll
// skips it. On failure out is left alone.
bool parseInt64(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

// ERANGE catches overflow; the isfinite test is for the words inf and nan, which strtod accepts
// without an error.
bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The two words must match exactly, so "TRUE" and "yes" are refused. Other text has to be an
// integer, with nonzero as true: "2" gives true.
bool parseBool(const std::string& text, bool& out) {
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    int64_t number = 0;
    if (parseInt64(text, number)) {
        out = number != 0;
        return true;
    }
    return false;
}

// The connection is closed without folding its -wal into the file: a file the store does not
// take is left as it was found.
void closeAsFound(sqlite3* db) {
    if (!db) return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening and closing

UserDefault::UserDefault() : m_writer(std::make_unique<StoreWriter>()) {
    // Before SQLite's first use: a save then allocates nothing once its keys exist.
    StoreMemory::install();
}

// Defined here, where StoreWriter is a complete type, which the unique_ptr needs in order to
// delete it.
UserDefault::~UserDefault() = default;

UserDefault* UserDefault::getInstance() {
    // Never destroyed: a save must not depend on the order of static destruction at exit.
    static UserDefault* instance = new UserDefault();
    return instance;
}

// open sets m_opened before it tries anything, so a store whose file cannot be opened is not
// opened anew at each access.
void UserDefault::ensureOpen() {
    if (m_opened) return;
    open(FileUtils::getInstance()->getWritablePath() + FILE_NAME);
}

// Differs from m_opened: a store can hold its values in memory while the writer has no connection
// to save them through.
bool UserDefault::isOpen() const {
    return m_writer->isRunning() && m_writer->isConnected();
}

// The order counts. close saves the previous store first; tidyLeftovers can finish an interrupted
// restore, so it runs before the file is examined; and the -wal test comes before the first
// connection, since SQLite creates that file itself in WAL mode. The result tells whether the
// writer is connected: after false, values can still be read and changed in memory.
bool UserDefault::open(const std::string& path, const std::string& vfsName) {
    close();
    m_opened = true;
    m_path = path;
    m_files = StoreFiles(path, vfsName);
    m_load = STORE_LOAD_FRESH;
    m_flushesSinceGood = 0;
    m_lastGoodTime = Clock::nowSeconds();

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    bool finishedRestore = false;
    m_files.tidyLeftovers(finishedRestore);
    // A clean close folds the -wal into the file and removes it; one still there means the last
    // process ended without closing, so the file gets the full check rather than the quick one.
    m_uncleanExit = fs::exists(m_path + "-wal", ec);
    if (m_uncleanExit) {
        log("UserDefault: %s was not closed cleanly; checking it in full", m_path.c_str());
    }

    StoreRows rows;
    sqlite3* writable = nullptr;
    const LoadOutcome found = loadMain(rows, writable);
    switch (found) {
        case LOAD_OK:
        case LOAD_READ_ONLY:
            m_load = finishedRestore           ? STORE_LOAD_RESTORED
                     : found == LOAD_READ_ONLY ? STORE_LOAD_FILE_READ_ONLY
                                               : STORE_LOAD_FILE;
            break;
        case LOAD_UNAVAILABLE:
            playOnGoodCopy(rows);
            break;
        case LOAD_EMPTY:
        case LOAD_DAMAGED:
            replaceMainFile(found, rows, writable);
            break;
    }
    if (m_load == STORE_LOAD_FILE_READ_ONLY) {
        log("UserDefault: %s can be read but not written now; saves are tried again at every "
            "flush",
            m_path.c_str());
    }

    // Values that did not come from the main file are all marked as changed by adopt, and
    // onlyIntoEmptyFile tells the writer that the main file's own content was not loaded.
    const bool fromFile = m_load == STORE_LOAD_FILE || m_load == STORE_LOAD_FILE_READ_ONLY ||
                          m_load == STORE_LOAD_RESTORED;
    const uint64_t fileDigest = rows.digest;
    adopt(rows, !fromFile);

    StoreWriterSetup setup;
    setup.files = m_files;
    setup.busyTimeoutMs = m_busyTimeoutMs;
    setup.freshBesideUnreadCopy = m_load == STORE_LOAD_FRESH && m_files.exists(m_files.goodPath());
    setup.onlyIntoEmptyFile = !fromFile;
    setup.fileDigest = fileDigest;
    // Here a good copy exists but its values were not loaded. The writer then starts without a
    // connection and learns of the copy from the setup.
    if (setup.freshBesideUnreadCopy && writable) {
        closeAsFound(writable);
        writable = nullptr;
    }
    m_writer->start(setup, writable);
    deliverWriterLog();
    return isOpen();
}

// Sets writable only together with LOAD_OK. The first attempt opens for writing; if that fails
// without a sign of damage, a second one opens read only. The distinction between damaged and
// unavailable decides the file's fate: replaceMainFile may move a damaged one aside, while an
// unavailable one stays where it is.
UserDefault::LoadOutcome UserDefault::loadMain(StoreRows& rows, sqlite3*& writable) {
    switch (m_files.inspectMain()) {
        case StoreFiles::MAIN_MISSING:
        case StoreFiles::MAIN_EMPTY:
            return LOAD_EMPTY;
        case StoreFiles::MAIN_NOT_A_FILE:
            log("UserDefault: %s is not a file; the store leaves it as it is", m_path.c_str());
            return LOAD_UNAVAILABLE;
        case StoreFiles::MAIN_DANGLING_LINK:
            log("UserDefault: %s is a link to nothing; the store leaves it as it is",
                m_path.c_str());
            return LOAD_UNAVAILABLE;
        case StoreFiles::MAIN_PRESENT:
            break;
    }
    // Caught before SQLite touches it, so the file and its companions are kept as found. Not
    // with a -wal waiting: a cut during a checkpoint can tear the file's first page, which the
    // -wal still holds whole and SQLite reads from there.
    if (!m_uncleanExit && !m_files.hasDatabaseHeader(m_path)) {
        log("UserDefault: %s is not a database file", m_path.c_str());
        return LOAD_DAMAGED;
    }
    int rc = SQLITE_OK;
    std::string problem;
    // Checked and read before anything is written, so a file the store refuses stays as found.
    if (sqlite3* db = m_files.openDatabase(m_path, false, false, rc)) {
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
        const StoreReadResult result = readStoreRows(db, m_path, m_uncleanExit, &rows, problem);
        if (result == STORE_READ_OK) {
            // The rows have been read by now, so a failure here costs only the ability to save,
            // and the caller still gets the values.
            rc = prepareStoreForWriting(db, rows.digest);
            if (rc == SQLITE_OK) {
                writable = db;
                return LOAD_OK;
            }
            log("UserDefault: cannot prepare %s for saving: %s", m_path.c_str(),
                sqlite3_errstr(rc));
            closeAsFound(db);
            return LOAD_READ_ONLY;
        }
        closeAsFound(db);
        if (result == STORE_READ_NO_STORE) return LOAD_EMPTY;
        log("%s", problem.c_str());
        if (result == STORE_READ_DAMAGED) return LOAD_DAMAGED;
        // Clears whatever the failed read left, so that the read-only attempt starts from nothing.
        rows = StoreRows();
    } else {
        log("UserDefault: cannot open %s for saving: %s", m_path.c_str(), sqlite3_errstr(rc));
        if (isStoreDamageCode(rc)) return LOAD_DAMAGED;
    }
    // The environment refused writing; reading alone may still work.
    sqlite3* db = m_files.openDatabase(m_path, true, false, rc);
    if (!db) {
        log("UserDefault: cannot read %s: %s; it is left as it is", m_path.c_str(),
            sqlite3_errstr(rc));
        return isStoreDamageCode(rc) ? LOAD_DAMAGED : LOAD_UNAVAILABLE;
    }
    const StoreReadResult result = readStoreRows(db, m_path, m_uncleanExit, &rows, problem);
    closeAsFound(db);
    switch (result) {
        case STORE_READ_OK:
            return LOAD_READ_ONLY;
        case STORE_READ_NO_STORE:
            return LOAD_EMPTY;
        case STORE_READ_DAMAGED:
            log("%s", problem.c_str());
            rows = StoreRows();
            return LOAD_DAMAGED;
        case STORE_READ_UNAVAILABLE:
            break;
    }
    log("%s", problem.c_str());
    log("UserDefault: %s cannot be read now; it is left as it is", m_path.c_str());
    rows = StoreRows();
    return LOAD_UNAVAILABLE;
}

// Called for an empty or a damaged main file. m_load stays at STORE_LOAD_FRESH unless the good
// copy is restored or read. If a damaged file cannot be moved aside and there is no usable copy,
// writable stays null and the store runs from memory rather than write over that file.
void UserDefault::replaceMainFile(LoadOutcome found, StoreRows& rows, sqlite3*& writable) {
    const bool present = m_files.inspectMain() != StoreFiles::MAIN_MISSING;
    // Staged before anything moves, so a kill in between still finds a copy to finish with.
    const StoreFiles::StageResult staged = m_files.stageGoodCopy();
    if (staged == StoreFiles::STAGE_NO_COPY || staged == StoreFiles::STAGE_COPY_DAMAGED) {
        // Nothing to restore: a damaged file makes way (kept), an empty one becomes the store.
        if (found == LOAD_DAMAGED && !m_files.moveAside("was damaged")) return;
        writable = createFreshFile();
        return;
    }
    // An empty file beside a good copy is set aside too: a fresh store never replaces a copy.
    if (present && !m_files.moveAside(found == LOAD_DAMAGED ? "was damaged" : "holds no save")) {
        m_files.removeStaged();
        playOnGoodCopy(rows);
        return;
    }
    if (staged == StoreFiles::STAGE_OK && m_files.putStagedInPlace()) {
        log("UserDefault: restored the last good copy %s into %s", m_files.goodPath().c_str(),
            m_path.c_str());
        StoreRows restored;
        // The restored file goes through the same checks as any other main file, into rows of its
        // own, so a failed load leaves the caller's rows alone.
        const LoadOutcome again = loadMain(restored, writable);
        if (again == LOAD_OK || again == LOAD_READ_ONLY) {
            rows = std::move(restored);
            m_load = STORE_LOAD_RESTORED;
            return;
        }
        // The copy passed its check a moment ago; whatever went wrong now, keep both files.
        if (again == LOAD_DAMAGED && m_files.moveAside("was damaged")) {
            writable = createFreshFile();
            return;
        }
    }
    // Reached when staging or putting in place failed, or when the restored file would not load.
    // The copy is then read where it lies.
    m_files.removeStaged();
    playOnGoodCopy(rows);
}

// Reads into a local first, so rows changes only on success. STORE_LOAD_GOOD_COPY makes open treat
// the values as unsaved, and the next flush hands them all to the writer.
void UserDefault::playOnGoodCopy(StoreRows& rows) {
    m_load = STORE_LOAD_FRESH;
    const std::string& good = m_files.goodPath();
    if (!m_files.exists(good)) return;
    int rc = SQLITE_OK;
    sqlite3* db = m_files.openDatabase(good, true, false, rc);
    if (!db) {
        log("UserDefault: cannot read the last good copy %s: %s", good.c_str(), sqlite3_errstr(rc));
        return;
    }
    StoreRows copy;
    std::string problem;
    const StoreReadResult result = readStoreRows(db, good, false, &copy, problem);
    closeAsFound(db);
    if (result != STORE_READ_OK) {
        log("%s", problem.c_str());
        return;
    }
    rows = std::move(copy);
    m_load = STORE_LOAD_GOOD_COPY;
    log("UserDefault: playing on the values of the last good copy %s (read only); they are saved "
        "into %s once it can take them",
        good.c_str(), m_path.c_str());
}

sqlite3* UserDefault::createFreshFile() {
    int rc = SQLITE_OK;
    sqlite3* db = m_files.openDatabase(m_path, false, true, rc);
    if (db) {
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
        // Digest 0 is the sum over no rows, as adopt also starts from.
        rc = prepareStoreForWriting(db, 0);
        if (rc == SQLITE_OK) return db;
    }
    log("UserDefault: cannot start a store file at %s: %s; values are kept in memory and saves "
        "are tried again",
        m_path.c_str(), sqlite3_errstr(rc));
    closeAsFound(db);
    return nullptr;
}

// With allChanged false, memory and file agree: no key is marked, and the digest taken over still
// includes the rows skipped at load. Otherwise the digest is summed afresh from the values alone,
// as no skipped row is kept.
void UserDefault::adopt(StoreRows& rows, bool allChanged) {
    for (const std::string& line : rows.notes) logLine(line);
    m_values = std::move(rows.values);
    if (!allChanged) {
        m_skipped = std::move(rows.skipped);
        m_digest = rows.digest;
        return;
    }
    // Nothing of it is in the file: the first save writes all of it, and only it.
    m_skipped.clear();
    m_digest = 0;
    for (const auto& [key, value] : m_values) {
        m_digest += storedigest::rowHash(key, value);
        markDirty(key);
    }
}

// flush calls ensureOpen, so m_opened may fall only at the end; cleared earlier, it would make
// flush open the store again. Failed saves are collected once more after stop, so the log can
// count the changes that are about to be dropped from memory.
void UserDefault::close() {
    if (!m_opened) return;
    if (m_writer->isRunning()) {
        flush();
        m_writer->stop(true);
        takeBackFailedSaves();
        deliverWriterLog();
        if (!m_dirty.empty()) {
            log("UserDefault: closed with %zu changes not saved", m_dirty.size());
        }
    }
    m_values.clear();
    m_dirty.clear();
    m_spareKeys.clear();
    m_skipped.clear();
    m_digest = 0;
    m_path.clear();
    m_opened = false;
}

// Applies to the running writer and to later opens. A negative value becomes zero, with which
// SQLite does not wait for a lock.
void UserDefault::setBusyTimeout(int milliseconds) {
    m_busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
    m_writer->setBusyTimeout(m_busyTimeoutMs);
}

// One writer at a time, so a later call replaces the earlier. It runs at the start of each
// hand-over, which puts the values it sets into that same batch.
void UserDefault::setSnapshotWriter(const void* owner, std::function<void()> writer) {
    m_snapshotOwner = owner;
    m_snapshotWriter = std::move(writer);
}

void UserDefault::clearSnapshotWriter(const void* owner) {
    // If A registers and then B does, a late clear from A leaves B's writer in place.
    if (owner != m_snapshotOwner) return;
    m_snapshotOwner = nullptr;
    m_snapshotWriter = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading

const StoreValue* UserDefault::find(std::string_view key) {
    // The pointer leads into m_values, so it has to be used before the store changes again.
    ensureOpen();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void UserDefault::logMismatch(std::string_view key, const StoreValue& stored,
                              StoreType wanted) const {
    log("UserDefault: key '%.*s' is stored as %s, read as %s", static_cast<int>(key.size()),
        key.data(), StoreValue::typeName(stored.type), StoreValue::typeName(wanted));
}

// A value of another type is logged and then converted if it can be; the default serves for a
// missing key or for text that does not parse. The number getters follow the same steps.
// Conversion does not alter the stored value, so the mismatch is logged again at the next read.
bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) {
    const StoreValue* value = find(key);
    if (!value) return defaultValue;
    if (value->type == STORE_TYPE_BOOL) return value->integer != 0;
    logMismatch(key, *value, STORE_TYPE_BOOL);
    switch (value->type) {
        case STORE_TYPE_INT:
            return value->integer != 0;
        case STORE_TYPE_DOUBLE:
            return value->real != 0.0;
        case STORE_TYPE_STRING: {
            bool parsed = defaultValue;
            if (parseBool(value->text, parsed)) return parsed;
            break;
        }
        default:
            break;
    }
    log("UserDefault: key '%.*s' is not a bool; using the default", static_cast<int>(key.size()),
        key.data());
    return defaultValue;
}

int64_t UserDefault::getInteger64ForKey(std::string_view key, int64_t defaultValue) {
    const StoreValue* value = find(key);
    if (!value) return defaultValue;
    if (value->type == STORE_TYPE_INT) return value->integer;
    logMismatch(key, *value, STORE_TYPE_INT);
    int64_t result = 0;
    double real = 0.0;
    switch (value->type) {
        case STORE_TYPE_BOOL:
            return value->integer;
        case STORE_TYPE_DOUBLE:
            if (StoreValue::roundToInt64(value->real, result)) return result;
            break;
        case STORE_TYPE_STRING:
            if (parseInt64(value->text, result)) return result;
            // A second chance for text such as "1e3": parseInt64 refuses it because strtoll stops
            // after the 1, but as a double it is 1000.
            if (parseDouble(value->text, real) && StoreValue::roundToInt64(real, result))
                return result;
            break;
        default:
            break;
    }
    log("UserDefault: key '%.*s' is not an integer; using the default",
        static_cast<int>(key.size()), key.data());
    return defaultValue;
}

// Clamps because a plain cast would wrap: with a 32-bit int, a stored 3000000000 gives 2147483647
// and not -1294967296.
int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) {
    int64_t value = getInteger64ForKey(key, defaultValue);
    if (value > std::numeric_limits<int>::max()) {
        log("UserDefault: key '%.*s' holds %lld, above the int range; clamped",
            static_cast<int>(key.size()), key.data(), static_cast<long long>(value));
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        log("UserDefault: key '%.*s' holds %lld, below the int range; clamped",
            static_cast<int>(key.size()), key.data(), static_cast<long long>(value));
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

double UserDefault::getDoubleForKey(std::string_view key, double defaultValue) {
    const StoreValue* value = find(key);
    if (!value) return defaultValue;
    if (value->type == STORE_TYPE_DOUBLE) return value->real;
    logMismatch(key, *value, STORE_TYPE_DOUBLE);
    double result = 0.0;
    switch (value->type) {
        case STORE_TYPE_BOOL:
        case STORE_TYPE_INT:
            // Exact for integers up to 2^53 in size; beyond that the nearest representable double
            // is returned.
            return static_cast<double>(value->integer);
        case STORE_TYPE_STRING:
            if (parseDouble(value->text, result)) return result;
            break;
        default:
            break;
    }
    log("UserDefault: key '%.*s' is not a number; using the default", static_cast<int>(key.size()),
        key.data());
    return defaultValue;
}

// A value of another type is returned in its text form, so the default serves only for a missing
// key.
std::string UserDefault::getStringForKey(std::string_view key, const std::string& defaultValue) {
    const StoreValue* value = find(key);
    if (!value) return defaultValue;
    if (value->type == STORE_TYPE_STRING) return value->text;
    logMismatch(key, *value, STORE_TYPE_STRING);
    return value->toString();
}

// Gives the value with its stored type, without conversion or a mismatch log. For a missing key
// out is left alone.
bool UserDefault::getValue(std::string_view key, StoreValue& out) {
    const StoreValue* value = find(key);
    if (!value) return false;
    out = *value;
    return true;
}

// Returns a copy, so the caller can change the store while walking the entries.
std::vector<std::pair<std::string, StoreValue>> UserDefault::getAllEntries() {
    ensureOpen();
    return {m_values.begin(), m_values.end()};
}

// ---------------------------------------------------------------------------------------------
// Writing

void UserDefault::put(std::string_view key, StoreType type, int64_t integer, double real,
                      std::string_view text) {
    // The setters end here, with the fields their type does not use passed as zero or empty.
    // m_digest must stay the sum of the hashes of m_values and m_skipped, so the old hash comes
    // off before the value changes and the new one goes on afterwards: a sum of 100 with an old
    // hash of 30 and a new one of 45 becomes 115.
    ensureOpen();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        // A row skipped at load may have this key; its hash would otherwise stay in the sum beside
        // the new value's.
        forgetSkipped(key);
        it = m_values.emplace(std::string(key), StoreValue()).first;
    } else {
        const StoreValue& old = it->second;
        // Setting an equal value returns without marking the key, so repeated sets cause no save.
        // A change of type alone, such as int 1 to bool true, does count.
        bool same = old.type == type && old.integer == integer && old.text == text &&
                    (old.real == real || type != STORE_TYPE_DOUBLE);
        if (same) return;
        m_digest -= storedigest::rowHash(key, old);
    }
    // Overwritten in place, so a changed text reuses the old one's buffer.
    StoreValue& value = it->second;
    value.type = type;
    value.integer = integer;
    value.real = real;
    value.text.assign(text);
    m_digest += storedigest::rowHash(key, value);
    markDirty(key);
}

// Takes a spare set node together with its string, so marking a key allocates nothing as long as a
// spare is left and the key fits its buffer. The check at the top keeps a key that is already
// marked from using one up.
void UserDefault::markDirty(std::string_view key) {
    if (m_dirty.find(key) != m_dirty.end()) return;
    if (m_spareKeys.empty()) {
        // Room for the longer keys too, so the node can serve any key when it comes back spare.
        std::string owned;
        owned.reserve(std::max(key.size(), SPARE_KEY_CAPACITY));
        owned.assign(key);
        m_dirty.insert(std::move(owned));
        return;
    }
    auto node = std::move(m_spareKeys.back());
    m_spareKeys.pop_back();
    node.value().assign(key);
    m_dirty.insert(std::move(node));
}

// m_skipped keeps the hash of each row passed over at load, which is all it takes to remove that
// row from the digest.
void UserDefault::forgetSkipped(std::string_view key) {
    if (m_skipped.empty()) return;
    auto it = m_skipped.find(key);
    if (it == m_skipped.end()) return;
    // The row the store left in the file is replaced or removed by the next save.
    m_digest -= it->second;
    m_skipped.erase(it);
}

void UserDefault::setBoolForKey(std::string_view key, bool value) {
    put(key, STORE_TYPE_BOOL, value ? 1 : 0, 0.0, {});
}

void UserDefault::setIntegerForKey(std::string_view key, int value) {
    setInteger64ForKey(key, value);
}

void UserDefault::setInteger64ForKey(std::string_view key, int64_t value) {
    put(key, STORE_TYPE_INT, value, 0.0, {});
}

void UserDefault::setDoubleForKey(std::string_view key, double value) {
    // A stored NaN would never equal itself in put, so each set of it would count as a change.
    if (!std::isfinite(value)) {
        log("UserDefault: refused a non-finite double for key '%.*s'", static_cast<int>(key.size()),
            key.data());
        return;
    }
    put(key, STORE_TYPE_DOUBLE, 0, value, {});
}

void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    put(key, STORE_TYPE_STRING, 0, 0.0, value);
}

// Leaves the key in m_dirty with no entry in m_values, which is how handOverChanges recognises a
// deletion.
void UserDefault::deleteValueForKey(std::string_view key) {
    ensureOpen();
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        m_digest -= storedigest::rowHash(key, it->second);
        m_values.erase(it);
    }
    forgetSkipped(key);
    // Marked even when unknown in memory: a row skipped at load is removed from the file too.
    markDirty(key);
}

// ---------------------------------------------------------------------------------------------
// Flushing

void UserDefault::writeSnapshot() {
    // The flag stops recursion: a snapshot writer that calls flush gets back here and returns at
    // once.
    if (!m_snapshotWriter || m_writingSnapshot) return;
    m_writingSnapshot = true;
    m_snapshotWriter();
    m_writingSnapshot = false;
}

// Marks keys and ignores the batch's values: if the failed batch held 5 for a key and memory now
// holds 7, the next batch saves 7. True means that at least one save had failed.
bool UserDefault::takeBackFailedSaves() {
    m_takenBack.clear();
    m_writer->takeReturned(m_takenBack);
    for (StoreBatch* batch : m_takenBack) {
        // Their values in memory are as new or newer; the next batch writes them.
        for (size_t i = 0; i < batch->count; ++i) markDirty(batch->changes[i].key);
        m_writer->recycle(batch);
    }
    return !m_takenBack.empty();
}

// The writer gathers its log lines, and they are logged here, in the call that collects them.
void UserDefault::deliverWriterLog() {
    m_writer->takeLogLines(m_writerLog);
    for (const std::string& line : m_writerLog) logLine(line);
    m_writerLog.clear();
}

// The snapshot and the failed saves come before the test for an empty m_dirty, so that their keys
// get into this batch. The result speaks of earlier saves only, as the fate of this batch is not
// known yet.
bool UserDefault::handOverChanges() {
    writeSnapshot();
    const bool failedBefore = takeBackFailedSaves();
    if (m_dirty.empty()) return !failedBefore;
    StoreBatch* batch = m_writer->freeBatch();
    for (const std::string& key : m_dirty) {
        StoreChange& change = batch->add();
        // Key and value are copied, so memory can change while the writer works on the batch.
        change.key.assign(key);
        auto it = m_values.find(key);
        change.present = it != m_values.end();
        if (change.present) change.value = it->second;
    }
    // Covers the whole store as it stands after these changes, not just the rows in the batch.
    batch->digest = m_digest;

    // Counts batches, since a flush with nothing to save has returned above. With
    // m_goodEveryFlushes at 3, the third batch since the last request asks for a copy, unless the
    // time or a missing copy asks sooner.
    ++m_flushesSinceGood;
    const int64_t now = Clock::nowSeconds();
    // A clock set back counts as due, so a copy is never put off indefinitely.
    const bool due = m_flushesSinceGood >= m_goodEveryFlushes ||
                     now - m_lastGoodTime >= m_goodEverySeconds || now < m_lastGoodTime ||
                     !m_files.exists(m_files.goodPath());
    if (due) {
        batch->wantsGoodCopy = true;
        m_flushesSinceGood = 0;
        m_lastGoodTime = now;
    }
    while (!m_dirty.empty()) m_spareKeys.push_back(m_dirty.extract(m_dirty.begin()));
    m_writer->handOver(batch);
    return !failedBefore;
}

// If this batch fails, the second takeBackFailedSaves puts its keys back into m_dirty, so the
// result is true only when the wait succeeded and nothing is left to save.
bool UserDefault::flush() {
    ensureOpen();
    handOverChanges();
    const bool saved = m_writer->wait();
    takeBackFailedSaves();
    deliverWriterLog();
    return saved && m_dirty.empty();
}

// Does not wait for the writer. A failure of the batch just handed over shows in the result of a
// later call.
bool UserDefault::flushInBackground() {
    ensureOpen();
    const bool fine = handOverChanges();
    deliverWriterLog();
    return fine;
}

// Hands over nothing itself, so changes still in m_dirty have no part in the answer.
bool UserDefault::waitForWrites() {
    ensureOpen();
    const bool saved = m_writer->wait();
    takeBackFailedSaves();
    deliverWriterLog();
    return saved;
}

bool UserDefault::waitUntilSaved() {
    ensureOpen();
    const bool saved = m_writer->waitSaved();
    takeBackFailedSaves();
    deliverWriterLog();
    return saved;
}

// ---------------------------------------------------------------------------------------------
// The last good copy

void UserDefault::setGoodCopyInterval(int flushes, int seconds) {
    // Out-of-range values are raised to the lowest useful ones. One flush or zero seconds makes
    // each batch ask for a copy.
    m_goodEveryFlushes = flushes < 1 ? 1 : flushes;
    m_goodEverySeconds = seconds < 0 ? 0 : seconds;
}

// The schedule restarts only after a success, so a failed attempt does not put off the next copy.
// Changes still in m_dirty are not handed over here.
bool UserDefault::saveGoodCopy() {
    ensureOpen();
    const bool copied = m_writer->refreshGoodCopyNow();
    deliverWriterLog();
    if (copied) {
        m_flushesSinceGood = 0;
        m_lastGoodTime = Clock::nowSeconds();
    }
    return copied;
}

}  // namespace pollen
