/*
 * Saves batches of changes to SQLite on a thread of its own and refreshes the last good copy after
 * saves. The main thread fills a batch from freeBatch() and queues it with handOver(); run() takes
 * the whole queue as one round, and writeRound() commits it in one transaction. Written batches go
 * back to the free list, failed ones to m_returned, where they block further writes until
 * takeReturned() collects them. m_mutex guards the lists and flags shared by both threads, while
 * the statements are run without it on the writer thread.
 */
#include "core/StoreWriter.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>

namespace pollen {

namespace {

// bindChange relies on these parameter numbers: 1 is the key, 2 the type name, 3 the value.
const char* const UPSERT_SQL =
    "INSERT INTO store(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const DELETE_SQL = "DELETE FROM store WHERE key = ?1";
// The table keeps one row, id 1, which the next save replaces.
const char* const DIGEST_SQL = "INSERT OR REPLACE INTO store_digest(id, value) VALUES(1, ?1)";
// VACUUM INTO writes its copy as carefully as the connection's own file, syncing its journal
// and the copy several times; the copy is synced once, whole, before it takes its name, so
// those syncs buy nothing. Only the copy is written while they are off.
const char* const SYNC_OFF_SQL = "PRAGMA synchronous=OFF";
const char* const SYNC_FULL_SQL = "PRAGMA synchronous=FULL";

// One step of a statement that returns no rows; SQLITE_OK when it ran.
int runStatement(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    // Reset after a failure too, so the statement can run again and holds no lock; its return
    // value would just repeat the step's error.
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// SQLITE_STATIC makes SQLite keep pointers into `change` instead of copying, so the batch must
// stay unchanged until the statement has run and its bindings are cleared.
void bindChange(sqlite3_stmt* statement, const StoreChange& change) {
    sqlite3_bind_text(statement, 1, change.key.data(), static_cast<int>(change.key.size()),
                      SQLITE_STATIC);
    // A removal runs DELETE_SQL, which has no parameter beyond the key.
    if (!change.present) return;
    const StoreValue& value = change.value;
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
            sqlite3_bind_text(statement, 3, value.text.data(), static_cast<int>(value.text.size()),
                              SQLITE_STATIC);
            break;
    }
}

}  // namespace

// Slots beyond `count` are reused before the vector grows, so the caller should set each field it
// relies on.
StoreChange& StoreBatch::add() {
    if (count == changes.size()) changes.emplace_back();
    return changes[count++];
}

StoreWriter::~StoreWriter() {
    // The thread must be joined before its std::thread member is destroyed, or the process would
    // be terminated.
    if (isRunning()) stop(false);
}

// ---------------------------------------------------------------------------------------------
// Main thread

void StoreWriter::start(const StoreWriterSetup& setup, sqlite3* db) {
    // Clears what an earlier run left behind. The previous thread must have been stopped:
    // assigning over a joinable std::thread terminates the process.
    m_setup = setup;
    m_busyTimeoutMs = setup.busyTimeoutMs;
    m_stop = false;
    m_refreshStaleOnStop = false;
    m_copyRequested = false;
    m_goodCopyWanted = false;
    m_goodCopyStale = false;
    m_refusedLogged = false;
    m_db = nullptr;
    m_connected = false;
    // The writer owns `db` from here on, closing it if it cannot be used. With no connection the
    // first save opens one through connect().
    if (db && !adoptConnection(db)) sqlite3_close_v2(db);
    m_thread = std::thread(&StoreWriter::run, this);
}

void StoreWriter::stop(bool refreshStaleCopy) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so the writer cannot miss it between testing its condition and going
        // to sleep. Batches already queued are still handled before the thread ends.
        m_stop = true;
        m_refreshStaleOnStop = refreshStaleCopy;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

StoreBatch* StoreWriter::freeBatch() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty()) {
        // m_batches owns the batches for the writer's lifetime; the other lists pass plain
        // pointers around, which stay valid when this vector grows.
        m_batches.push_back(std::make_unique<StoreBatch>());
        return m_batches.back().get();
    }
    StoreBatch* batch = m_free.back();
    m_free.pop_back();
    return batch;
}

