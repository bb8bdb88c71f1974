/*
 * Puts a thin layer between SQLite and the system's default VFS so that a test can make a chosen
 * write or sync fail. SQLite opens files through faultOpen(), which ties each one to its real file
 * and to the FaultVfs; reads, locks and file sizes then go straight through. Writes and syncs
 * first ask beforeCall(), which returns SQLITE_OK or the error to report. The counters belong to
 * the FaultVfs and not to a file, so database and journal writes count together. Connections must
 * be closed before the FaultVfs is destroyed, as they keep using its record.
 */
#include "tests/support/host/sqlite_fault_vfs.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace nivora::test {

namespace {

struct FaultFile {
    // Must stay the first member: SQLite only knows this part, and faultFile() casts its address
    // back to the whole struct.
    sqlite3_file base;
    // Points into the same allocation, just behind this struct, so it is never freed separately.
    sqlite3_file* real;
    FaultVfs* owner;
};

FaultFile* faultFile(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file);
}

sqlite3_file* realFile(sqlite3_file* file)
{
    return faultFile(file)->real;
}

int faultClose(sqlite3_file* file)
{
    const int rc = realFile(file)->pMethods ? realFile(file)->pMethods->xClose(realFile(file)) : SQLITE_OK;
    return rc;
}

int faultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return realFile(file)->pMethods->xRead(realFile(file), buffer, amount, offset);
}

int faultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    FaultFile* f = faultFile(file);
    // An injected fault returns before the real write, so the file stays unchanged and afterWrite
    // is not called.
    if (const int rc = f->owner->beforeCall(FaultVfs::Operation::Write); rc != SQLITE_OK) return rc;
    const int rc = f->real->pMethods->xWrite(f->real, buffer, amount, offset);
    if (rc == SQLITE_OK) f->owner->wrote();
    return rc;
}

int faultTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return realFile(file)->pMethods->xTruncate(realFile(file), size);
}

int faultSync(sqlite3_file* file, int flags)
{
    FaultFile* f = faultFile(file);
    // The real sync is skipped on a fault, but data from earlier writes has already been handed to
    // the real file.
    if (const int rc = f->owner->beforeCall(FaultVfs::Operation::Sync); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int faultFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return realFile(file)->pMethods->xFileSize(realFile(file), size);
}

int faultLock(sqlite3_file* file, int level)
{
    return realFile(file)->pMethods->xLock(realFile(file), level);
}

int faultUnlock(sqlite3_file* file, int level)
{
    return realFile(file)->pMethods->xUnlock(realFile(file), level);
}

int faultCheckReservedLock(sqlite3_file* file, int* out)
{
    return realFile(file)->pMethods->xCheckReservedLock(realFile(file), out);
}

int faultFileControl(sqlite3_file* file, int op, void* arg)
{
    return realFile(file)->pMethods->xFileControl(realFile(file), op, arg);
}

int faultSectorSize(sqlite3_file* file)
{
    return realFile(file)->pMethods->xSectorSize(realFile(file));
}

int faultDeviceCharacteristics(sqlite3_file* file)
{
    return realFile(file)->pMethods->xDeviceCharacteristics(realFile(file));
}

// Version 1: no shared memory and no memory mapping, which a rollback-journal database does
// not use anyway.
const sqlite3_io_methods kFaultMethods = {
    1,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

FaultVfs* ownerOf(sqlite3_vfs* vfs)
{
    return static_cast<FaultVfs*>(vfs->pAppData);
}

sqlite3_vfs* baseOf(sqlite3_vfs* vfs);

int faultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    FaultFile* f = faultFile(file);
    // SQLite allocates szOsFile bytes per file, which the constructor sets to this struct plus the
    // base VFS's own size; the real file takes the second part.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->owner = ownerOf(vfs);
    // Cleared so that pMethods reads as null below if the base open fails before setting it.
    std::memset(f->real, 0, static_cast<std::size_t>(baseOf(vfs)->szOsFile));
    const int rc = baseOf(vfs)->xOpen(baseOf(vfs), name, f->real, flags, outFlags);
    // xClose is called even after a failed open when pMethods is set.
    f->base.pMethods = f->real->pMethods ? &kFaultMethods : nullptr;
    return rc;
}

int faultDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDir);
}

int faultAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, out);
}

int faultFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
}

int faultRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
}

int faultSleep(sqlite3_vfs* vfs, int micros)
{
    return baseOf(vfs)->xSleep(baseOf(vfs), micros);
}

int faultCurrentTime(sqlite3_vfs* vfs, double* out)
{
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), out);
}

int faultGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out);
}

int faultCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out)
{
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}

struct FaultVfsRecord {
    // Must stay first, since baseOf() and the destructor cast the sqlite3_vfs pointer back to the
    // record.
    sqlite3_vfs vfs;
    sqlite3_vfs* base;
};

sqlite3_vfs* baseOf(sqlite3_vfs* vfs)
{
    return reinterpret_cast<FaultVfsRecord*>(vfs)->base;
}

} // namespace

FaultVfs::FaultVfs()
{
    // The VFS list is only filled once SQLite is initialised, and the lookup below may come before
    // any database has been opened.
    sqlite3_initialize();
    m_base = sqlite3_vfs_find(nullptr);
    if (!m_base) throw std::runtime_error("no default sqlite VFS");
    // Value-initialised, so callbacks not assigned below stay null. SQLite keeps the pointer while
    // the VFS is registered, so the record lives on the heap until the destructor.
    auto* record = new FaultVfsRecord{};
    record->base = m_base;
    sqlite3_vfs& v = record->vfs;
    // Version 2 is what makes SQLite look at xCurrentTimeInt64.
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + m_base->szOsFile;
    v.mxPathname = m_base->mxPathname;
    v.zName = "nivora-fault";
    v.pAppData = this;
    v.xOpen = faultOpen;
    v.xDelete = faultDelete;
    v.xAccess = faultAccess;
    v.xFullPathname = faultFullPathname;
    v.xRandomness = faultRandomness;
    v.xSleep = faultSleep;
    v.xCurrentTime = faultCurrentTime;
    v.xGetLastError = faultGetLastError;
    v.xCurrentTimeInt64 = faultCurrentTimeInt64;
    m_vfs = &record->vfs;
    // The 1 makes this the default, so code that opens a database without naming a VFS goes
    // through it unchanged.
    sqlite3_vfs_register(m_vfs, 1);
}

FaultVfs::~FaultVfs()
{
    // The order matters: SQLite must let go of the record before it is deleted, and the base is
    // registered again with 1 because unregistering a default does not say which VFS takes its
    // place.
    sqlite3_vfs_unregister(m_vfs);
    sqlite3_vfs_register(m_base, 1);
    delete reinterpret_cast<FaultVfsRecord*>(m_vfs);
}

void FaultVfs::arm(Operation operation, int n, Persistence persistence)
{
    // Clearing the counters here makes n relative to this call: work done before arming, such as
    // creating the tables, does not count.
    m_armed = true;
    m_operation = operation;
    m_persistence = persistence;
    m_target = n;
    m_writes = 0;
    m_syncs = 0;
    m_faulted = false;
}

void FaultVfs::disarm()
{
    // Leaves the counters and the faulted flag alone, so faulted() can still be asked afterwards.
    m_armed = false;
}

int FaultVfs::beforeCall(Operation operation)
{
    // Counts before the armed check, so calls are counted even when no fault is set, and failed
    // attempts count too.
    const int count = operation == Operation::Write ? ++m_writes : ++m_syncs;
    if (!m_armed || operation != m_operation || m_target <= 0) return SQLITE_OK;
    // With a target of 3, a transient fault fails call 3 and lets call 4 through, while a
    // persistent one fails 3, 4, 5 and so on.
    const bool hit = count == m_target || (m_persistence == Persistence::Persistent && count > m_target);
    if (!hit) return SQLITE_OK;
    m_faulted = true;
    return operation == Operation::Write ? SQLITE_IOERR_WRITE : SQLITE_IOERR_FSYNC;
}

void FaultVfs::wrote()
{
    // m_writes was raised by beforeCall() for this same write, so the hook gets that write's own
    // number.
    if (afterWrite) afterWrite(m_writes);
}

} // namespace nivora::test
