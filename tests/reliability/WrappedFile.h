#pragma once
// What the tests' wrapping VFSs share: their file object (a header of ours, followed in the same
// allocation by the real VFS's file) and the methods that only pass a call on. Each VFS starts
// from passThroughMethods() and replaces the calls it changes.

#include <sqlite3.h>

namespace reliability {

struct WrappedFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it valid until the file is closed
};

inline WrappedFile* wrapped(sqlite3_file* file) {
    return reinterpret_cast<WrappedFile*>(file);
}

inline sqlite3_file* realFile(sqlite3_file* file) {
    return wrapped(file)->real;
}

/// The space a wrapped file needs for a real VFS's files.
inline int wrappedFileSize(const sqlite3_vfs* real) {
    return static_cast<int>(sizeof(WrappedFile)) + real->szOsFile;
}

/// Every method of the real file, called as it is. Version 2: no memory-mapped reads, so every
/// page goes through xRead and xWrite.
inline sqlite3_io_methods passThroughMethods() {
    sqlite3_io_methods m{};
    m.iVersion = 2;
    m.xClose = [](sqlite3_file* f) {
        sqlite3_file* r = realFile(f);
        return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    };
    m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return realFile(f)->pMethods->xRead(realFile(f), buffer, amount, offset);
    };
    m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        return realFile(f)->pMethods->xWrite(realFile(f), buffer, amount, offset);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return realFile(f)->pMethods->xTruncate(realFile(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        return realFile(f)->pMethods->xSync(realFile(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return realFile(f)->pMethods->xFileSize(realFile(f), size);
    };
    m.xLock = [](sqlite3_file* f, int lock) {
        return realFile(f)->pMethods->xLock(realFile(f), lock);
    };
    m.xUnlock = [](sqlite3_file* f, int lock) {
        return realFile(f)->pMethods->xUnlock(realFile(f), lock);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return realFile(f)->pMethods->xFileControl(realFile(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return realFile(f)->pMethods->xSectorSize(realFile(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f));
    };
    m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return realFile(f)->pMethods->xShmMap(realFile(f), page, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return realFile(f)->pMethods->xShmLock(realFile(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { realFile(f)->pMethods->xShmBarrier(realFile(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
        return realFile(f)->pMethods->xShmUnmap(realFile(f), deleteFlag);
    };
    return m;
}

}  // namespace reliability