void StoreWriter::handOver(StoreBatch* batch) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The batch now belongs to the writer, and the caller must leave it alone until
        // freeBatch() or takeReturned() gives it out again. Queue order is write order.
        m_queue.push_back(batch);
    }
    m_wake.notify_one();
}

bool StoreWriter::wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_busy stays set while a good copy follows a save, so this waits for that copy as well.
    // False means that failed batches are waiting to be taken back.
    m_done.wait(lock, [this] { return m_queue.empty() && !m_busy && !m_copyRequested; });
    return m_returned.empty();
}

bool StoreWriter::waitSaved() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_writing drops as soon as the round has been committed or has failed, so this does not wait
    // for the good copy.
    m_done.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    return m_returned.empty();
}

void StoreWriter::takeReturned(std::vector<StoreBatch*>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Oldest first, so the caller can merge them in the order they were made. Emptying m_returned
    // is what lets the writer save again.
    out.insert(out.end(), m_returned.begin(), m_returned.end());
    m_returned.clear();
}

void StoreWriter::recycle(StoreBatch* batch) {
    std::lock_guard<std::mutex> lock(m_mutex);
    batch->clear();
    m_free.push_back(batch);
}

bool StoreWriter::refreshGoodCopyNow() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_copyRequested = true;
    m_wake.notify_one();
    // Queued saves go first, as run() looks at the queue before this request, so the copy includes
    // those that succeed. The thread must be running, because it alone clears the flag.
    m_done.wait(lock, [this] { return !m_copyRequested; });
    return m_copyResult;
}

void StoreWriter::takeLogLines(std::vector<std::string>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_logLines.empty()) return;
    out.insert(out.end(), m_logLines.begin(), m_logLines.end());
    m_logLines.clear();
}

bool StoreWriter::isConnected() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected;
}

void StoreWriter::setBusyTimeout(int milliseconds) {
    // closeConnection() clears m_db under this same mutex before closing, so the handle cannot
    // vanish between the test and the call. The stored value serves later connections.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busyTimeoutMs = milliseconds;
    // The connection is opened with its own mutex, so another thread may set this.
    if (m_db) sqlite3_busy_timeout(m_db, milliseconds);
}

// ---------------------------------------------------------------------------------------------
// Writer thread

void StoreWriter::note(const char* format, ...) {
    // A line is cut at 511 characters.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Taken here, so callers must not hold m_mutex already.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logLines.emplace_back(buffer);
}

void StoreWriter::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The lock is held at the top of each pass; pending saves come first, then a requested
        // copy, and stopping last.
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty() || m_copyRequested; });
        if (!m_queue.empty()) {
            if (!m_returned.empty()) {
                // A failed round is not yet taken back: writing this alone would commit a
                // newer state without the older changes it builds on.
                m_returned.insert(m_returned.end(), m_queue.begin(), m_queue.end());
                m_queue.clear();
                m_done.notify_all();
                continue;
            }
            // Swapping takes the whole queue at once and leaves it empty, so batches handed over
            // during the write gather for the next round.
            m_round.swap(m_queue);
            m_busy = true;
            m_writing = true;
            // Disk work runs unlocked, so the main thread can keep handing over batches without
            // waiting for it.
            lock.unlock();
            const bool written = writeRound();
            lock.lock();
            for (StoreBatch* batch : m_round) {
                if (written) {
                    batch->clear();
                    m_free.push_back(batch);
                } else {
                    m_returned.push_back(batch);
                }
            }
            m_round.clear();
            // The save is on disk: whoever waits for it goes on while the copy is made.
            m_writing = false;
            m_done.notify_all();
            lock.unlock();
            // A missing good copy is made even when no batch asked for one. A copy that failed
            // leaves m_goodCopyWanted set, so the next save tries again.
            if (written && (m_goodCopyWanted || !m_setup.files.exists(m_setup.files.goodPath()))) {
                refreshGoodCopy();
            }
            lock.lock();
            m_busy = false;
            m_done.notify_all();
            continue;
        }
        if (m_copyRequested) {
            lock.unlock();
            bool copied = false;
            // A request can come before any save has opened the file.
            if (m_db || connect()) {
                copied = refreshGoodCopy();
            }
            lock.lock();
            // Stored before the flag is cleared and under the same lock, so the waiting caller
            // reads the result of its own request.
            m_copyResult = copied;
            m_copyRequested = false;
            m_done.notify_all();
            continue;
        }
        if (m_stop) break;
    }
    const bool refresh = m_refreshStaleOnStop;
    lock.unlock();
    // Uses the connection at hand; no new one is opened just to refresh the copy while stopping.
    if (refresh && m_db && m_goodCopyStale) refreshGoodCopy();
    closeConnection();
}

