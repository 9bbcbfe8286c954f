#pragma once
// What the tests' wrapping VFSs share: their file object (a header of ours, followed in the same
// allocation by the real VFS's file) and the methods that only pass a call on. Each VFS starts
// from passThroughMethods() and passThroughVfs() and replaces the calls it changes.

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

/// The real VFS a wrapping VFS made by passThroughVfs() passes calls on to.
inline sqlite3_vfs* realVfsOf(sqlite3_vfs* wrapping) {
    return static_cast<sqlite3_vfs*>(wrapping->pAppData);
}

/// A version 2 VFS named `name` whose every call goes to `real` as it is; its files are
/// WrappedFiles. The caller sets xOpen (to wrap the file) and whatever else it changes.
inline sqlite3_vfs passThroughVfs(sqlite3_vfs* real, const char* name) {
    sqlite3_vfs v{};
    v.iVersion = 2;
    v.szOsFile = wrappedFileSize(real);
    v.mxPathname = real->mxPathname;
    v.zName = name;
    v.pAppData = real;
    v.xDelete = [](sqlite3_vfs* w, const char* file, int syncDir) {
        return realVfsOf(w)->xDelete(realVfsOf(w), file, syncDir);
    };
    v.xAccess = [](sqlite3_vfs* w, const char* file, int flags, int* out) {
        return realVfsOf(w)->xAccess(realVfsOf(w), file, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs* w, const char* file, int size, char* out) {
        return realVfsOf(w)->xFullPathname(realVfsOf(w), file, size, out);
    };
    v.xDlOpen = [](sqlite3_vfs* w, const char* file) {
        return realVfsOf(w)->xDlOpen(realVfsOf(w), file);
    };
    v.xDlError = [](sqlite3_vfs* w, int size, char* out) {
        realVfsOf(w)->xDlError(realVfsOf(w), size, out);
    };
    v.xDlSym = [](sqlite3_vfs* w, void* handle, const char* symbol) {
        return realVfsOf(w)->xDlSym(realVfsOf(w), handle, symbol);
    };
    v.xDlClose = [](sqlite3_vfs* w, void* handle) { realVfsOf(w)->xDlClose(realVfsOf(w), handle); };
    v.xRandomness = [](sqlite3_vfs* w, int size, char* out) {
        return realVfsOf(w)->xRandomness(realVfsOf(w), size, out);
    };
    v.xSleep = [](sqlite3_vfs* w, int microseconds) {
        return realVfsOf(w)->xSleep(realVfsOf(w), microseconds);
    };
    v.xCurrentTime = [](sqlite3_vfs* w, double* out) {
        return realVfsOf(w)->xCurrentTime(realVfsOf(w), out);
    };
    v.xGetLastError = [](sqlite3_vfs* w, int size, char* out) {
        sqlite3_vfs* r = realVfsOf(w);
        return r->xGetLastError ? r->xGetLastError(r, size, out) : 0;
    };
    v.xCurrentTimeInt64 = [](sqlite3_vfs* w, sqlite3_int64* out) {
        return realVfsOf(w)->xCurrentTimeInt64(realVfsOf(w), out);
    };
    return v;
}

}  // namespace reliability
