#include "core/StoreFiles.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/Clock.h"
#include "core/Log.h"
#include "core/StoreDigest.h"
#include "core/StoreWriter.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;

namespace pollen {

namespace {

const char* const STAGING_SUFFIX = ".restore-tmp";

bool typeFromText(std::string_view text, StoreType& out) {
    for (StoreType type : {STORE_TYPE_BOOL, STORE_TYPE_INT, STORE_TYPE_DOUBLE, STORE_TYPE_STRING}) {
        if (text == StoreValue::typeName(type)) {
            out = type;
            return true;
        }
    }
    return false;
}

// An empty file is a new database to SQLite; anything else must start with its magic string.
// Read without stdio, which would allocate a buffer for the file on every look.
bool hasDatabaseHeader(const std::string& path) {
    char header[16] = {};
    size_t got = 0;
#ifdef _WIN32
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return true;  // unreadable here: let SQLite report why
    got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // unreadable here: let SQLite report why
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
#endif
    if (got == 0) return true;
    static const char MAGIC[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return got == sizeof header && std::memcmp(header, MAGIC, sizeof header) == 0;
}

int64_t fileSize(const std::string& path) {
#ifdef _WIN32
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
#else
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
#endif
}

// For an URI filename: every byte that could end the path or start a parameter is escaped.
std::string uriPath(const std::string& path) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string sqliteProblem(sqlite3* db, int rc, const char* what, const std::string& path) {
    return stringFormat("UserDefault: %s failed on %s: %s", what, path.c_str(),
                        db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

StoreReadResult classify(int rc) {
    return isStoreDamageCode(rc) ? STORE_READ_DAMAGED : STORE_READ_UNAVAILABLE;
}

// The value column of one row as the store's type says; false when it does not fit the type.
// `text` points into SQLite's memory for the row.
bool parseRow(sqlite3_stmt* select, StoreType type, int64_t& integer, double& real,
              std::string_view& text) {
    const int columnType = sqlite3_column_type(select, 2);
    switch (type) {
        case STORE_TYPE_BOOL:
            integer = sqlite3_column_int64(select, 2) != 0 ? 1 : 0;
            return columnType == SQLITE_INTEGER;
        case STORE_TYPE_INT:
            if (columnType == SQLITE_INTEGER) {
                integer = sqlite3_column_int64(select, 2);
                return true;
            }
            return columnType == SQLITE_FLOAT &&
                   StoreValue::roundToInt64(sqlite3_column_double(select, 2), integer);
        case STORE_TYPE_DOUBLE:
            real = sqlite3_column_double(select, 2);
            return columnType == SQLITE_FLOAT || columnType == SQLITE_INTEGER;
        case STORE_TYPE_STRING: {
            if (columnType == SQLITE_NULL) return false;
            const void* bytes = columnType == SQLITE_BLOB ? sqlite3_column_blob(select, 2)
                                                          : sqlite3_column_text(select, 2);
            const int size = sqlite3_column_bytes(select, 2);
            text =
                bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(size))
                      : std::string_view();
            return true;
        }
    }
    return false;
}

// The share of a row the store skipped: its raw columns, as they stay in the file.
uint64_t skippedRowHash(sqlite3_stmt* select, std::string_view key, std::string_view typeText) {
    const int columnType = sqlite3_column_type(select, 2);
    unsigned char number[8];
    const void* bytes = nullptr;
    size_t size = 0;
    if (columnType == SQLITE_INTEGER || columnType == SQLITE_FLOAT) {
        uint64_t bits = 0;
        if (columnType == SQLITE_INTEGER) {
            bits = static_cast<uint64_t>(sqlite3_column_int64(select, 2));
        } else {
            const double real = sqlite3_column_double(select, 2);
            std::memcpy(&bits, &real, sizeof bits);
        }
        for (int i = 0; i < 8; ++i) number[i] = static_cast<unsigned char>(bits >> (8 * i));
        bytes = number;
        size = sizeof number;
    } else if (columnType != SQLITE_NULL) {
        bytes = sqlite3_column_blob(select, 2);
        size = static_cast<size_t>(sqlite3_column_bytes(select, 2));
    }
    return storedigest::rawRowHash(key, typeText, columnType, bytes, size);
}

}  // namespace

bool isStoreDamageCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

StoreReadResult readStoreRows(sqlite3* db, const std::string& path, bool fullCheck,
                              StoreRows* result, std::string& problem) {
    // Filled aside and handed over only when everything checked out.
    StoreRows read;
    StoreRows* out = result ? &read : nullptr;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, fullCheck ? "PRAGMA integrity_check" : "PRAGMA quick_check", -1,
                                &statement, nullptr);
    if (rc != SQLITE_OK) {
        problem = sqliteProblem(db, rc, "integrity check", path);
        return classify(rc);
    }
    bool healthy = false;
    bool complained = false;
    std::string firstProblem;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* line = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (line && std::strcmp(line, "ok") == 0) {
            healthy = true;
        } else if (!complained) {
            complained = true;
            firstProblem = line ? line : "";
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        problem = sqliteProblem(db, rc, "integrity check", path);
        return classify(rc);
    }
    if (!healthy || complained) {
        problem = stringFormat("UserDefault: integrity check failed on %s: %s", path.c_str(),
                               firstProblem.c_str());
        return STORE_READ_DAMAGED;
    }

    // The tables: ours, the checksum's, and whether anything else lives here.
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                            &statement, nullptr);
    if (rc != SQLITE_OK) {
        problem = sqliteProblem(db, rc, "reading the schema", path);
        return classify(rc);
    }
    int tables = 0;
    bool hasStore = false;
    bool hasDigest = false;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        ++tables;
        if (name && std::strcmp(name, "store") == 0) hasStore = true;
        if (name && std::strcmp(name, "store_digest") == 0) hasDigest = true;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        problem = sqliteProblem(db, rc, "reading the schema", path);
        return classify(rc);
    }
    if (!hasStore) {
        if (tables == 0) return STORE_READ_NO_STORE;
        // Tables of something else, or ours under a name a flipped bit changed.
        problem = stringFormat("UserDefault: %s holds tables but no store", path.c_str());
        return STORE_READ_DAMAGED;
    }
    // The write the store makes must fit the table: columns and the key's uniqueness.
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO store(key, type, value) VALUES(NULL, NULL, NULL) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type",
                            -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) {
        problem = stringFormat("UserDefault: the store table of %s has another layout: %s",
                               path.c_str(), sqlite3_errmsg(db));
        return rc == SQLITE_ERROR ? STORE_READ_DAMAGED : classify(rc);
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM store", -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        problem = sqliteProblem(db, rc, "reading the rows", path);
        return rc == SQLITE_ERROR ? STORE_READ_DAMAGED : classify(rc);
    }
    uint64_t digest = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string_view key(keyText ? keyText : "",
                                   static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        const char* typeChars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string_view typeText(typeChars ? typeChars : "",
                                        static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        StoreType type = STORE_TYPE_STRING;
        int64_t integer = 0;
        double real = 0.0;
        std::string_view text;
        const bool usable = keyText && typeFromText(typeText, type) &&
                            parseRow(statement, type, integer, real, text);
        if (!usable) {
            const uint64_t share = skippedRowHash(statement, key, typeText);
            digest += share;
            if (out) {
                // Left in the file untouched: only keys the game writes again are replaced.
                out->skipped[std::string(key)] += share;
                out->notes.push_back(stringFormat(
                    "UserDefault: skipped stored key '%.*s' (type '%.*s' with an unusable value)",
                    static_cast<int>(key.size()), key.data(), static_cast<int>(typeText.size()),
                    typeText.data()));
            }
            continue;
        }
        digest += storedigest::rowHash(key, type, integer, real, text);
        if (out) {
            StoreValue& value = out->values[std::string(key)];
            value.type = type;
            value.integer = type == STORE_TYPE_BOOL || type == STORE_TYPE_INT ? integer : 0;
            value.real = type == STORE_TYPE_DOUBLE ? real : 0.0;
            value.text.assign(type == STORE_TYPE_STRING ? text : std::string_view());
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        problem = sqliteProblem(db, rc, "reading the rows", path);
        return classify(rc);
    }

    if (hasDigest) {
        rc = sqlite3_prepare_v2(db, "SELECT value FROM store_digest", -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            problem = sqliteProblem(db, rc, "reading the checksum", path);
            return rc == SQLITE_ERROR ? STORE_READ_DAMAGED : classify(rc);
        }
        int rows = 0;
        uint64_t stored = 0;  // a file that was prepared but never saved into holds no rows
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            stored = static_cast<uint64_t>(sqlite3_column_int64(statement, 0));
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            problem = sqliteProblem(db, rc, "reading the checksum", path);
            return classify(rc);
        }
        if (rows > 1 || stored != digest) {
            problem =
                stringFormat("UserDefault: the checksum of %s does not match its values (damaged)",
                             path.c_str());
            return STORE_READ_DAMAGED;
        }
    }
    if (result) {
        read.digest = digest;
        read.hadDigest = hasDigest;
        *result = std::move(read);
    }
    return STORE_READ_OK;
}

