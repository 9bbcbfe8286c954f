#pragma once
/// The persistent key-value store: typed values in memory, saved to one SQLite file on flush.
/// Memory is the truth; flush writes every changed key in one transaction (all or nothing).

#include <cstdint>
#include <map>
#include <set>
#include <string>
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

    /// Closes any open store and opens the database file at `path` (its folder is created).
    /// A damaged file is moved aside and a fresh store started. Returns false when no file could
    /// be used at all; the store then lives in memory only and every flush fails.
    bool open(const std::string& path);
    /// Flushes pending changes, then closes the connection and forgets every value.
    void close();
    /// Whether a database file is in use (false when the store fell back to memory only).
    bool isOpen() const { return m_db != nullptr; }
    const std::string& getPath() const { return m_path; }

    bool getBoolForKey(const std::string& key, bool defaultValue);
    /// Values outside int's range are clamped (logged).
    int getIntegerForKey(const std::string& key, int defaultValue);
    int64_t getInteger64ForKey(const std::string& key, int64_t defaultValue);
    double getDoubleForKey(const std::string& key, double defaultValue);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setInteger64ForKey(const std::string& key, int64_t value);
    /// NaN and infinities are refused (logged; the key keeps its value).
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    /// Writes every changed or deleted key in one transaction. On failure nothing of it is
    /// saved, the changes stay pending for the next flush, and false is returned (logged).
    bool flush();
    bool hasPendingChanges() const { return !m_dirty.empty(); }

    /// For tools: the value as stored, without conversion.
    bool getValue(const std::string& key, StoreValue& out);
    /// For tools: every key with its value, sorted by key.
    std::vector<std::pair<std::string, StoreValue>> getAllEntries();

    /// How long a flush waits for another process holding the file (milliseconds).
    void setBusyTimeout(int milliseconds);

private:
    UserDefault() = default;
    ~UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    enum OpenResult { OPEN_RESULT_OK, OPEN_RESULT_DAMAGED, OPEN_RESULT_FAILED };

    void ensureOpen();
    OpenResult openConnection();
    void closeConnection();
    void moveAside();
    bool loadRows();
    void put(const std::string& key, StoreValue value);
    const StoreValue* find(const std::string& key);
    void logMismatch(const std::string& key, const StoreValue& stored, StoreType wanted) const;
    bool writeKey(const std::string& key);

    std::string m_path;
    bool m_opened = false;
    bool m_triedDefault = false;
    int m_busyTimeoutMs = 2000;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::map<std::string, StoreValue> m_values;
    std::set<std::string> m_dirty;
};

}  // namespace pollen
