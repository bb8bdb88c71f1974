#pragma once

#include <functional>

struct sqlite3_vfs;

namespace nivora::test {

// A VFS over the system's default one, registered as the default while it lives, that can fail
// the n-th write or sync from the moment it is armed, in the manner of SQLite's own tests:
// a transient fault fails that one call, a persistent one also every later call of the kind.
class FaultVfs {
public:
    enum class Operation { Write, Sync };
    enum class Persistence { Transient, Persistent };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Counts restart at zero; the n-th call (1-based) of the operation fails; n = 0 only counts.
    void arm(Operation operation, int n, Persistence persistence = Persistence::Transient);
    void disarm();
    // True when an armed fault was hit since the last arm().
    bool faulted() const { return m_faulted; }

    // Called after every successful write with its 1-based count since the last arm().
    std::function<void(int)> afterWrite;

    // Used by the C callbacks.
    int beforeCall(Operation operation);
    void wrote();

private:
    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs* m_vfs = nullptr;
    bool m_armed = false;
    Operation m_operation = Operation::Write;
    Persistence m_persistence = Persistence::Transient;
    int m_target = 0;
    int m_writes = 0;
    int m_syncs = 0;
    bool m_faulted = false;
};

// The kinds of fault a loop over every write or sync goes through.
struct FaultKind {
    FaultVfs::Operation operation;
    FaultVfs::Persistence persistence;
    const char* name;
};
inline constexpr FaultKind kFaultKinds[] = {
    {FaultVfs::Operation::Write, FaultVfs::Persistence::Transient, "write, once"},
    {FaultVfs::Operation::Write, FaultVfs::Persistence::Persistent, "write, from then on"},
    {FaultVfs::Operation::Sync, FaultVfs::Persistence::Transient, "sync, once"},
    {FaultVfs::Operation::Sync, FaultVfs::Persistence::Persistent, "sync, from then on"},
};

} // namespace nivora::test
