/*
 * Refuses a run whose output would land on the progress store, one of SQLite's files beside it or
 * the script. Both checks reduce files to a FileId and let each_kept offer the kept files one at a
 * time to a callback, which compares and, on a clash, writes the message. The checks open nothing
 * and change nothing on disk.
 */
#include "app/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/options.h"

namespace rf::app {

namespace {

// A file as the file system knows it, or, when it does not exist, where it would be.
struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;  // the folder resolved, then the name
};

// stat follows links, so a link gets the device and inode of its target. For a missing file only
// the name counts: `./a.db` and `a.db` both become the same absolute path.
FileId identify(const std::string& file) {
    FileId id;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(file, ec);
    if (ec) p = file;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
    id.name = (ec ? p : resolved).lexically_normal().string();
    return id;
}

// Two existing files are judged by device and inode alone, so a hard link under another name still
// matches.
bool same(const FileId& a, const FileId& b) {
    if (a.exists && b.exists) return a.dev == b.dev && a.ino == b.ino;
    return a.name == b.name;
}

// The files a run keeps: the store and what SQLite writes beside it, and the script.
struct Kept {
    std::string file;
    std::string as;  // how a message names it
};

// Stops at the first kept file for which found returns true and then returns true itself, meaning
// a clash; hence the negation in the callers.
template <class Found>
bool each_kept(const RunFiles& files, Found found) {
    if (!files.store.empty()) {
        if (found(Kept{files.store, "the progress store '" + files.store + "'"})) return true;
        for (const char* companion : {"-wal", "-shm", "-journal"}) {
            const std::string f = files.store + companion;
            if (found(Kept{f, "'" + f + "', a file of the progress store '" + files.store + "'"}))
                return true;
        }
    }
    return !files.script.empty() &&
           found(Kept{files.script, "the script '" + files.script + "'"});
}

}  // namespace

bool check_save_log(int fd, const RunFiles& files, std::string& why) {
    const std::string name = "file descriptor " + std::to_string(fd);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        why = name + " is not open (" + std::strerror(errno) + ")";
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        why = name + " is open for reading only";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = name + " cannot be used (" + std::strerror(errno) + ")";
        return false;
    }
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return !each_kept(files, [&](const Kept& k) {
        const FileId kept = identify(k.file);
        // id has no name here, so a kept file that does not exist is skipped rather than compared
        // by name.
        if (!kept.exists || !same(id, kept)) return false;
        why = name + " is " + k.as + ": the log would write over it";
        return true;
    });
}

bool check_output(const std::string& what, const std::string& file, const RunFiles& files,
                  std::string& why) {
    const FileId out = identify(file);
    return !each_kept(files, [&](const Kept& k) {
        if (!same(out, identify(k.file))) return false;
        why = what + " '" + file + "' would write over " + k.as;
        return true;
    });
}

bool check_outputs(const Options& options, const RunFiles& files, std::string& why) {
    // -1 means no save log was asked for, so the descriptor check is skipped.
    if (options.save_log_fd >= 0 && !check_save_log(options.save_log_fd, files, why)) {
        why = "--save-log: " + why;
        return false;
    }
    return options.record.empty() || check_output("--record", options.record, files, why);
}

}  // namespace rf::app
