#pragma once
/// The persistent key-value store: typed values in memory, saved to one SQLite file on flush.
/// Memory is the truth; flush writes every changed key in one transaction (all or nothing).
/// Beside the file lives a last good copy (FILE_NAME + GOOD_COPY_SUFFIX) that replaces a damaged
/// file on open; damaged files are renamed aside, never deleted.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pollen {

enum StoreType {
    STORE_TYPE_BOOL,
    STORE_TYPE_INT,
    STORE_TYPE_DOUBLE,
    STORE_TYPE_STRING,
};

/// One stored value. Only the member matching `type` is meaningful (bools live in `integer`).
struct StoreValue {
    StoreType type = STORE_TYPE_STRING;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;

    /// "bool", "int", "double" or "string".
    static const char* typeName(StoreType type);
    /// Accepts the names typeName gives.
    static bool parseTypeName(const std::string& name, StoreType& out);
    /// Text form as the store tool prints it: true/false, decimal, shortest round-trip double, raw
    /// text.
    std::string toString() const;
};

class UserDefault {
public:
    /// Opens the store in FileUtils' writable folder on first use of a getter or setter.
    static UserDefault* getInstance();
    static constexpr const char* FILE_NAME = "store.sqlite3";
    static constexpr const char* GOOD_COPY_SUFFIX = ".good";

    /// Closes any open store and opens the database file at `path` (its folder is created).
    /// A file left open by a killed process (its -wal still there) gets a full integrity check.
    /// A damaged file is moved aside and replaced by the last good copy if that passes its
    /// check, else a fresh store starts. Returns false when no file could be used at all; the
    /// store then lives in memory only and every flush fails. `vfsName` picks a registered
    /// SQLite VFS (tests inject I/O faults through one); empty means SQLite's default.
    bool open(const std::string& path, const std::string& vfsName = std::string());
    /// Flushes pending changes, then closes the connection and forgets every value.
    void close();
    /// Whether a database file is in use (false when the store fell back to memory only).
    bool isOpen() const { return m_db != nullptr; }
    const std::string& getPath() const { return m_path; }
    /// Whether the last open found the file not closed cleanly.
    bool wasUncleanExit() const { return m_uncleanExit; }
    /// Whether the last open replaced a damaged file with the last good copy.
    bool wasRestoredFromGoodCopy() const { return m_restored; }

    // Keys are views: literals and kept buffers are looked up without a temporary string.
    bool getBoolForKey(std::string_view key, bool defaultValue);
    /// Values outside int's range are clamped (logged).
    int getIntegerForKey(std::string_view key, int defaultValue);
    int64_t getInteger64ForKey(std::string_view key, int64_t defaultValue);
    double getDoubleForKey(std::string_view key, double defaultValue);
    std::string getStringForKey(std::string_view key, const std::string& defaultValue);

    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setInteger64ForKey(std::string_view key, int64_t value);
    /// NaN and infinities are refused (logged; the key keeps its value).
    void setDoubleForKey(std::string_view key, double value);
    void setStringForKey(std::string_view key, std::string_view value);
    void deleteValueForKey(std::string_view key);

    /// Writes every changed or deleted key in one transaction. On failure nothing of it is
    /// saved, the changes stay pending for the next flush, and false is returned (logged).
    bool flush();
    bool hasPendingChanges() const { return !m_dirty.empty(); }

    /// For tools: the value as stored, without conversion.
    bool getValue(std::string_view key, StoreValue& out);
    /// For tools: every key with its value, sorted by key.
    std::vector<std::pair<std::string, StoreValue>> getAllEntries();

    /// How long a flush waits for another process holding the file (milliseconds).
    void setBusyTimeout(int milliseconds);

    /// A successful flush refreshes the last good copy once `flushes` flushes or `seconds` of
    /// clock time have passed since the previous copy (or when there is none); a clean close
    /// refreshes it too. Defaults: 20 flushes, 15 minutes (the game saves once a minute; a copy
    /// at every save would cost several times the save itself).
    void setGoodCopyInterval(int flushes, int seconds);
    /// Writes the last good copy now. The new copy replaces the old one only after passing its
    /// own check; false (logged) when it did not, the old copy then stays.
    bool saveGoodCopy();

private:
    UserDefault() = default;
    ~UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    enum OpenResult { OPEN_RESULT_OK, OPEN_RESULT_DAMAGED, OPEN_RESULT_FAILED };

    void ensureOpen();
    OpenResult openConnection();
    void closeConnection(bool keepFilesAsFound = false);
    bool moveAside();
    std::string brokenName() const;
    void tidyLeftovers();
    bool stageGoodCopy();
    bool checkFile(const std::string& path) const;
    void maybeSaveGoodCopy();
    bool loadRows();
    void put(std::string_view key, StoreType type, int64_t integer, double real,
             std::string_view text);
    void markDirty(std::string_view key);
    const StoreValue* find(std::string_view key);
    void logMismatch(std::string_view key, const StoreValue& stored, StoreType wanted) const;
    bool writeKey(const std::string& key);

    std::string m_path;
    // Beside m_path, made once so the flush that checks or refreshes the copy allocates nothing.
    std::string m_goodPath;
    std::string m_goodTmpPath;
    std::string m_folder;
    bool m_opened = false;
    int m_busyTimeoutMs = 2000;
    std::string m_vfs;
    bool m_uncleanExit = false;
    bool m_restored = false;
    int m_goodEveryFlushes = 20;
    int m_goodEverySeconds = 15 * 60;
    int m_flushesSinceGood = 0;
    int64_t m_lastGoodTime = 0;
    bool m_goodStale = false;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::map<std::string, StoreValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_dirty;
    // Nodes of flushed keys, reused by the next changes: a save that changes the same keys
    // again allocates nothing.
    std::vector<std::set<std::string, std::less<>>::node_type> m_spareKeys;
};

}  // namespace pollen