int prepareStoreForWriting(sqlite3* db, uint64_t digest) {
    // WAL keeps the previous save readable until a commit is complete; FULL makes each commit
    // durable before it is reported. The writer folds the WAL into the file once it is long
    // (StoreWriter::WAL_FOLD_FRAMES), and when it starts over SQLite keeps it at its length, up
    // to twice that: a save then writes over blocks the file already has, so its sync has no
    // file size to write, and a small disk still never fills with it.
    const std::string setup = stringFormat(
        "PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;PRAGMA journal_size_limit=%d;",
        2 * StoreWriter::WAL_FOLD_FRAMES * StoreWriter::WAL_FRAME_BYTES);
    int rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // One transaction, so a file never holds the checksum table without its row.
    // No declared type on value: SQLite then keeps INTEGER, REAL and TEXT exactly as bound.
    const char* const TABLES =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
        "value);"
        "CREATE TABLE IF NOT EXISTS store_digest (id INTEGER PRIMARY KEY CHECK (id = 1), "
        "value INTEGER NOT NULL);";
    rc = sqlite3_exec(db, TABLES, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO store_digest(id, value) VALUES(1, ?1)",
                                -1, &insert, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(digest));
        rc = sqlite3_step(insert);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(insert);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

// ---------------------------------------------------------------------------------------------
// Files

StoreFiles::StoreFiles(const std::string& path, const std::string& vfs)
    : m_path(path),
      m_goodPath(path + UserDefault::GOOD_COPY_SUFFIX),
      m_goodTmpPath(path + ".good-tmp"),
      m_stagingPath(path + STAGING_SUFFIX),
      m_folder(fs::path(path).parent_path().string()),
      m_vfs(vfs) {}

StoreFiles::MainState StoreFiles::inspectMain() const {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(m_path, ec);
    if (!fs::exists(link)) return MAIN_MISSING;
    const fs::file_status target = fs::status(m_path, ec);
    if (!fs::exists(target)) return MAIN_DANGLING_LINK;
    if (!fs::is_regular_file(target)) return MAIN_NOT_A_FILE;
    // A file never written but with frames in its -wal holds the first save.
    if (fileSize(m_path) == 0 && fileSize(m_path + "-wal") <= 0) return MAIN_EMPTY;
    return MAIN_PRESENT;
}

sqlite3* StoreFiles::openDatabase(const std::string& path, bool readOnly, bool create,
                                  int& rc) const {
    const char* vfs = m_vfs.empty() ? nullptr : m_vfs.c_str();
    int flags = SQLITE_OPEN_FULLMUTEX |
                (readOnly ? SQLITE_OPEN_READONLY
                          : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        if (!readOnly) return db;
        // A read-only folder cannot take SQLite's -shm; the first read tells.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return db;
    }
    sqlite3_close_v2(db);
    db = nullptr;
    if (!readOnly || (rc & 0xff) == SQLITE_NOTADB || fileSize(path + "-wal") > 0) return nullptr;
    // Nothing waits in a -wal, so the file alone is the whole store: read it as unchanging,
    // which needs no -shm and no locks.
    rc = sqlite3_open_v2((uriPath(path) + "?immutable=1").c_str(), &db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, vfs);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        return db;
    }
    sqlite3_close_v2(db);
    return nullptr;
}

