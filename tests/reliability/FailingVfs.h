#pragma once
/// A SQLite VFS that forwards to the default one and fails one chosen write or sync, so tests
/// can cut a save short at every step, or every read, write or sync of one file from now on,
/// as a full disk or a failing card would. Register once; open databases with NAME.

#include <sqlite3.h>

#include <string>

namespace reliability {

class FailingVfs {
public:
    static constexpr const char* NAME = "failing";

    enum Operation { OPERATION_WRITE, OPERATION_SYNC, OPERATION_READ };

    /// Registers the VFS on first call (not as the default) and returns it.
    static FailingVfs& instance();

    /// The `nth` (from 1) call of `operation` from now on returns `errorCode` and writes nothing;
    /// every other call goes through. The failing call first waits `delayMs`, so a test can
    /// hand the writer more work while it is inside the failure.
    void arm(Operation operation, int nth, int errorCode, int delayMs = 0);
    /// Every call of `operation` from now on fails with `errorCode`, on files whose name ends
    /// with `fileSuffix` (every file when empty), until disarm.
    void failEvery(Operation operation, int errorCode, const std::string& fileSuffix = "");
    void disarm();
    /// Whether the armed failure has happened since arm.
    bool fired() const { return m_fired; }
    /// Calls of the armed operation since arm.
    int calls() const { return m_calls; }

    /// Called by the file methods: true when this call on `fileName` must fail.
    bool shouldFail(Operation operation, const char* fileName);
    int errorCode() const { return m_errorCode; }
    /// The default VFS everything is forwarded to.
    void* realVfsData() const;

private:
    FailingVfs();

    sqlite3_vfs m_vfs{};
    bool m_armed = false;
    bool m_every = false;
    std::string m_fileSuffix;
    bool m_fired = false;
    Operation m_operation = OPERATION_WRITE;
    int m_nth = 0;
    int m_calls = 0;
    int m_errorCode = SQLITE_IOERR;
    int m_delayMs = 0;
};

}  // namespace reliability
