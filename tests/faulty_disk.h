#pragma once
// A file system in front of SQLite's own that refuses writes while told to, as a full disk or
// one that turned read-only would: for tests of the progress store when saving fails. It also
// counts what a test may want to hold the store to: syncs of the write-ahead log, and the
// sleeps of a connection waiting on a lock. While a FaultyDisk lives, every database opened
// goes through it.

#include <sqlite3.h>

namespace rf::test {

// NoRoom is a full disk on which not even the journal's shared memory can be made, as at a
// start on a disk that filled up while the game was away.
enum class Disk { Fine, Full, ReadOnly, NoRoom };
inline Disk g_disk = Disk::Fine;
inline sqlite3_vfs* g_real = nullptr;
inline long g_wal_syncs = 0;  // syncs of a write-ahead log
inline long g_sleeps = 0;     // waits of a connection for a lock to go
inline long g_wal_room = 0;   // when above 0, a write-ahead log cannot grow past this many bytes

struct FaultFile {
    sqlite3_file base;
    bool wal;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
inline FaultFile* fault_file(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
inline sqlite3_file* real(sqlite3_file* f) { return fault_file(f)->real(); }

inline int refusal() { return g_disk == Disk::ReadOnly ? SQLITE_IOERR_WRITE : SQLITE_FULL; }

inline int f_close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
inline int f_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
inline int f_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (g_disk != Disk::Fine) return refusal();
    if (g_wal_room > 0 && fault_file(f)->wal && o + n > g_wal_room) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
inline int f_truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (g_disk != Disk::Fine) return refusal();
    return real(f)->pMethods->xTruncate(real(f), size);
}
inline int f_sync(sqlite3_file* f, int flags) {
    if (fault_file(f)->wal) ++g_wal_syncs;
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int f_size(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
inline int f_lock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
inline int f_unlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
inline int f_check(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
inline int f_control(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
inline int f_sector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int f_caps(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
inline int f_shm_map(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
    if (g_disk == Disk::NoRoom) return SQLITE_IOERR_SHMSIZE;
    return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, p);
}
inline int f_shm_lock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
inline void f_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int f_shm_unmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
inline int f_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
inline int f_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared memory and fetch entries at the end are present.
inline const sqlite3_io_methods kFaultMethods = {
    3,         f_close,   f_read,         f_write,        f_truncate, f_sync,    f_size,
    f_lock,    f_unlock,  f_check,        f_control,      f_sector,   f_caps,    f_shm_map,
    f_shm_lock, f_shm_barrier, f_shm_unmap, f_fetch,      f_unfetch,
};

inline int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    FaultFile* ff = fault_file(f);
    ff->wal = (flags & SQLITE_OPEN_WAL) != 0;
    int rc = g_real->xOpen(g_real, name, ff->real(), flags, out);
    ff->base.pMethods = ff->real()->pMethods != nullptr ? &kFaultMethods : nullptr;
    return rc;
}
inline int v_delete(sqlite3_vfs*, const char* n, int s) { return g_real->xDelete(g_real, n, s); }
inline int v_access(sqlite3_vfs*, const char* n, int fl, int* r) { return g_real->xAccess(g_real, n, fl, r); }
inline int v_full(sqlite3_vfs*, const char* n, int sz, char* out) { return g_real->xFullPathname(g_real, n, sz, out); }
inline void* v_dlopen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
inline void v_dlerror(sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); }
inline void (*v_dlsym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
inline void v_dlclose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
inline int v_random(sqlite3_vfs*, int n, char* b) { return g_real->xRandomness(g_real, n, b); }
inline int v_sleep(sqlite3_vfs*, int us) {
    ++g_sleeps;
    return g_real->xSleep(g_real, us);
}
inline int v_time(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
inline int v_error(sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError(g_real, n, m); }
inline int v_time64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

// SQLite keeps the pointer it is given at registration, so the struct has static storage and
// outlives each FaultyDisk.
inline sqlite3_vfs g_fault_vfs = {};

// While it lives, every store opened uses the faulty file system.
struct FaultyDisk {
    FaultyDisk() {
        g_real = sqlite3_vfs_find(nullptr);
        g_fault_vfs = *g_real;  // the version, the path length and the app data carry over
        g_fault_vfs.iVersion = 2;
        g_fault_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
        g_fault_vfs.zName = "rushfield-faulty";
        g_fault_vfs.pNext = nullptr;
        g_fault_vfs.xOpen = v_open;
        g_fault_vfs.xDelete = v_delete;
        g_fault_vfs.xAccess = v_access;
        g_fault_vfs.xFullPathname = v_full;
        g_fault_vfs.xDlOpen = v_dlopen;
        g_fault_vfs.xDlError = v_dlerror;
        g_fault_vfs.xDlSym = v_dlsym;
        g_fault_vfs.xDlClose = v_dlclose;
        g_fault_vfs.xRandomness = v_random;
        g_fault_vfs.xSleep = v_sleep;
        g_fault_vfs.xCurrentTime = v_time;
        g_fault_vfs.xGetLastError = v_error;
        g_fault_vfs.xCurrentTimeInt64 = v_time64;
        sqlite3_vfs_register(&g_fault_vfs, 1);
        g_disk = Disk::Fine;
        g_wal_syncs = 0;
        g_sleeps = 0;
        g_wal_room = 0;
    }
    ~FaultyDisk() {
        g_disk = Disk::Fine;
        g_wal_room = 0;
        sqlite3_vfs_unregister(&g_fault_vfs);
    }
};

}  // namespace rf::test