StoreReadResult StoreFiles::check(const std::string& file, std::string& problem) const {
    if (fileSize(file) <= 0 || !hasDatabaseHeader(file)) {
        problem = stringFormat("UserDefault: %s is not a store file", file.c_str());
        return fileSize(file) < 0 ? STORE_READ_UNAVAILABLE : STORE_READ_DAMAGED;
    }
    int rc = SQLITE_OK;
    sqlite3* db = openDatabase(file, true, false, rc);
    if (!db) {
        problem = stringFormat("UserDefault: cannot open %s: %s", file.c_str(), sqlite3_errstr(rc));
        return classify(rc);
    }
    StoreReadResult result = readStoreRows(db, file, false, nullptr, problem);
    sqlite3_close_v2(db);
    if (result == STORE_READ_NO_STORE) {
        problem = stringFormat("UserDefault: %s holds no store", file.c_str());
        result = STORE_READ_DAMAGED;
    }
    return result;
}

bool StoreFiles::syncFile(const std::string& file) const {
    sqlite3_vfs* vfs = sqlite3_vfs_find(m_vfs.empty() ? nullptr : m_vfs.c_str());
    if (!vfs) return false;
    // SQLite's allocator, not operator new: the writer thread allocates nothing of ours.
    auto* handle = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!handle) return false;
    std::memset(handle, 0, static_cast<size_t>(vfs->szOsFile));
    int outFlags = 0;
    int rc = vfs->xOpen(vfs, file.c_str(), handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB,
                        &outFlags);
    if (rc == SQLITE_OK) rc = handle->pMethods->xSync(handle, SQLITE_SYNC_FULL);
    if (handle->pMethods) handle->pMethods->xClose(handle);
    sqlite3_free(handle);
    return rc == SQLITE_OK;
}

