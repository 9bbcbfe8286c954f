/*
 * Puts a layer between SQLite and its default VFS that can answer a read, write or sync with a
 * chosen error instead of passing it on. vfsOpen gives each file a method table in which those
 * three ask shouldFail first and reach the real file only when it says no. Tests set the plan
 * through arm or failEvery on the one shared instance, so a single plan covers every database
 * opened through it.
 */
#include "FailingVfs.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "WrappedFile.h"

namespace reliability {

namespace {

const char* nameOf(sqlite3_file* file) {
    return wrapped(file)->name;
}

sqlite3_vfs* realVfs() {
    return static_cast<sqlite3_vfs*>(FailingVfs::instance().realVfsData());
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    FailingVfs& vfs = FailingVfs::instance();
    if (vfs.shouldFail(FailingVfs::OPERATION_READ, nameOf(file))) return vfs.errorCode();
    return realFile(file)->pMethods->xRead(realFile(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    FailingVfs& vfs = FailingVfs::instance();
    if (vfs.shouldFail(FailingVfs::OPERATION_WRITE, nameOf(file))) return vfs.errorCode();
    return realFile(file)->pMethods->xWrite(realFile(file), buffer, amount, offset);
}
int fileSync(sqlite3_file* file, int flags) {
    FailingVfs& vfs = FailingVfs::instance();
    if (vfs.shouldFail(FailingVfs::OPERATION_SYNC, nameOf(file))) return vfs.errorCode();
    return realFile(file)->pMethods->xSync(realFile(file), flags);
}

const sqlite3_io_methods FILE_METHODS = [] {
    sqlite3_io_methods m = passThroughMethods();
    m.xRead = fileRead;
    m.xWrite = fileWrite;
    m.xSync = fileSync;
    return m;
}();

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    WrappedFile* wrapper = wrapped(file);
    // The real file sits in the same block, right behind the wrapper, so the szOsFile this VFS
    // registers must cover both.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->name = name;
    std::memset(wrapper->real, 0, static_cast<size_t>(realVfs()->szOsFile));
    int rc = realVfs()->xOpen(realVfs(), name, wrapper->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so this follows what the
    // real open left. The zeroing above makes the test hold when that open returns without setting
    // it.
    file->pMethods = wrapper->real->pMethods ? &FILE_METHODS : nullptr;
    return rc;
}
}  // namespace

FailingVfs& FailingVfs::instance() {
    // Never deleted, because SQLite keeps the pointer to m_vfs that the constructor registers.
    static FailingVfs* vfs = new FailingVfs();
    return *vfs;
}

FailingVfs::FailingVfs() {
    sqlite3_initialize();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    m_vfs = passThroughVfs(base, NAME);
    m_vfs.xOpen = vfsOpen;
    sqlite3_vfs_register(&m_vfs, 0);
}

void* FailingVfs::realVfsData() const {
    return m_vfs.pAppData;
}

void FailingVfs::arm(Operation operation, int nth, int errorCode, int delayMs) {
    m_delayMs = delayMs;
    m_armed = true;
    m_every = false;
    m_fileSuffix.clear();
    m_fired = false;
    m_operation = operation;
    m_nth = nth;
    m_calls = 0;
    m_errorCode = errorCode;
}

void FailingVfs::failEvery(Operation operation, int errorCode, const std::string& fileSuffix) {
    // arm has to come first: it resets m_every and the suffix, which are set after it. The 0 is
    // not looked at while m_every is on.
    arm(operation, 0, errorCode);
    m_every = true;
    m_fileSuffix = fileSuffix;
}

void FailingVfs::disarm() {
    // m_fired and m_calls stay, so a test can still read them afterwards.
    m_armed = false;
    m_every = false;
}

// Has side effects, so a file method must ask exactly once per call: asking counts the call and
// may sleep.
bool FailingVfs::shouldFail(Operation operation, const char* fileName) {
    if (!m_armed || operation != m_operation) return false;
    if (m_every) {
        const std::string name = fileName ? fileName : "";
        // The length test keeps the subtraction from wrapping around. For "main.db-wal" and "-wal"
        // the comparison starts at 11 - 4 = 7. Calls on files that don't match are not counted.
        if (name.size() < m_fileSuffix.size() ||
            name.compare(name.size() - m_fileSuffix.size(), m_fileSuffix.size(), m_fileSuffix) !=
                0) {
            return false;
        }
        ++m_calls;
        m_fired = true;
        return true;
    }
    ++m_calls;
    // Counts calls on all files together. With nth = 3, calls 1 and 2 pass, call 3 fails, and call
    // 4 passes again because only equality fires.
    if (m_calls != m_nth) return false;
    if (m_delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
    m_fired = true;
    return true;
}

}  // namespace reliability
