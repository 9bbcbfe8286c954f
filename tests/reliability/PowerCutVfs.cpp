#include "PowerCutVfs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace reliability {

namespace {

constexpr int64_t PIECE = 512;

struct CutFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it valid until the file is closed
};

PowerCutVfs& vfs() {
    return PowerCutVfs::instance();
}

CutFile* cutFile(sqlite3_file* file) {
    return reinterpret_cast<CutFile*>(file);
}

sqlite3_file* real(sqlite3_file* file) {
    return cutFile(file)->real;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* r = real(file);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (!vfs().powered()) return SQLITE_IOERR_READ;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (!vfs().beforeChange()) return SQLITE_IOERR_WRITE;
    int rc = real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    if (rc == SQLITE_OK && cutFile(file)->name) vfs().wrote(cutFile(file)->name, offset, amount);
    return rc;
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (!vfs().beforeChange()) return SQLITE_IOERR_TRUNCATE;
    int rc = real(file)->pMethods->xTruncate(real(file), size);
    if (rc == SQLITE_OK && cutFile(file)->name) vfs().truncated(cutFile(file)->name, size);
    return rc;
}
int fileSync(sqlite3_file* file, int flags) {
    if (!vfs().beforeChange()) return SQLITE_IOERR_FSYNC;
    // The model holds what is durable; the real disk need not be asked, which keeps a
    // thousand cuts cheap.
    if (cutFile(file)->name) vfs().synced(cutFile(file)->name);
    return SQLITE_OK;
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (!vfs().powered()) return SQLITE_IOERR_FSTAT;
    return real(file)->pMethods->xFileSize(real(file), size);
}
int fileLock(sqlite3_file* file, int lock) {
    if (!vfs().powered()) return SQLITE_IOERR_LOCK;
    return real(file)->pMethods->xLock(real(file), lock);
}
int fileUnlock(sqlite3_file* file, int lock) {
    return real(file)->pMethods->xUnlock(real(file), lock);
}
int fileCheckReservedLock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
// Shared memory is not on the disk: it goes with the power, and SQLite rebuilds it.
int fileShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    if (!vfs().powered()) return SQLITE_IOERR_SHMMAP;
    return real(file)->pMethods->xShmMap(real(file), page, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

// Version 2: no memory-mapped reads, so every page goes through xRead and xWrite.
const sqlite3_io_methods FILE_METHODS = {
    2,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!vfs().powered()) return SQLITE_CANTOPEN;
    CutFile* wrapper = cutFile(file);
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->name = name;
    std::memset(wrapper->real, 0, static_cast<size_t>(vfs().real()->szOsFile));
    if (name) vfs().opened(name);
    int rc = vfs().real()->xOpen(vfs().real(), name, wrapper->real, flags, outFlags);
    file->pMethods = wrapper->real->pMethods ? &FILE_METHODS : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!vfs().powered()) return SQLITE_IOERR_DELETE;
    int rc = vfs().real()->xDelete(vfs().real(), name, syncDir);
    if (rc == SQLITE_OK) vfs().deleted(name);
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    if (!vfs().powered()) return SQLITE_IOERR_ACCESS;
    return vfs().real()->xAccess(vfs().real(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return vfs().real()->xFullPathname(vfs().real(), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return vfs().real()->xDlOpen(vfs().real(), name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    vfs().real()->xDlError(vfs().real(), size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return vfs().real()->xDlSym(vfs().real(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    vfs().real()->xDlClose(vfs().real(), handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return vfs().real()->xRandomness(vfs().real(), size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
    return vfs().real()->xSleep(vfs().real(), microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return vfs().real()->xCurrentTime(vfs().real(), out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return vfs().real()->xGetLastError ? vfs().real()->xGetLastError(vfs().real(), size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return vfs().real()->xCurrentTimeInt64(vfs().real(), out);
}

}  // namespace

PowerCutVfs& PowerCutVfs::instance() {
    static PowerCutVfs* instance = new PowerCutVfs();
    return *instance;
}

PowerCutVfs::PowerCutVfs() {
    sqlite3_initialize();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    m_vfs.iVersion = 2;
    m_vfs.szOsFile = static_cast<int>(sizeof(CutFile)) + base->szOsFile;
    m_vfs.mxPathname = base->mxPathname;
    m_vfs.zName = NAME;
    m_vfs.pAppData = base;
    m_vfs.xOpen = vfsOpen;
    m_vfs.xDelete = vfsDelete;
    m_vfs.xAccess = vfsAccess;
    m_vfs.xFullPathname = vfsFullPathname;
    m_vfs.xDlOpen = vfsDlOpen;
    m_vfs.xDlError = vfsDlError;
    m_vfs.xDlSym = vfsDlSym;
    m_vfs.xDlClose = vfsDlClose;
    m_vfs.xRandomness = vfsRandomness;
    m_vfs.xSleep = vfsSleep;
    m_vfs.xCurrentTime = vfsCurrentTime;
    m_vfs.xGetLastError = vfsGetLastError;
    m_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&m_vfs, 0);
}

sqlite3_vfs* PowerCutVfs::real() const {
    return static_cast<sqlite3_vfs*>(m_vfs.pAppData);
}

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
    if (m_armed && --m_countdown <= 0) {
        cut();
        return false;
    }
    return true;
}

void PowerCutVfs::opened(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.count(name)) return;
    // As first seen, the file is as durable as it gets.
    m_files[name].durable = readWhole(name);
}

void PowerCutVfs::wrote(const std::string& name, int64_t offset, int64_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<int64_t, int64_t>& ranges = m_files[name].written;
    int64_t start = offset;
    int64_t end = offset + size;
    // Merged with every range it touches.
    auto it = ranges.upper_bound(start);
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
    m_files[name].truncatedSince = true;
}

void PowerCutVfs::synced(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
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

void PowerCutVfs::cut() {
    m_cut = true;
    ++m_figures.cuts;
    std::uniform_int_distribution<int> pick(0, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& [name, file] : m_files) {
        if (file.written.empty() && !file.truncatedSince) continue;
        const std::string current = readWhole(name);
        std::string survived = file.durable;
        int64_t size = static_cast<int64_t>(file.durable.size());
        if (file.truncatedSince && static_cast<int64_t>(current.size()) < size) {
            if (pick(m_random) == 0) {
                size = static_cast<int64_t>(current.size());
            } else {
                ++m_figures.truncationsUndone;
            }
        }
        for (const auto& [start, end] : file.written) {
            for (int64_t from = start; from < end; from = (from / PIECE + 1) * PIECE) {
                const int64_t to = std::min(end, (from / PIECE + 1) * PIECE);
                const int choice = pick(m_random);
                if (choice == 0) {
                    ++m_figures.piecesOld;
                    continue;
                }
                if (static_cast<int64_t>(survived.size()) < to) survived.resize(to, '\0');
                size = std::max(size, to);
                for (int64_t i = from; i < to; ++i) {
                    if (choice == 1) {
                        survived[i] = i < static_cast<int64_t>(current.size()) ? current[i] : '\0';
                    } else {
                        survived[i] = static_cast<char>(byte(m_random));
                    }
                }
                ++(choice == 1 ? m_figures.piecesNew : m_figures.piecesGarbage);
            }
        }
        survived.resize(static_cast<size_t>(size), '\0');
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (out) out.write(survived.data(), static_cast<std::streamsize>(survived.size()));
    }
    m_files.clear();
}

}  // namespace reliability
