/*
 * Forwards SQLite's file calls to the default VFS while keeping, per file name, the last durable
 * bytes and the ranges written since. Each write, truncate and sync first passes beforeChange,
 * which counts down to the armed call and there runs cut, rewriting the real files to a random mix
 * of old, new and garbage bytes. After that the methods replaced here return errors until restore.
 * One mutex guards the records, the flags and the random source; a run goes arm, open and use
 * databases, cut, restore, then reopen to see what survived.
 */
#include "PowerCutVfs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "WrappedFile.h"

namespace reliability {

namespace {

constexpr int64_t PIECE = 512;

PowerCutVfs& vfs() {
    return PowerCutVfs::instance();
}

// A file that can't be opened reads as empty, which is how one about to be created gets an empty
// durable copy.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (!vfs().powered()) return SQLITE_IOERR_READ;
    return realFile(file)->pMethods->xRead(realFile(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (!vfs().beforeChange()) return SQLITE_IOERR_WRITE;
    int rc = realFile(file)->pMethods->xWrite(realFile(file), buffer, amount, offset);
    // Recorded only after the real write succeeded. Temporary files have no name: they count
    // towards the cut but are not modelled.
    if (rc == SQLITE_OK && wrapped(file)->name) vfs().wrote(wrapped(file)->name, offset, amount);
    return rc;
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (!vfs().beforeChange()) return SQLITE_IOERR_TRUNCATE;
    int rc = realFile(file)->pMethods->xTruncate(realFile(file), size);
    if (rc == SQLITE_OK && wrapped(file)->name) vfs().truncated(wrapped(file)->name, size);
    return rc;
}
int fileSync(sqlite3_file* file, int flags) {
    // A sync is counted before it is recorded, so a cut landing on it still finds the file's
    // ranges unsynced.
    if (!vfs().beforeChange()) return SQLITE_IOERR_FSYNC;
    // The model holds what is durable; the real disk need not be asked, which keeps a
    // thousand cuts cheap.
    if (wrapped(file)->name) vfs().synced(wrapped(file)->name);
    return SQLITE_OK;
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (!vfs().powered()) return SQLITE_IOERR_FSTAT;
    return realFile(file)->pMethods->xFileSize(realFile(file), size);
}
int fileLock(sqlite3_file* file, int lock) {
    if (!vfs().powered()) return SQLITE_IOERR_LOCK;
    return realFile(file)->pMethods->xLock(realFile(file), lock);
}
// Shared memory is not on the disk: it goes with the power, and SQLite rebuilds it.
int fileShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    if (!vfs().powered()) return SQLITE_IOERR_SHMMAP;
    return realFile(file)->pMethods->xShmMap(realFile(file), page, size, extend, out);
}

const sqlite3_io_methods FILE_METHODS = [] {
    sqlite3_io_methods m = passThroughMethods();
    m.xRead = fileRead;
    m.xWrite = fileWrite;
    m.xTruncate = fileTruncate;
    m.xSync = fileSync;
    m.xFileSize = fileSize;
    m.xLock = fileLock;
    m.xShmMap = fileShmMap;
    return m;
}();

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!vfs().powered()) return SQLITE_CANTOPEN;
    WrappedFile* wrapper = wrapped(file);
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->name = name;
    std::memset(wrapper->real, 0, static_cast<size_t>(vfs().real()->szOsFile));
    // Before the real open, so the copy holds the bytes from before this connection could change
    // them.
    if (name) vfs().opened(name);
    int rc = vfs().real()->xOpen(vfs().real(), name, wrapper->real, flags, outFlags);
    file->pMethods = wrapper->real->pMethods ? &FILE_METHODS : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!vfs().powered()) return SQLITE_IOERR_DELETE;
    int rc = vfs().real()->xDelete(vfs().real(), name, syncDir);
    // Without this, the cut could write a deleted file back from its old record.
    if (rc == SQLITE_OK) vfs().deleted(name);
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    if (!vfs().powered()) return SQLITE_IOERR_ACCESS;
    return vfs().real()->xAccess(vfs().real(), name, flags, out);
}
}  // namespace

PowerCutVfs& PowerCutVfs::instance() {
    static PowerCutVfs* instance = new PowerCutVfs();
    return *instance;
}

PowerCutVfs::PowerCutVfs() {
    sqlite3_initialize();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    m_vfs = passThroughVfs(base, NAME);
    m_vfs.xOpen = vfsOpen;
    m_vfs.xDelete = vfsDelete;
    m_vfs.xAccess = vfsAccess;
    sqlite3_vfs_register(&m_vfs, 0);
}

sqlite3_vfs* PowerCutVfs::real() const {
    return static_cast<sqlite3_vfs*>(m_vfs.pAppData);
}

