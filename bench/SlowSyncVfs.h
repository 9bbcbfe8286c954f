#pragma once
/// A SQLite VFS whose syncs take a set time before they reach the disk, as a slow card's do:
/// the default VFS with every file's sync wrapped. Header-only, for the benchmark that times
/// frames while the store's writer syncs. Register with install(); open with NAME.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace bench {

class SlowSyncVfs {
public:
    static constexpr const char* NAME = "slow-sync";

    static void install(std::chrono::milliseconds delay) {
        state().delay = delay;
        static const bool registered = [] {
            sqlite3_initialize();
            sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
            static sqlite3_vfs vfs = *base;
            vfs.zName = NAME;
            vfs.pNext = nullptr;
            vfs.pAppData = base;
            vfs.xOpen = open;
            return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        }();
        (void)registered;
    }

    /// Syncs going on now (the writer thread's), for frames to tell whether they overlap one.
    static int syncsInProgress() { return state().inProgress.load(); }

private:
    struct State {
        std::chrono::milliseconds delay{0};
        std::atomic<int> inProgress{0};
        std::mutex mutex;
        // The default VFS's method tables, each with a copy whose sync waits first.
        std::map<const sqlite3_io_methods*, sqlite3_io_methods> slowed;
        std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> original;
    };
    static State& state() {
        static State s;
        return s;
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        int rc = base->xOpen(base, name, file, flags, outFlags);
        if (!file->pMethods) return rc;
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.slowed.find(file->pMethods);
        if (it == s.slowed.end()) {
            sqlite3_io_methods copy = *file->pMethods;
            copy.xSync = sync;
            it = s.slowed.emplace(file->pMethods, copy).first;
            s.original[&it->second] = file->pMethods;
        }
        file->pMethods = &it->second;
        return rc;
    }

    static int sync(sqlite3_file* file, int flags) {
        State& s = state();
        const sqlite3_io_methods* methods = nullptr;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            methods = s.original[file->pMethods];
        }
        ++s.inProgress;
        std::this_thread::sleep_for(s.delay);
        int rc = methods->xSync(file, flags);
        --s.inProgress;
        return rc;
    }
};

}  // namespace bench
