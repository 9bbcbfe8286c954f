#pragma once
/// The persistent key-value store: typed values in memory, saved to one SQLite file on flush.
/// Memory is the truth; a flush hands every changed key to a writer thread, which writes them
/// in one transaction (all or nothing) while the game goes on. Beside the file lives a last
/// good copy (FILE_NAME + GOOD_COPY_SUFFIX) that replaces a damaged file on open; damaged files
/// are renamed aside, never deleted. Only damage is damage: when the disk, a permission or a
/// lock fails, no file is moved or replaced; the store plays on what it could read and keeps
/// trying to save.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/StoreFiles.h"
#include "core/StoreValue.h"

struct sqlite3;

namespace pollen {

/// Where the values of the last open came from.
enum StoreLoad {
    STORE_LOAD_FILE,            ///< the store file, which takes the saves
    STORE_LOAD_FILE_READ_ONLY,  ///< the store file, read only; saves wait until it takes them
    STORE_LOAD_RESTORED,        ///< the last good copy, put in place of a damaged or empty file
    STORE_LOAD_GOOD_COPY,       ///< the last good copy, read only: the file could not be used
    STORE_LOAD_FRESH,           ///< nothing: a new player
};

class StoreWriter;
struct StoreBatch;

class UserDefault {
public:
    /// Opens the store in FileUtils' writable folder on first use of a getter or setter.
    static UserDefault* getInstance();
    static constexpr const char* FILE_NAME = "store.sqlite3";
    static constexpr const char* GOOD_COPY_SUFFIX = ".good";

    /// Closes any open store and opens the database file at `path` (its folder is created).
    /// A file left open by a killed process (its -wal still there) gets a full integrity check.
    /// A damaged file (corrupt, not a database, a foreign table, a wrong checksum) is moved
    /// aside; it and a missing or empty file are replaced by the last good copy when that
    /// passes its check, else a fresh store starts. When the environment stops the file from
    /// being used, the store reads what it can (the file read-only, or the good copy) and
    /// retries at every flush. Returns whether saves can go to the file right away.
    /// `vfsName` picks a registered SQLite VFS (tests inject faults through one); empty means
    /// SQLite's default.
    bool open(const std::string& path, const std::string& vfsName = std::string());
    /// Flushes pending changes and waits for them, then closes the file and forgets every value.
    void close();
    /// Whether the writer holds the file open for saving.
    bool isOpen() const;
    const std::string& getPath() const { return m_path; }
    /// Whether the last open found the file not closed cleanly.
    bool wasUncleanExit() const { return m_uncleanExit; }
    /// Whether the last open replaced a damaged or empty file with the last good copy.
    bool wasRestoredFromGoodCopy() const { return m_load == STORE_LOAD_RESTORED; }
    StoreLoad getLoad() const { return m_load; }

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

    /// Saves every changed or deleted key in one transaction and waits for the disk. On
    /// failure nothing of it is saved, the changes stay pending for the next flush, and false
    /// is returned (logged). For tools and tests; the game saves with flushInBackground.
    bool flush();
    /// Hands every changed or deleted key to the writer thread and returns at once; the
    /// writer saves them in one transaction. A save that fails is retried whole with the next
    /// flush. False when an earlier save is known to have failed.
    bool flushInBackground();
    /// Whether changes wait for a flush (changes handed back by a failed save count).
    bool hasPendingChanges() const { return !m_dirty.empty(); }
    /// Blocks until the writer has saved (or given back) everything handed to it, and has
    /// refreshed the good copy if a save asked for it; true when all of it was saved.
    bool waitForWrites();
    /// Blocks until every change handed to the writer is on disk (or given back), without
    /// waiting for the good copy's refresh that may follow; true when all of it was saved.
    bool waitUntilSaved();

    /// `writer` is called at the start of every flush (not nested), so the owner of values
    /// kept elsewhere writes its current ones and they go into the same transaction as
    /// everything else: one flush is one snapshot of the whole game.
    void setSnapshotWriter(const void* owner, std::function<void()> writer);
    /// Removes the snapshot writer if `owner` set it.
    void clearSnapshotWriter(const void* owner);

    /// For tools: the value as stored, without conversion.
    bool getValue(std::string_view key, StoreValue& out);
    /// For tools: every key with its value, sorted by key.
    std::vector<std::pair<std::string, StoreValue>> getAllEntries();

    /// How long a save waits for another process holding the file (milliseconds).
    void setBusyTimeout(int milliseconds);

    /// A successful save refreshes the last good copy once `flushes` flushes or `seconds` of
    /// clock time have passed since the previous copy (or when there is none); a clean close
    /// refreshes it too. Defaults: 20 flushes, 15 minutes (the game saves once a minute; a copy
    /// at every save would cost several times the save itself).
    void setGoodCopyInterval(int flushes, int seconds);
    /// Writes the last good copy now (after pending saves) and waits. The new copy replaces
    /// the old one only after passing its own check; false (logged) when it did not, the old
    /// copy then stays.
    bool saveGoodCopy();

private:
    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    enum LoadOutcome { LOAD_OK, LOAD_READ_ONLY, LOAD_EMPTY, LOAD_DAMAGED, LOAD_UNAVAILABLE };

    void ensureOpen();
    LoadOutcome loadMain(StoreRows& rows, sqlite3*& writable);
    /// The file holds no save or a damaged one: the good copy takes its place, else a fresh
    /// store starts.
    void replaceMainFile(LoadOutcome found, StoreRows& rows, sqlite3*& writable);
    /// The file cannot be used: the good copy's values, read only, else a fresh start.
    void playOnGoodCopy(StoreRows& rows);
    sqlite3* createFreshFile();
    void adopt(StoreRows& rows, bool allChanged);
    bool handOverChanges();
    bool takeBackFailedSaves();
    void writeSnapshot();
    void deliverWriterLog();
    void put(std::string_view key, StoreType type, int64_t integer, double real,
             std::string_view text);
    void markDirty(std::string_view key);
    void forgetSkipped(std::string_view key);
    const StoreValue* find(std::string_view key);
    void logMismatch(std::string_view key, const StoreValue& stored, StoreType wanted) const;

    std::string m_path;
    StoreFiles m_files;
    bool m_opened = false;
    int m_busyTimeoutMs = 2000;
    bool m_uncleanExit = false;
    StoreLoad m_load = STORE_LOAD_FRESH;
    int m_goodEveryFlushes = 20;
    int m_goodEverySeconds = 15 * 60;
    int m_flushesSinceGood = 0;
    int64_t m_lastGoodTime = 0;
    std::unique_ptr<StoreWriter> m_writer;
    std::function<void()> m_snapshotWriter;
    const void* m_snapshotOwner = nullptr;
    bool m_writingSnapshot = false;
    std::map<std::string, StoreValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_dirty;
    // Nodes of flushed keys, reused by the next changes: a save that changes the same keys
    // again allocates nothing.
    std::vector<std::set<std::string, std::less<>>::node_type> m_spareKeys;
    // Rows of the file the store could not use (left there as they are) and their share of the
    // checksum, which covers the file's rows: memory's plus these.
    std::map<std::string, uint64_t, std::less<>> m_skipped;
    uint64_t m_digest = 0;
    std::vector<StoreBatch*> m_takenBack;
    std::vector<std::string> m_writerLog;
};

}  // namespace pollen
