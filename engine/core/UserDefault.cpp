#include "core/UserDefault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/Clock.h"
#include "core/FileUtils.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace pollen {

namespace {

const char* const UPSERT_SQL =
    "INSERT INTO store(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const DELETE_SQL = "DELETE FROM store WHERE key = ?1";

bool parseInt64(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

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

// Rounds to the nearest integer; false when the double has no int64 counterpart.
bool doubleToInt64(double value, int64_t& out) {
    // 2^63 is exactly representable; anything at or above it overflows.
    constexpr double LIMIT = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= LIMIT || value < -LIMIT) return false;
    out = std::llround(value);
    return true;
}

bool isDamageCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// An empty file is a new database to SQLite; anything else must start with its magic string.
bool hasDatabaseHeader(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return true;  // unreadable here: let SQLite report why
    char header[16] = {};
    const size_t got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    if (got == 0) return true;
    static const char MAGIC[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return got == sizeof header && std::memcmp(header, MAGIC, sizeof header) == 0;
}

bool syncFile(const std::string& path) {
#ifdef _WIN32
    return true;
#else
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

// Makes a rename in the folder durable.
void syncDirectory(const std::string& folder) {
#ifndef _WIN32
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

// The good copy's own steps, on paths made beforehand: std::filesystem would build a path
// object, and allocate, on every call.
bool fileExists(const std::string& path) {
#ifdef _WIN32
    std::error_code ec;
    return fs::exists(path, ec);
#else
    return ::access(path.c_str(), F_OK) == 0;
#endif
}

bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// StoreValue

const char* StoreValue::typeName(StoreType type) {
    switch (type) {
        case STORE_TYPE_BOOL:
            return "bool";
        case STORE_TYPE_INT:
            return "int";
        case STORE_TYPE_DOUBLE:
            return "double";
        case STORE_TYPE_STRING:
            return "string";
    }
    return "string";
}

bool StoreValue::parseTypeName(const std::string& name, StoreType& out) {
    for (StoreType type : {STORE_TYPE_BOOL, STORE_TYPE_INT, STORE_TYPE_DOUBLE, STORE_TYPE_STRING}) {
        if (name == typeName(type)) {
            out = type;
            return true;
        }
    }
    return false;
}

std::string StoreValue::toString() const {
    switch (type) {
        case STORE_TYPE_BOOL:
            return integer != 0 ? "true" : "false";
        case STORE_TYPE_INT:
            return std::to_string(integer);
        case STORE_TYPE_DOUBLE: {
            char buffer[40];
            for (int precision = 1; precision <= 17; ++precision) {
                std::snprintf(buffer, sizeof buffer, "%.*g", precision, real);
                if (std::strtod(buffer, nullptr) == real) break;
            }
            return buffer;
        }
        case STORE_TYPE_STRING:
            return text;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

UserDefault* UserDefault::getInstance() {
    // Never destroyed: a save must not depend on the order of static destruction at exit.
    static UserDefault* instance = new UserDefault();
    return instance;
}

void UserDefault::ensureOpen() {
    if (m_opened) return;
    open(FileUtils::getInstance()->getWritablePath() + FILE_NAME);
}

bool UserDefault::open(const std::string& path, const std::string& vfsName) {
    close();
    m_opened = true;
    m_path = path;
    m_goodPath = path + GOOD_COPY_SUFFIX;
    m_goodTmpPath = path + ".good-tmp";
    m_folder = fs::path(path).parent_path().string();
    m_vfs = vfsName;
    m_restored = false;
    m_flushesSinceGood = 0;
    m_lastGoodTime = Clock::nowSeconds();
    m_goodStale = false;

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    tidyLeftovers();
    // A clean close folds the -wal into the file and removes it; one still there means the last
    // process ended without closing, so the file gets the full check rather than the quick one.
    m_uncleanExit = fs::exists(m_path + "-wal", ec);
    if (m_uncleanExit) {
        log("UserDefault: %s was not closed cleanly; checking it in full", m_path.c_str());
    }

    OpenResult result = openConnection();
    if (result == OPEN_RESULT_DAMAGED) {
        // Staged before the damaged file moves, so a kill in between still finds a copy to
        // finish the restore with.
        const bool staged = stageGoodCopy();
        // Renamed while still open (and closed without a checkpoint): closing first would let
        // SQLite drop or fold in the -wal file, and the damaged save should be kept as found.
        const bool moved = moveAside();
        closeConnection(true);
        m_values.clear();
        const std::string staging = m_path + ".restore-tmp";
        if (staged && moved) {
            fs::rename(staging, m_path, ec);
            if (!ec) {
                syncDirectory(m_folder);
                m_restored = true;
                log("UserDefault: restored the last good copy %s%s into %s", m_path.c_str(),
                    GOOD_COPY_SUFFIX, m_path.c_str());
            }
        }
        fs::remove(staging, ec);
        result = openConnection();
        if (result == OPEN_RESULT_DAMAGED && m_restored) {
            m_restored = false;
            moveAside();
            closeConnection(true);
            m_values.clear();
            result = openConnection();
        }
    }
    if (result != OPEN_RESULT_OK) {
        closeConnection();
        m_values.clear();
        log("UserDefault: cannot use the store file %s; values are kept in memory only",
            path.c_str());
        return false;
    }
    return true;
}

void UserDefault::close() {
    if (!m_opened) return;
    if (!m_dirty.empty() && m_db) flush();
    if (m_db && m_goodStale) saveGoodCopy();
    closeConnection();
    m_values.clear();
    m_dirty.clear();
    m_spareKeys.clear();
    m_path.clear();
    m_opened = false;
}

void UserDefault::closeConnection(bool keepFilesAsFound) {
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    m_upsert = nullptr;
    m_delete = nullptr;
    if (m_db && keepFilesAsFound) {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void UserDefault::setBusyTimeout(int milliseconds) {
    m_busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
    if (m_db) sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

UserDefault::OpenResult UserDefault::openConnection() {
    std::error_code ec;
    const bool existed = fs::exists(m_path, ec);
    if (existed && !hasDatabaseHeader(m_path)) {
        // Caught before SQLite touches it, so the file and its companions are kept as found.
        log("UserDefault: %s is not a database file", m_path.c_str());
        return OPEN_RESULT_DAMAGED;
    }
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             m_vfs.empty() ? nullptr : m_vfs.c_str());
    if (rc != SQLITE_OK) {
        log("UserDefault: cannot open %s: %s", m_path.c_str(),
            m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        return existed && fs::is_regular_file(m_path, ec) ? OPEN_RESULT_DAMAGED
                                                          : OPEN_RESULT_FAILED;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);

    auto fail = [this](int code, const char* what) {
        log("UserDefault: %s failed on %s: %s", what, m_path.c_str(), sqlite3_errmsg(m_db));
        return isDamageCode(code) ? OPEN_RESULT_DAMAGED : OPEN_RESULT_FAILED;
    };

    // Checked and read before anything is written, so a file we reject is moved aside unchanged.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(m_db, m_uncleanExit ? "PRAGMA integrity_check" : "PRAGMA quick_check",
                            -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    bool healthy = false;
    std::string firstProblem;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line == "ok") {
            healthy = true;
        } else if (firstProblem.empty()) {
            firstProblem = line;
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, "integrity check");
    if (!healthy || !firstProblem.empty()) {
        log("UserDefault: integrity check failed on %s: %s", m_path.c_str(), firstProblem.c_str());
        return OPEN_RESULT_DAMAGED;
    }

    sqlite3_stmt* lookup = nullptr;
    rc = sqlite3_prepare_v2(m_db,
                            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'store'",
                            -1, &lookup, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "reading the schema");
    rc = sqlite3_step(lookup);
    sqlite3_finalize(lookup);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "reading the schema");
    if (rc == SQLITE_ROW && !loadRows()) return OPEN_RESULT_DAMAGED;

    // WAL keeps the previous save readable until a commit is complete; FULL makes each commit
    // durable before flush returns.
    rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous mode");

    // No declared type on value: SQLite then keeps INTEGER, REAL and TEXT exactly as bound.
    rc = sqlite3_exec(m_db,
                      "CREATE TABLE IF NOT EXISTS store ("
                      "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "creating the table");

    rc = sqlite3_prepare_v2(m_db, UPSERT_SQL, -1, &m_upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "preparing the write");
    rc = sqlite3_prepare_v2(m_db, DELETE_SQL, -1, &m_delete, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "preparing the delete");
    return OPEN_RESULT_OK;
}

bool UserDefault::loadRows() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM store", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        // A table of that name with other columns is as unreadable to us as a damaged file.
        log("UserDefault: cannot read %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        return false;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!keyText) continue;
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        std::string typeName = typeText ? typeText : "";
        int columnType = sqlite3_column_type(select, 2);

        StoreValue value;
        bool usable = StoreValue::parseTypeName(typeName, value.type);
        if (usable) {
            switch (value.type) {
                case STORE_TYPE_BOOL:
                    usable = columnType == SQLITE_INTEGER;
                    value.integer = sqlite3_column_int64(select, 2) != 0 ? 1 : 0;
                    break;
                case STORE_TYPE_INT:
                    if (columnType == SQLITE_INTEGER) {
                        value.integer = sqlite3_column_int64(select, 2);
                    } else {
                        usable = columnType == SQLITE_FLOAT &&
                                 doubleToInt64(sqlite3_column_double(select, 2), value.integer);
                    }
                    break;
                case STORE_TYPE_DOUBLE:
                    usable = columnType == SQLITE_FLOAT || columnType == SQLITE_INTEGER;
                    value.real = sqlite3_column_double(select, 2);
                    break;
                case STORE_TYPE_STRING:
                    usable = columnType != SQLITE_NULL;
                    if (usable) {
                        const void* bytes = columnType == SQLITE_BLOB
                                                ? sqlite3_column_blob(select, 2)
                                                : sqlite3_column_text(select, 2);
                        int size = sqlite3_column_bytes(select, 2);
                        if (bytes) value.text.assign(static_cast<const char*>(bytes), size);
                    }
                    break;
            }
        }
        if (!usable) {
            // Left in the file untouched: only keys the game writes again are replaced.
            log("UserDefault: skipped stored key '%s' (type '%s' with an unusable value)",
                key.c_str(), typeName.c_str());
            continue;
        }
        m_values[key] = std::move(value);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        log("UserDefault: reading %s stopped: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        m_values.clear();
        return false;
    }
    return true;
}

std::string UserDefault::brokenName() const {
    std::string target = m_path + ".broken-" + std::to_string(Clock::nowSeconds());
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec) ||
                    fs::exists(target + "-shm", ec);
         ++n) {
        target =
            m_path + ".broken-" + std::to_string(Clock::nowSeconds()) + "-" + std::to_string(n);
    }
    return target;
}

bool UserDefault::moveAside() {
    std::string target = brokenName();
    std::error_code ec;
    fs::rename(m_path, target, ec);
    if (ec) {
        log("UserDefault: the store file %s is damaged and could not be moved aside: %s",
            m_path.c_str(), ec.message().c_str());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = m_path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            log("UserDefault: could not move %s aside: %s", companion.c_str(),
                ec.message().c_str());
            fs::remove(companion, ec);
        }
    }
    syncDirectory(m_folder);
    log("UserDefault: the store file %s was damaged; moved it to %s", m_path.c_str(),
        target.c_str());
    return true;
}

void UserDefault::tidyLeftovers() {
    std::error_code ec;
    // A copy being written when the process died is incomplete; the previous copy still stands.
    fs::remove(m_goodTmpPath, ec);
    fs::remove(m_path + ".good-tmp-journal", ec);

    const std::string staging = m_path + ".restore-tmp";
    if (fs::exists(m_path, ec)) {
        fs::remove(staging, ec);
        return;
    }
    // No file but companions: a move aside was cut short. They belong to the damaged file, and
    // SQLite would replay that -wal into whatever file takes the name next.
    std::string target;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = m_path + suffix;
        if (!fs::exists(companion, ec)) continue;
        if (target.empty()) target = brokenName();
        fs::rename(companion, target + suffix, ec);
        if (ec) fs::remove(companion, ec);
        log("UserDefault: moved the stray %s to %s%s", companion.c_str(), target.c_str(), suffix);
    }
    if (fs::exists(staging, ec)) {
        // Staging completes before the damaged file moves, so this copy is whole; checked anyway.
        if (checkFile(staging)) {
            fs::rename(staging, m_path, ec);
            if (!ec) {
                syncDirectory(m_folder);
                m_restored = true;
                log("UserDefault: finished restoring the last good copy into %s", m_path.c_str());
            }
        }
        fs::remove(staging, ec);
    }
}

bool UserDefault::checkFile(const std::string& path) const {
    if (!hasDatabaseHeader(path)) return false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY,
                             m_vfs.empty() ? nullptr : m_vfs.c_str());
    bool healthy = rc == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    if (healthy) {
        healthy =
            sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK;
    }
    if (healthy) {
        int rows = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            healthy =
                healthy && text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
            ++rows;
        }
        healthy = healthy && rc == SQLITE_DONE && rows == 1;
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    if (healthy) {
        // The rows themselves must be readable, with the columns this store writes.
        healthy = sqlite3_prepare_v2(db, "SELECT key, type, value FROM store", -1, &statement,
                                     nullptr) == SQLITE_OK;
        while (healthy && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        healthy = healthy && rc == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return healthy;
}

bool UserDefault::stageGoodCopy() {
    const std::string good = m_path + GOOD_COPY_SUFFIX;
    const std::string staging = m_path + ".restore-tmp";
    std::error_code ec;
    if (!fs::exists(good, ec)) return false;
    if (!checkFile(good)) {
        std::string target = good + ".broken-" + std::to_string(Clock::nowSeconds());
        fs::rename(good, target, ec);
        log("UserDefault: the last good copy %s failed its check; moved it to %s", good.c_str(),
            target.c_str());
        return false;
    }
    fs::remove(staging, ec);
    fs::copy_file(good, staging, ec);
    if (ec || !syncFile(staging)) {
        log("UserDefault: could not stage the last good copy %s: %s", good.c_str(),
            ec.message().c_str());
        fs::remove(staging, ec);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

const StoreValue* UserDefault::find(std::string_view key) {
    ensureOpen();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void UserDefault::logMismatch(std::string_view key, const StoreValue& stored,
                              StoreType wanted) const {
    log("UserDefault: key '%.*s' is stored as %s, read as %s", static_cast<int>(key.size()),
        key.data(), StoreValue::typeName(stored.type), StoreValue::typeName(wanted));
}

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
            if (doubleToInt64(value->real, result)) return result;
            break;
        case STORE_TYPE_STRING:
            if (parseInt64(value->text, result)) return result;
            if (parseDouble(value->text, real) && doubleToInt64(real, result)) return result;
            break;
        default:
            break;
    }
    log("UserDefault: key '%.*s' is not an integer; using the default",
        static_cast<int>(key.size()), key.data());
    return defaultValue;
}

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

std::string UserDefault::getStringForKey(std::string_view key, const std::string& defaultValue) {
    const StoreValue* value = find(key);
    if (!value) return defaultValue;
    if (value->type == STORE_TYPE_STRING) return value->text;
    logMismatch(key, *value, STORE_TYPE_STRING);
    return value->toString();
}

bool UserDefault::getValue(std::string_view key, StoreValue& out) {
    const StoreValue* value = find(key);
    if (!value) return false;
    out = *value;
    return true;
}

std::vector<std::pair<std::string, StoreValue>> UserDefault::getAllEntries() {
    ensureOpen();
    return {m_values.begin(), m_values.end()};
}

// ---------------------------------------------------------------------------------------------
// Writing

void UserDefault::put(std::string_view key, StoreType type, int64_t integer, double real,
                      std::string_view text) {
    ensureOpen();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        it = m_values.emplace(std::string(key), StoreValue()).first;
    } else {
        const StoreValue& old = it->second;
        bool same = old.type == type && old.integer == integer && old.text == text &&
                    (old.real == real || type != STORE_TYPE_DOUBLE);
        if (same) return;
    }
    // Overwritten in place, so a changed text reuses the old one's buffer.
    StoreValue& value = it->second;
    value.type = type;
    value.integer = integer;
    value.real = real;
    value.text.assign(text);
    markDirty(key);
}

void UserDefault::markDirty(std::string_view key) {
    if (m_dirty.find(key) != m_dirty.end()) return;
    if (m_spareKeys.empty()) {
        m_dirty.emplace(key);
        return;
    }
    auto node = std::move(m_spareKeys.back());
    m_spareKeys.pop_back();
    node.value().assign(key);
    m_dirty.insert(std::move(node));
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

void UserDefault::deleteValueForKey(std::string_view key) {
    ensureOpen();
    auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
    // Marked even when unknown in memory: a row skipped at load is removed from the file too.
    markDirty(key);
}

bool UserDefault::writeKey(const std::string& key) {
    auto it = m_values.find(key);
    sqlite3_stmt* statement = it == m_values.end() ? m_delete : m_upsert;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != m_values.end()) {
        const StoreValue& value = it->second;
        sqlite3_bind_text(statement, 2, StoreValue::typeName(value.type), -1, SQLITE_STATIC);
        switch (value.type) {
            case STORE_TYPE_BOOL:
            case STORE_TYPE_INT:
                sqlite3_bind_int64(statement, 3, value.integer);
                break;
            case STORE_TYPE_DOUBLE:
                sqlite3_bind_double(statement, 3, value.real);
                break;
            case STORE_TYPE_STRING:
                sqlite3_bind_text(statement, 3, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_STATIC);
                break;
        }
    }
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        log("UserDefault: writing key '%s' failed: %s", key.c_str(), sqlite3_errmsg(m_db));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool UserDefault::flush() {
    ensureOpen();
    if (m_dirty.empty()) return true;
    if (!m_db) {
        log("UserDefault: no store file; %zu changed keys were not saved", m_dirty.size());
        return false;
    }
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log("UserDefault: save not started: %s; the changes stay pending", sqlite3_errmsg(m_db));
        return false;
    }
    bool ok = true;
    for (const std::string& key : m_dirty) {
        if (!writeKey(key)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            log("UserDefault: save not committed: %s", sqlite3_errmsg(m_db));
            ok = false;
        }
    }
    if (!ok) {
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        log("UserDefault: save rolled back; the previous save is kept and %zu changes stay "
            "pending",
            m_dirty.size());
        return false;
    }
    while (!m_dirty.empty()) m_spareKeys.push_back(m_dirty.extract(m_dirty.begin()));
    ++m_flushesSinceGood;
    m_goodStale = true;
    maybeSaveGoodCopy();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The last good copy

void UserDefault::setGoodCopyInterval(int flushes, int seconds) {
    m_goodEveryFlushes = flushes < 1 ? 1 : flushes;
    m_goodEverySeconds = seconds < 0 ? 0 : seconds;
}

void UserDefault::maybeSaveGoodCopy() {
    const int64_t now = Clock::nowSeconds();
    // A clock set back counts as due, so a copy is never put off indefinitely.
    const bool due = m_flushesSinceGood >= m_goodEveryFlushes ||
                     now - m_lastGoodTime >= m_goodEverySeconds || now < m_lastGoodTime ||
                     !fileExists(m_goodPath);
    if (due) saveGoodCopy();
}

bool UserDefault::saveGoodCopy() {
    ensureOpen();
    if (!m_db) return false;
    const std::string& good = m_goodPath;
    const std::string& temporary = m_goodTmpPath;
    std::remove(temporary.c_str());

    sqlite3_stmt* vacuum = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "VACUUM INTO ?1", -1, &vacuum, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(vacuum, 1, temporary.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(vacuum);
    }
    sqlite3_finalize(vacuum);
    // VACUUM INTO does not sync its output; the copy must be on disk before it takes the name.
    bool ok = rc == SQLITE_DONE && syncFile(temporary) && checkFile(temporary);
    if (ok) ok = replaceFile(temporary, good);
    if (!ok) {
        log("UserDefault: the last good copy %s was not refreshed (%s); the previous one is kept",
            good.c_str(),
            rc == SQLITE_DONE ? "the new copy failed its check" : sqlite3_errmsg(m_db));
        std::remove(temporary.c_str());
        return false;
    }
    syncDirectory(m_folder);
    m_flushesSinceGood = 0;
    m_lastGoodTime = Clock::nowSeconds();
    m_goodStale = false;
    return true;
}

}  // namespace pollen