// The two arrays are matched by position, so a new statement needs the same place in both and an
// entry in closeConnection(). On failure the statements are finalized and `db` still belongs to
// the caller.
bool StoreWriter::adoptConnection(sqlite3* db) {
    const char* sql[] = {"BEGIN IMMEDIATE", "COMMIT",     "ROLLBACK",
                         UPSERT_SQL,        DELETE_SQL,   DIGEST_SQL,
                         "VACUUM INTO ?1",  SYNC_OFF_SQL, SYNC_FULL_SQL};
    sqlite3_stmt** statements[] = {&m_begin,  &m_commit, &m_rollback, &m_upsert,  &m_delete,
                                   &m_digest, &m_vacuum, &m_syncOff,  &m_syncFull};
    for (size_t i = 0; i < sizeof sql / sizeof sql[0]; ++i) {
        int rc =
            sqlite3_prepare_v3(db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, statements[i], nullptr);
        if (rc != SQLITE_OK) {
            note("UserDefault: cannot prepare the writes on %s: %s", m_setup.files.path().c_str(),
                 sqlite3_errmsg(db));
            for (sqlite3_stmt** statement : statements) {
                sqlite3_finalize(*statement);
                *statement = nullptr;
            }
            return false;
        }
    }
    sqlite3_busy_timeout(db, m_busyTimeoutMs);
    // This replaces SQLite's automatic checkpoint, which uses the same hook; setting
    // wal_autocheckpoint afterwards would remove onWalCommit.
    sqlite3_wal_hook(db, &StoreWriter::onWalCommit, this);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_db = db;
    m_connected = true;
    return true;
}

void StoreWriter::closeConnection() {
    for (sqlite3_stmt** statement : {&m_begin, &m_commit, &m_rollback, &m_upsert, &m_delete,
                                     &m_digest, &m_vacuum, &m_syncOff, &m_syncFull}) {
        // Statements go first: sqlite3_close_v2 keeps a connection alive until its last statement
        // is finalized.
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3* db = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        db = m_db;
        m_db = nullptr;
        m_connected = false;
    }
    if (db) sqlite3_close_v2(db);
}

