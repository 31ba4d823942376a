/*
 * Reads local files whole, in part or as a stream, and writes them whole. Both ways of reading
 * open the file through open_checked, which accepts regular files and, on request, FIFOs. When
 * opening fails, an empty reason means that the file is missing, and FolderFiles keeps that reason
 * in fault_. Writing normally goes to a partial file beside the target, which then takes the
 * target's name.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rf::platform {

// An empty root leaves path as it is instead of making it absolute.
std::string join_path(std::string_view root, std::string_view path) {
    std::string out(root);
    if (!out.empty() && out.back() != '/') out += '/';
    out += path;
    return out;
}

namespace {

// The kind of a file that is not one to read, as a message says it.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

// Only exact multiples are given in MiB, so the stated limit is never rounded: 65536 stays "65536
// bytes".
std::string size_words(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Opens file for reading; -1 with why (empty: missing). Without pipes a FIFO is never waited
// on; with them a FIFO is opened as any reader opens one, waiting for its writer (a FIFO
// opened before its writer would read as empty).
int open_checked(const std::string& file, bool pipes, struct stat& st, std::string& why) {
    // Callers take an empty reason after -1 to mean a missing file, so an old message must not
    // survive.
    why.clear();
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (pipes ? 0 : O_NONBLOCK));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno != ENOENT) why = std::strerror(errno);
        return -1;
    }
    // Asks about the open descriptor, not the name, so the answer holds for the very file that
    // will be read.
    if (::fstat(fd, &st) != 0) {
        // The reason is taken before close, which may change errno.
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // From here the caller owns the descriptor and must close it.
    if (S_ISREG(st.st_mode) || (pipes && S_ISFIFO(st.st_mode))) return fd;
    why = kind_of(st.st_mode);
    ::close(fd);
    return -1;
}

}  // namespace

// A limit above cap asks for the whole file, and one longer than cap is refused. Otherwise limit
// is the length of a prefix: with 24, a file of 1000 bytes gives its first 24 and one of 10 bytes
// gives all 10, both as Read.
LocalRead read_local_file(const std::string& file, std::string& out, std::size_t limit,
                          std::size_t cap, bool pipes, std::string& why) {
    out.clear();
    struct stat st {};
    const int fd = open_checked(file, pipes, st, why);
    if (fd < 0) return why.empty() ? LocalRead::Missing : LocalRead::Refused;
    const bool whole = limit > cap;
    const std::size_t most = whole ? cap : limit;
    // The size is a hint only (a file may grow while it is read, a pipe has none): the loop
    // reads to the end either way, one byte past the cap to see a file that is too long.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(std::min(static_cast<std::size_t>(st.st_size), most) + (whole ? 1 : 0));
    char buf[65536];
    LocalRead result = LocalRead::Read;
    while (true) {
        // With a cap of 100, a whole read asks for up to 101 bytes: a 100-byte file then meets its
        // end, while a longer one yields byte 101 and is refused. For a prefix, want falls to 0
        // once the limit is reached.
        const std::size_t want = std::min(sizeof buf, most + (whole ? 1 : 0) - out.size());
        if (want == 0) break;
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            result = LocalRead::Refused;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (whole && out.size() > cap) {
            why = "it is larger than " + size_words(cap);
            result = LocalRead::Refused;
            break;
        }
    }
    ::close(fd);
    if (result != LocalRead::Read) out.clear();
    return result;
}

bool write_local_file(const std::string& file, std::string_view bytes, std::string& why) {
    struct stat st {};
    // A device or FIFO is written in place, as a rename would put a regular file where it stood.
    const bool straight = ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::string partial;
    int fd = -1;
    if (straight) {
        fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } else {
        for (int n = 0; n < 100 && fd < 0; ++n) {
            partial = file + ".partial-" + std::to_string(::getpid()) +
                      (n > 0 ? "-" + std::to_string(n) : "");
            // O_EXCL refuses a name already in use, so another writer's partial file is not
            // touched; the next round tries the name with "-1", "-2" and so on. For an error other
            // than EEXIST a new name would not help.
            fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the message below.
            if (n == 0) errno = EIO;
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok && !straight && ::fsync(fd) != 0) ok = false;
    if (!ok) why = std::strerror(errno);
    // close can report a write error that was held back until now; an earlier reason is kept over
    // this one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && !straight && ::rename(partial.c_str(), file.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    // The target still has its old contents here, as only a successful rename replaces it.
    if (!ok && !straight) ::unlink(partial.c_str());
    return ok;
}

bool FolderFiles::read(std::string_view path, std::string& out, std::size_t limit) {
    return read_local_file(where(path), out, limit, kMaxAssetBytes, false, fault_) ==
           LocalRead::Read;
}

namespace {
// A file held whole in memory.
class MemoryStream final : public FileStream {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(void* to, std::size_t n) override {
        // at_ never passes the size, because seek refuses such positions, so the subtraction
        // cannot wrap. At the end n becomes 0.
        n = std::min(n, bytes_.size() - at_);
        std::memcpy(to, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    bool seek(std::uint64_t at) override {
        if (at > bytes_.size()) return false;
        at_ = static_cast<std::size_t>(at);
        return true;
    }
    std::uint64_t size() const override { return bytes_.size(); }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// A regular file of the machine, read through its descriptor.
class LocalStream final : public FileStream {
public:
    // Takes over the descriptor and closes it when destroyed; copies are deleted because two
    // owners would close it twice.
    LocalStream(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~LocalStream() override { ::close(fd_); }
    LocalStream(const LocalStream&) = delete;
    LocalStream& operator=(const LocalStream&) = delete;
    std::size_t read(void* to, std::size_t n) override {
        std::size_t got = 0;
        // One read may return fewer bytes than asked, so it repeats until n are there. A short
        // count means the end of the file or an error.
        while (got < n) {
            const ssize_t r = ::read(fd_, static_cast<char*>(to) + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        return got;
    }
    bool seek(std::uint64_t at) override {
        return at <= size_ && ::lseek(fd_, static_cast<off_t>(at), SEEK_SET) >= 0;
    }
    std::uint64_t size() const override { return size_; }

private:
    int fd_;
    std::uint64_t size_;
};
}  // namespace

// The fallback for a source that offers only read(): the stream holds all the bytes in memory.
// FolderFiles overrides it to read from the descriptor instead.
std::unique_ptr<FileStream> FileSource::open(std::string_view path) {
    std::string bytes;
    if (!read(path, bytes)) return nullptr;
    return std::make_unique<MemoryStream>(std::move(bytes));
}

std::unique_ptr<FileStream> open_local_file(const std::string& file, std::string& why) {
    struct stat st {};
    const int fd = open_checked(file, false, st, why);
    if (fd < 0) return nullptr;
    // open_checked was told to refuse FIFOs, so this is a regular file and its size is meaningful.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxAssetBytes) {
        why = "it is larger than " + size_words(kMaxAssetBytes);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<LocalStream>(fd, static_cast<std::uint64_t>(st.st_size));
}

std::unique_ptr<FileStream> FolderFiles::open(std::string_view path) {
    return open_local_file(where(path), fault_);
}

}  // namespace rf::platform
