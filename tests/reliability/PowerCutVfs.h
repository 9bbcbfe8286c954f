#pragma once
/// A SQLite VFS that models a disk losing power. Writes reach the real files at once (so the
/// store's own checks and other connections see them), but only what was synced survives: at
/// the armed call the power goes, and every range written since its file's last sync comes
/// back, in 512-byte pieces, as its old bytes, its new bytes or garbage, picked at random, the
/// way SQLite's own crash tests model a disk; a truncation not yet synced may be undone. Bytes
/// that were not written are never touched (the disk keeps SQLite's "powersafe overwrite").
/// From the cut on every call fails as a dead device would, until restore.
///
/// Files are known by name; renames and directory entries are taken as durable at once (the
/// store syncs its folder after each rename). Register once; open databases with NAME.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace reliability {

class PowerCutVfs {
public:
    static constexpr const char* NAME = "power-cut";

    /// Registers the VFS on first call (not as the default) and returns it.
    static PowerCutVfs& instance();

    /// The power goes at the `nth` (from 1) write, truncate or sync from now on; the pieces
    /// are picked with a source seeded by `seed`. `lyingSyncs` makes syncs keep nothing, as a
    /// disk that reports them done without doing them (the harness's own test).
    void arm(long nth, uint32_t seed, bool lyingSyncs = false);
    /// Power is back: what is on disk is what survived; every file is forgotten.
    void restore();
    bool isCut() const;

    struct Figures {
        long cuts = 0;
        long piecesOld = 0;      ///< written ranges that kept their old bytes
        long piecesNew = 0;      ///< written ranges whose new bytes made it
        long piecesGarbage = 0;  ///< written ranges left holding garbage
        long truncationsUndone = 0;
    };
    Figures figures() const;

    // Called by the file methods.
    /// False when the power is off; counts the call and cuts at the armed one.
    bool beforeChange();
    bool powered() const;
    void opened(const std::string& name);
    void wrote(const std::string& name, int64_t offset, int64_t size);
    void truncated(const std::string& name, int64_t size);
    void synced(const std::string& name);
    void deleted(const std::string& name);
    sqlite3_vfs* real() const;

private:
    PowerCutVfs();
    /// Rewrites every file to what survives the cut.
    void cut();

    struct File {
        std::string durable;                 ///< the bytes as of the last sync (or as first opened)
        std::map<int64_t, int64_t> written;  ///< start -> end of ranges written since
        bool truncatedSince = false;
    };

    sqlite3_vfs m_vfs{};
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    long m_countdown = 0;
    bool m_armed = false;
    bool m_cut = false;
    bool m_lyingSyncs = false;
    std::mt19937 m_random;
    Figures m_figures;
};

}  // namespace reliability