// Opens the file for writing when the session is allowed to. It is tried again for each round that
// finds no connection, so refusals are logged once per start to keep the log short.
bool StoreWriter::connect() {
    const StoreFiles& files = m_setup.files;
    if (m_setup.freshBesideUnreadCopy) {
        if (!m_refusedLogged) {
            note(
                "UserDefault: this session started fresh beside the last good copy %s, which "
                "could not be read; nothing is saved, so the next launch tries the copy again",
                files.goodPath().c_str());
        }
        m_refusedLogged = true;
        return false;
    }
    int rc = SQLITE_OK;
    if (m_setup.onlyIntoEmptyFile && files.inspectMain() == StoreFiles::MAIN_PRESENT) {
        // What this session holds did not come from the file: it may only start one.
        bool holdsSave = true;
        // Opened read-only and without creating anything. If it cannot be opened, holdsSave stays
        // true and the file is left alone.
        if (sqlite3* probe = files.openDatabase(files.path(), true, false, rc)) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(probe,
                                   "SELECT NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = "
                                   "'table' AND name = 'store') OR NOT EXISTS (SELECT 1 FROM "
                                   "store)",
                                   -1, &query, nullptr) == SQLITE_OK &&
                sqlite3_step(query) == SQLITE_ROW) {
                holdsSave = sqlite3_column_int(query, 0) == 0;
            }
            sqlite3_finalize(query);
            sqlite3_close_v2(probe);
        }
        if (holdsSave) {
            if (!m_refusedLogged) {
                note(
                    "UserDefault: %s holds a save this session did not read; it is left as it "
                    "is and the changes stay in memory",
                    files.path().c_str());
            }
            m_refusedLogged = true;
            return false;
        }
    }
    // A session that read the file never makes a new one: its changes alone are not a store.
    sqlite3* db = files.openDatabase(files.path(), false, m_setup.onlyIntoEmptyFile, rc);
    if (!db) {
        note("UserDefault: cannot open %s for saving: %s", files.path().c_str(),
             sqlite3_errstr(rc));
        return false;
    }
    sqlite3_busy_timeout(db, m_busyTimeoutMs);
    // Must come before adoptConnection(), whose statements cannot be prepared until the tables
    // exist.
    rc = prepareStoreForWriting(db, m_setup.onlyIntoEmptyFile ? 0 : m_setup.fileDigest);
    if (rc != SQLITE_OK) {
        note("UserDefault: cannot prepare %s for saving: %s", files.path().c_str(),
             sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return false;
    }
    if (!adoptConnection(db)) {
        sqlite3_close_v2(db);
        return false;
    }
    note("UserDefault: saving into %s again", files.path().c_str());
    return true;
}

bool StoreWriter::writeRound() {
    size_t changes = 0;
    for (const StoreBatch* batch : m_round) {
        changes += batch->count;
        // The wish is remembered even if this round fails, and is dropped once a copy has been
        // made.
        m_goodCopyWanted = m_goodCopyWanted || batch->wantsGoodCopy;
    }
    if (!m_db && !connect()) {
        note("UserDefault: no store file to save into; %zu changes stay pending", changes);
        return false;
    }
    int rc = writeChanges();
    // The low byte is the primary result code; extended codes add detail above it.
    if ((rc & 0xff) == SQLITE_FULL) {
        note("UserDefault: the disk is full; folding the WAL into %s and trying the save again",
             m_setup.files.path().c_str());
        // Truncating the WAL gives its disk space back. The result is not needed because the
        // second try decides, and that try can repeat the whole round since the first was rolled
        // back.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc = writeChanges();
    }
    if (rc != SQLITE_OK) {
        note(
            "UserDefault: save rolled back (%s); the previous save is kept and %zu changes stay "
            "pending",
            sqlite3_errstr(rc), changes);
        return false;
    }
    // The file now holds this session's own save, so a later connect() must not refuse it as a
    // stranger's, nor create a new file if it has disappeared.
    m_setup.onlyIntoEmptyFile = false;
    m_goodCopyStale = true;
    return true;
}

// SQLite calls this after a commit, inside the COMMIT step, with the number of frames now in the
// WAL.
int StoreWriter::onWalCommit(void* self, sqlite3* db, const char* name, int frames) {
    // Past the limit the WAL is folded into the file, so the next save starts it over; with
    // journal_size_limit it is cut back then, and a small disk never fills with it. Below the
    // limit a save costs one sync, not two.
    if (frames < WAL_FOLD_FRAMES) return SQLITE_OK;
    // A passive checkpoint folds what it can without waiting for readers.
    int rc = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        auto* writer = static_cast<StoreWriter*>(self);
        writer->note("UserDefault: folding the WAL into %s failed (%s); the save stands in the WAL",
                     writer->m_setup.files.path().c_str(), sqlite3_errstr(rc));
    }
    // An error returned here would make COMMIT report failure although the data is committed, and
    // the batches would be handed back as unsaved.
    return SQLITE_OK;
}

