#pragma once
/// The store's writer thread. The main thread hands over the changed values of each flush as
/// a batch; the writer writes whatever has been handed over since its last round in one
/// transaction, syncs, folds a long WAL into the file and refreshes the last good copy, so no
/// frame waits for the disk. A round that fails is handed back whole, and so is everything
/// handed over after it until the store has taken it back: the store marks those keys changed
/// again, so its next batch carries them with everything newer and no commit ever skips one.
///
/// The writer owns its connection and every file write after open. Its log lines wait for the
/// main thread (the log's sinks belong to it). Fork only while no writer runs.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/StoreFiles.h"
#include "core/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pollen {

struct StoreChange {
    std::string key;
    bool present = false;  ///< false: the key is deleted
    StoreValue value;
};

/// The changes of one flush. Entries past `count` keep their buffers for the next use.
struct StoreBatch {
    std::vector<StoreChange> changes;
    size_t count = 0;
    uint64_t digest = 0;  ///< of the whole store once this batch is written
    bool wantsGoodCopy = false;

    StoreChange& add();
    void clear() {
        count = 0;
        wantsGoodCopy = false;
    }
};

struct StoreWriterSetup {
    StoreFiles files;
    int busyTimeoutMs = 2000;
    /// The session started fresh beside a good copy it could not read: it saves nothing, so
    /// neither the copy nor the file it would restore is ever replaced by a fresh store, and
    /// the next launch tries the copy again.
    bool freshBesideUnreadCopy = false;
    /// The session's values did not come from the file (it started on the good copy, or
    /// fresh): the writer only writes into a file that holds no save, and every key was
    /// marked changed, so its first commit writes the whole store.
    bool onlyIntoEmptyFile = false;
    /// The checksum of the rows in the file as the store read them (for a file without one).
    uint64_t fileDigest = 0;
};

class StoreWriter {
public:
    /// WAL frames (pages) past which a save folds the WAL into the file: about 256 KB.
    static constexpr int WAL_FOLD_FRAMES = 64;
    /// One frame of the WAL: a page (SQLite's default 4 KB) and its 24-byte header.
    static constexpr int WAL_FRAME_BYTES = 4096 + 24;

    StoreWriter() = default;
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    /// Starts the thread with `db`, a connection prepared for writing, or null: the writer
    /// then opens one when a round comes and it can.
    void start(const StoreWriterSetup& setup, sqlite3* db);
    /// Writes what is queued, refreshes a good copy older than the last commit when
    /// `refreshStaleCopy`, closes the connection and ends the thread.
    void stop(bool refreshStaleCopy);
    bool isRunning() const { return m_thread.joinable(); }

    /// Main thread: an empty batch to fill, then handOver.
    StoreBatch* freeBatch();
    void handOver(StoreBatch* batch);
    /// Blocks until everything handed over is written or handed back, and any refresh of the
    /// good copy that followed is done; true when nothing is waiting to be taken back.
    bool wait();
    /// Blocks until everything handed over is on disk or handed back, without waiting for the
    /// good copy's refresh that may follow a save.
    bool waitSaved();
    /// Moves the batches handed back (oldest first) to `out`; give them back with recycle.
    void takeReturned(std::vector<StoreBatch*>& out);
    void recycle(StoreBatch* batch);
    /// Writes the good copy after what is queued, and waits; true when it was replaced.
    bool refreshGoodCopyNow();
    /// The writer's log lines since the last call.
    void takeLogLines(std::vector<std::string>& out);
    /// Whether the writer holds a connection to the file (false: saves wait for one).
    bool isConnected() const;
    void setBusyTimeout(int milliseconds);

private:
    void run();
    bool writeRound();
    bool connect();
    /// Prepares the kept statements on `db` and makes it the connection.
    bool adoptConnection(sqlite3* db);
    int writeChanges();
    bool refreshGoodCopy();
    /// SQLite's hook after each commit of the connection: folds a long WAL into the file.
    static int onWalCommit(void* self, sqlite3* db, const char* name, int frames);
    void closeConnection();
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));

    StoreWriterSetup m_setup;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // to the writer: work or stop
    std::condition_variable m_done;  // to waiters: a round or a copy finished
    std::vector<StoreBatch*> m_queue;
    std::vector<StoreBatch*> m_returned;
    std::vector<std::unique_ptr<StoreBatch>> m_batches;  // every batch ever made, owned here
    std::vector<StoreBatch*> m_free;
    std::vector<std::string> m_logLines;
    bool m_busy = false;     // a round, or the copy after it, is under way
    bool m_writing = false;  // a round is being written
    bool m_stop = false;
    bool m_refreshStaleOnStop = false;
    bool m_copyRequested = false;
    bool m_copyResult = false;
    bool m_connected = false;
    int m_busyTimeoutMs = 2000;

    // Writer thread only.
    std::vector<StoreBatch*> m_round;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_digest = nullptr;
    sqlite3_stmt* m_vacuum = nullptr;
    sqlite3_stmt* m_syncOff = nullptr;
    sqlite3_stmt* m_syncFull = nullptr;
    bool m_goodCopyWanted = false;
    bool m_goodCopyStale = false;
    bool m_refusedLogged = false;
};

}  // namespace pollen
