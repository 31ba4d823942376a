#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace rf::platform {

StoreLock& StoreLock::operator=(StoreLock&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = o.fd_;
        access_ = o.access_;
        o.fd_ = -1;
    }
    return *this;
}

void StoreLock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool StoreLock::take(const std::string& file) {
    release();
    // The mode SQLite gives a file it makes, before the umask. Never waits on a pipe put in the
    // place of the file after it was looked at.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    access_ = Access::writable;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        access_ = fd >= 0 ? Access::read_only : errno == ENOENT ? Access::absent : Access::unreadable;
    } else if (fd < 0) {
        access_ = errno == ENOENT ? Access::absent : Access::unreadable;
    }
    if (fd < 0) return true;
    // flock takes a lock on a descriptor opened for reading only, too.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool taken = errno == EWOULDBLOCK;
        close(fd);
        // A file system without flock cannot tell two games apart; the game runs as before.
        return !taken;
    }
    fd_ = fd;
    return true;
}

}  // namespace rf::platform