int StoreWriter::writeChanges() {
    // BEGIN IMMEDIATE takes the write lock up front, so a locked database shows here, before any
    // change. No transaction is open then, and there is nothing to roll back.
    int rc = runStatement(m_begin);
    if (rc != SQLITE_OK) return rc;
    // Later batches overwrite earlier ones key by key: the transaction ends as the newest.
    uint64_t digest = 0;
    for (const StoreBatch* batch : m_round) {
        for (size_t i = 0; i < batch->count && rc == SQLITE_OK; ++i) {
            const StoreChange& change = batch->changes[i];
            sqlite3_stmt* statement = change.present ? m_upsert : m_delete;
            bindChange(statement, change);
            rc = runStatement(statement);
            // Drops the pointers into the batch, whose strings will be reused once it is recycled.
            sqlite3_clear_bindings(statement);
            if (rc != SQLITE_OK) {
                note("UserDefault: writing key '%s' failed: %s", change.key.c_str(),
                     sqlite3_errmsg(m_db));
            }
        }
        // Ends as the newest batch's digest, which describes the store after the whole round:
        // batches carrying 5 and then 9 store 9.
        digest = batch->digest;
    }
    if (rc == SQLITE_OK) {
        // Written in the same transaction as the rows, so the two cannot drift apart. SQLite
        // integers are signed, so the bits are kept and 2^64 - 1 is stored as -1.
        sqlite3_bind_int64(m_digest, 1, static_cast<sqlite3_int64>(digest));
        rc = runStatement(m_digest);
    }
    if (rc == SQLITE_OK) rc = runStatement(m_commit);
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
    // again and a ROLLBACK would fail. The first error stays in `rc`.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(m_db)) runStatement(m_rollback);
    return rc;
}

// Builds the copy under a temporary name and renames it at the end, so a failure at an earlier
// step leaves the previous good copy in place.
bool StoreWriter::refreshGoodCopy() {
    const StoreFiles& files = m_setup.files;
    const std::string& temporary = files.goodTmpPath();
    // VACUUM INTO refuses a target that already has content, such as a leftover from a run cut
    // short.
    std::remove(temporary.c_str());
    sqlite3_bind_text(m_vacuum, 1, temporary.data(), static_cast<int>(temporary.size()),
                      SQLITE_STATIC);
    runStatement(m_syncOff);
    const int rc = runStatement(m_vacuum);
    // Before anything else: the saves that follow must be durable again.
    const int restored = runStatement(m_syncFull);
    sqlite3_clear_bindings(m_vacuum);
    if (restored != SQLITE_OK) {
        note(
            "UserDefault: the store's syncs could not be turned back on (%s); the connection "
            "is opened again for the next save",
            sqlite3_errstr(restored));
        // A connection left with syncs off could lose a save on power failure; connect() sets up a
        // new one.
        closeConnection();
        std::remove(temporary.c_str());
        return false;
    }
    std::string problem;
    // VACUUM INTO does not sync its output; the copy must be on disk before it takes the name.
    bool ok = rc == SQLITE_OK && files.syncFile(temporary);
    // Reads the copy back before the rename, so a damaged one does not replace the good one.
    if (ok && files.check(temporary, problem) != STORE_READ_OK) ok = false;
    if (ok) ok = files.replace(temporary, files.goodPath());
    if (!ok) {
        note("UserDefault: the last good copy %s was not refreshed (%s); the previous one is kept",
             files.goodPath().c_str(),
             rc != SQLITE_OK    ? sqlite3_errmsg(m_db)
             : !problem.empty() ? "the new copy failed its check"
                                : "the new copy could not be synced or renamed");
        std::remove(temporary.c_str());
        return false;
    }
    // The rename itself becomes durable with the folder, not with the file.
    files.syncFolder();
    m_goodCopyWanted = false;
    m_goodCopyStale = false;
    return true;
}

}  // namespace pollen
