#pragma once
// One running game per progress store: the store's file is locked (flock) for as long as the
// game has it open. The system drops the lock when the process ends, however it ends, so a game
// killed outright leaves nothing behind that would keep the next start out. flock and SQLite's
// own byte-range locks (fcntl) do not see each other, so the lock cannot block SQLite or be lost
// when SQLite closes one of its descriptors.

#include <string>

namespace rf::platform {

class StoreLock {
public:
    // What this process may do with the file, found while opening it for the lock.
    enum class Access {
        writable,    // opened (or made) for reading and writing
        read_only,   // may be read but not written (its mode, or a read-only file system)
        unreadable,  // there, but may not even be read
        absent,      // not there, and it could not be made
    };

    StoreLock() = default;
    ~StoreLock() { release(); }
    StoreLock(StoreLock&& o) noexcept : fd_(o.fd_), access_(o.access_) { o.fd_ = -1; }
    StoreLock& operator=(StoreLock&& o) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Opens the file (making it when it is missing, as SQLite would) and takes the lock. False
    // only when another process holds it; otherwise access() tells how far the file could be
    // opened, and held() whether the lock is ours (it cannot be taken on a file that cannot
    // be opened at all).
    bool take(const std::string& file);
    bool held() const { return fd_ >= 0; }
    Access access() const { return access_; }
    void release();

private:
    int fd_ = -1;
    Access access_ = Access::absent;
};

}  // namespace rf::platform
