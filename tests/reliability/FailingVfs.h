#pragma once
/// A SQLite VFS that forwards to the default one and fails one chosen write or sync, so tests
/// can cut a save short at every step. Register once; open databases with NAME.

#include <sqlite3.h>

namespace reliability {

class FailingVfs {
public:
    static constexpr const char* NAME = "failing";

    enum Operation { OPERATION_WRITE, OPERATION_SYNC };

    /// Registers the VFS on first call (not as the default) and returns it.
    static FailingVfs& instance();

    /// The `nth` (from 1) call of `operation` from now on returns `errorCode` and writes nothing;
    /// every other call goes through.
    void arm(Operation operation, int nth, int errorCode);
    void disarm();
    /// Whether the armed failure has happened since arm.
    bool fired() const { return m_fired; }
    /// Calls of the armed operation since arm.
    int calls() const { return m_calls; }

    /// Called by the file methods: true when this call must fail.
    bool shouldFail(Operation operation);
    int errorCode() const { return m_errorCode; }
    /// The default VFS everything is forwarded to.
    void* realVfsData() const;

private:
    FailingVfs();

    sqlite3_vfs m_vfs{};
    bool m_armed = false;
    bool m_fired = false;
    Operation m_operation = OPERATION_WRITE;
    int m_nth = 0;
    int m_calls = 0;
    int m_errorCode = SQLITE_IOERR;
};

}  // namespace reliability