// Call before opening the databases: clearing m_files drops the durable copies that opened took,
// and a later write would start a record with no old bytes to fall back on.
void PowerCutVfs::arm(long nth, uint32_t seed, bool lyingSyncs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.clear();
    m_countdown = nth;
    m_armed = true;
    m_cut = false;
    m_lyingSyncs = lyingSyncs;
    m_random.seed(seed);
}

void PowerCutVfs::restore() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.clear();
    m_armed = false;
    m_cut = false;
}

bool PowerCutVfs::isCut() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cut;
}

bool PowerCutVfs::powered() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_cut;
}

PowerCutVfs::Figures PowerCutVfs::figures() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_figures;
}

bool PowerCutVfs::beforeChange() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cut) return false;
    // With nth = 1 the first change cuts. The armed call itself returns false, so its own bytes
    // never reach the file.
    if (m_armed && --m_countdown <= 0) {
        cut();
        return false;
    }
    return true;
}

void PowerCutVfs::opened(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second connection must not refresh the copy, or bytes written but not yet synced would
    // pass for durable.
    if (m_files.count(name)) return;
    // As first seen, the file is as durable as it gets.
    m_files[name].durable = readWhole(name);
}

// Keeps the ranges disjoint and not even touching, so the cut decides each written byte once. With
// 0-100 and 200-300 recorded, writing 100 bytes at 100 leaves the single range 0-300.
void PowerCutVfs::wrote(const std::string& name, int64_t offset, int64_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<int64_t, int64_t>& ranges = m_files[name].written;
    int64_t start = offset;
    int64_t end = offset + size;
    // Merged with every range it touches.
    auto it = ranges.upper_bound(start);
    // upper_bound skips a range starting at or before start, so the one in front is checked for
    // reaching it.
    if (it != ranges.begin() && std::prev(it)->second >= start) --it;
    while (it != ranges.end() && it->first <= end) {
        start = std::min(start, it->first);
        end = std::max(end, it->second);
        it = ranges.erase(it);
    }
    ranges[start] = end;
}

void PowerCutVfs::truncated(const std::string& name, int64_t) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The new size isn't needed: the cut reads the current length from the file.
    m_files[name].truncatedSince = true;
}

void PowerCutVfs::synced(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The ranges stay open to loss, though fileSync still reports success.
    if (m_lyingSyncs) return;
    File& file = m_files[name];
    file.durable = readWhole(name);
    file.written.clear();
    file.truncatedSince = false;
}

void PowerCutVfs::deleted(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.erase(name);
}

// Runs with m_mutex already held by beforeChange, so it must not call the methods that lock it.
void PowerCutVfs::cut() {
    m_cut = true;
    // Figures add up over all runs; neither arm nor restore resets them.
    ++m_figures.cuts;
    std::uniform_int_distribution<int> pick(0, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    // The map goes through names in order, so the same seed and the same records give the same
    // picks.
    for (auto& [name, file] : m_files) {
        if (file.written.empty() && !file.truncatedSince) continue;
        const std::string current = readWhole(name);
        std::string survived = file.durable;
        int64_t size = static_cast<int64_t>(file.durable.size());
        // Only a file now shorter than its durable copy has a truncation to undo. One time in
        // three the shorter length stays, otherwise the durable length returns.
        if (file.truncatedSince && static_cast<int64_t>(current.size()) < size) {
            if (pick(m_random) == 0) {
                size = static_cast<int64_t>(current.size());
            } else {
                ++m_figures.truncationsUndone;
            }
        }
        for (const auto& [start, end] : file.written) {
            // Pieces end on multiples of 512 in the file, not in the range: 100-1200 splits into
            // 100-512, 512-1024 and 1024-1200.
            for (int64_t from = start; from < end; from = (from / PIECE + 1) * PIECE) {
                const int64_t to = std::min(end, (from / PIECE + 1) * PIECE);
                const int choice = pick(m_random);
                if (choice == 0) {
                    // An old piece past the durable end adds no length. If a later piece survives,
                    // the gap before it is filled with zeros.
                    ++m_figures.piecesOld;
                    continue;
                }
                if (static_cast<int64_t>(survived.size()) < to) survived.resize(to, '\0');
                size = std::max(size, to);
                for (int64_t i = from; i < to; ++i) {
                    if (choice == 1) {
                        // The file may have been truncated after this range was written, so the
                        // range can reach past its current end.
                        survived[i] = i < static_cast<int64_t>(current.size()) ? current[i] : '\0';
                    } else {
                        survived[i] = static_cast<char>(byte(m_random));
                    }
                }
                ++(choice == 1 ? m_figures.piecesNew : m_figures.piecesGarbage);
            }
        }
        // survived is never shorter than size here, so this only cuts off the durable tail when a
        // truncation was kept.
        survived.resize(static_cast<size_t>(size), '\0');
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (out) out.write(survived.data(), static_cast<std::streamsize>(survived.size()));
    }
    // What was just written is the new starting point; opened reads it afresh after restore.
    m_files.clear();
}

}  // namespace reliability
