#pragma once
/// The store's files on disk: reading and checking a store file, the last good copy beside
/// it, the damaged files moved aside and the leftovers of steps cut short. Used by UserDefault
/// at open (main thread) and by its writer thread; nothing here keeps state but the paths.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/StoreValue.h"

struct sqlite3;

namespace pollen {

/// What reading a store file found.
enum StoreReadResult {
    STORE_READ_OK,           ///< a store, read whole
    STORE_READ_NO_STORE,     ///< a database without any table: new, or never saved into
    STORE_READ_DAMAGED,      ///< corrupt, not a database, a foreign schema, or a wrong checksum
    STORE_READ_UNAVAILABLE,  ///< the environment stopped the read (I/O, permission, full, locked)
};

/// The rows of a store file as the store keeps them.
struct StoreRows {
    std::map<std::string, StoreValue, std::less<>> values;
    /// Rows left in the file because their value is unusable, with their share of the digest.
    std::map<std::string, uint64_t, std::less<>> skipped;
    uint64_t digest = 0;             ///< over every row read
    bool hadDigest = false;          ///< saves written before the checksum existed carry none
    std::vector<std::string> notes;  ///< lines for the log (rows skipped)
};

/// Whether an SQLite result code says the file itself is damaged, rather than the
/// environment (disk, permissions, locks) failing.
bool isStoreDamageCode(int rc);

/// Checks and reads the store through an open connection; `fullCheck` runs the full integrity
/// check instead of the quick one. With `out` null it only checks, allocating nothing on the
/// way (the writer thread checks copies between frames). Anything but STORE_READ_OK comes
/// with a line for the log in `problem`.
StoreReadResult readStoreRows(sqlite3* db, const std::string& path, bool fullCheck, StoreRows* out,
                              std::string& problem);

/// Switches a connection to how the store writes (WAL, full sync, a bounded WAL) and creates
/// the tables it lacks; a file without the checksum gets `digest`, that of the rows it holds.
/// Returns SQLite's result code.
int prepareStoreForWriting(sqlite3* db, uint64_t digest);

class StoreFiles {
public:
    StoreFiles() = default;
    StoreFiles(const std::string& path, const std::string& vfs);

    const std::string& path() const { return m_path; }
    const std::string& goodPath() const { return m_goodPath; }
    const std::string& goodTmpPath() const { return m_goodTmpPath; }
    const std::string& vfs() const { return m_vfs; }

    enum MainState {
        MAIN_MISSING,
        MAIN_EMPTY,  ///< 0 bytes and nothing in a -wal: a database never written
        MAIN_PRESENT,
        MAIN_NOT_A_FILE,     ///< a directory or another kind of file takes the name
        MAIN_DANGLING_LINK,  ///< a symbolic link to nothing
    };
    MainState inspectMain() const;

    /// Opens the database file at `path` through the store's VFS (null on failure, `rc` says
    /// why). `readOnly` falls back to reading it as an unchanging file when the folder cannot
    /// hold SQLite's shared-memory file and no -wal is waiting.
    sqlite3* openDatabase(const std::string& path, bool readOnly, bool create, int& rc) const;

    /// Whether `file` holds a whole store: header, check, schema, readable rows, checksum.
    StoreReadResult check(const std::string& file, std::string& problem) const;
    /// fsync through the store's VFS, so a test VFS sees the copy become durable.
    bool syncFile(const std::string& file) const;
    /// Makes renames in the folder durable.
    void syncFolder() const;
    bool exists(const std::string& file) const;
    /// False when `file` has bytes that are not SQLite's header (an unreadable file passes).
    bool hasDatabaseHeader(const std::string& file) const;
    /// Replaces `to` with `from` (rename).
    bool replace(const std::string& from, const std::string& to) const;

    // Main thread only from here on (names carry the clock's time).
    /// Renames the main file and its -wal and -shm to FILE.broken-<time>; false (logged) when
    /// the rename was refused.
    bool moveAside(const char* why);
    enum StageResult { STAGE_OK, STAGE_NO_COPY, STAGE_COPY_DAMAGED, STAGE_FAILED };
    /// Copies the good copy, checked, to the staging file (synced), so a kill between the
    /// steps of a restore still finds a whole copy. A damaged good copy is moved aside.
    StageResult stageGoodCopy();
    /// Renames the staged copy over the (moved) main file; true when it took its place.
    bool putStagedInPlace();
    void removeStaged();
    /// Settles what an earlier process left half done: a partial good copy, companions of a
    /// file moved aside, a staged copy not yet in place (finished: `restored` becomes true).
    void tidyLeftovers(bool& restored);

private:
    std::string brokenName(const std::string& base) const;

    std::string m_path;
    std::string m_goodPath;
    std::string m_goodTmpPath;
    std::string m_stagingPath;
    std::string m_folder;
    std::string m_vfs;
};

}  // namespace pollen