void StoreFiles::syncFolder() const {
#ifndef _WIN32
    int fd = ::open(m_folder.empty() ? "." : m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

bool StoreFiles::exists(const std::string& file) const {
#ifdef _WIN32
    std::error_code ec;
    return fs::exists(file, ec);
#else
    // std::filesystem would build a path object, and allocate, on every call.
    return ::access(file.c_str(), F_OK) == 0;
#endif
}

bool StoreFiles::hasDatabaseHeader(const std::string& file) const {
    return pollen::hasDatabaseHeader(file);
}

bool StoreFiles::replace(const std::string& from, const std::string& to) const {
#ifdef _WIN32
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// ---------------------------------------------------------------------------------------------
// Moving aside and restoring (main thread)

std::string StoreFiles::brokenName(const std::string& base) const {
    const std::string stem = base + ".broken-" + std::to_string(Clock::nowSeconds());
    std::string target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) || fs::exists(target + "-wal", ec) ||
                    fs::exists(target + "-shm", ec);
         ++n) {
        target = stem + "-" + std::to_string(n);
    }
    return target;
}

bool StoreFiles::moveAside(const char* why) {
    std::string target = brokenName(m_path);
    std::error_code ec;
    fs::rename(m_path, target, ec);
    if (ec) {
        log("UserDefault: the store file %s %s and could not be moved aside: %s", m_path.c_str(),
            why, ec.message().c_str());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = m_path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            log("UserDefault: could not move %s aside: %s", companion.c_str(),
                ec.message().c_str());
            // SQLite would replay the damaged file's -wal into the next file of the name.
            fs::remove(companion, ec);
        }
    }
    syncFolder();
    log("UserDefault: the store file %s %s; moved it to %s", m_path.c_str(), why, target.c_str());
    return true;
}

StoreFiles::StageResult StoreFiles::stageGoodCopy() {
    std::error_code ec;
    if (!fs::exists(m_goodPath, ec)) return STAGE_NO_COPY;
    std::string problem;
    const StoreReadResult checked = check(m_goodPath, problem);
    if (checked == STORE_READ_DAMAGED) {
        std::string target = brokenName(m_goodPath);
        fs::rename(m_goodPath, target, ec);
        log("%s", problem.c_str());
        log("UserDefault: the last good copy %s failed its check; moved it to %s",
            m_goodPath.c_str(), target.c_str());
        return STAGE_COPY_DAMAGED;
    }
    if (checked != STORE_READ_OK) {
        log("%s", problem.c_str());
        log("UserDefault: the last good copy %s cannot be read now; it is left as it is",
            m_goodPath.c_str());
        return STAGE_FAILED;
    }
    fs::remove(m_stagingPath, ec);
    fs::copy_file(m_goodPath, m_stagingPath, ec);
    if (ec || !syncFile(m_stagingPath)) {
        log("UserDefault: could not stage the last good copy %s: %s", m_goodPath.c_str(),
            ec ? ec.message().c_str() : "sync failed");
        fs::remove(m_stagingPath, ec);
        return STAGE_FAILED;
    }
    return STAGE_OK;
}

bool StoreFiles::putStagedInPlace() {
    std::error_code ec;
    fs::rename(m_stagingPath, m_path, ec);
    if (ec) {
        log("UserDefault: could not put the last good copy in place of %s: %s", m_path.c_str(),
            ec.message().c_str());
        return false;
    }
    syncFolder();
    return true;
}

void StoreFiles::removeStaged() {
    std::error_code ec;
    fs::remove(m_stagingPath, ec);
}

void StoreFiles::tidyLeftovers(bool& restored) {
    std::error_code ec;
    // A copy being written when the process died is incomplete; the previous copy still stands.
    fs::remove(m_goodTmpPath, ec);
    fs::remove(m_goodTmpPath + "-journal", ec);

    if (fs::exists(fs::symlink_status(m_path, ec))) {
        fs::remove(m_stagingPath, ec);
        return;
    }
    // No file but companions: a move aside was cut short. They belong to the damaged file, and
    // SQLite would replay that -wal into whatever file takes the name next.
    std::string target;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = m_path + suffix;
        if (!fs::exists(companion, ec)) continue;
        if (target.empty()) target = brokenName(m_path);
        fs::rename(companion, target + suffix, ec);
        if (ec) fs::remove(companion, ec);
        log("UserDefault: moved the stray %s to %s%s", companion.c_str(), target.c_str(), suffix);
    }
    if (fs::exists(m_stagingPath, ec)) {
        // Staging completes before the damaged file moves, so this copy is whole; checked anyway.
        std::string problem;
        if (check(m_stagingPath, problem) == STORE_READ_OK && putStagedInPlace()) {
            restored = true;
            log("UserDefault: finished restoring the last good copy into %s", m_path.c_str());
        }
        fs::remove(m_stagingPath, ec);
    }
}

}  // namespace pollen
