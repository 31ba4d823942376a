#pragma once
// The game's asset files by path, from wherever the target keeps them: a folder on the
// desktop, the package on a phone, the files a browser page preloaded. Sheets, manifests, clips
// and the label font are all read through this, never by opening a path directly.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace rf::platform {

// A file read a piece at a time: the music plays while it is read.
class FileStream {
public:
    virtual ~FileStream() = default;
    // Reads up to n bytes; fewer at the end of the file or on a read error.
    virtual std::size_t read(void* to, std::size_t n) = 0;
    // Moves to byte `at` from the start; false when the file has no such byte.
    virtual bool seek(std::uint64_t at) = 0;
    virtual std::uint64_t size() const = 0;
};

class FileSource {
public:
    static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

    virtual ~FileSource() = default;
    // Reads the file at path (relative to the source, '/' between folders), at most limit
    // bytes of it, into out; false when it is missing or cannot be read.
    virtual bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) = 0;
    // Where the file at path is, as a message names it.
    virtual std::string where(std::string_view path) const = 0;
    // Why the last read or open that failed did so ("it is a folder", "it is larger than ..."),
    // empty when the file was simply missing or the source cannot tell.
    const std::string& fault() const { return fault_; }
    // The file at path to be read a piece at a time, null when it is missing. Unless a source
    // can do better, the whole file is read now and served from memory.
    virtual std::unique_ptr<FileStream> open(std::string_view path);

protected:
    std::string fault_;
};

// The most an asset file may hold: the largest is a music clip of a few megabytes.
inline constexpr std::size_t kMaxAssetBytes = std::size_t{64} << 20;

// What read_local_file found.
enum class LocalRead { Read, Missing, Refused };

// Reads a file of the machine whole into out, at most limit bytes of it (a head: the rest is
// left unread) and never more than cap (a longer file is refused). Only a regular file is
// read, and, when pipes is set, a pipe or a FIFO to its end (`--script <(...)`: a FIFO's
// writer is waited for, as any reader of it waits); otherwise a folder, a device, a socket or
// a FIFO is refused without waiting on it. The kind is taken from the descriptor that is read,
// so nothing can be swapped in between. why says what was wrong.
LocalRead read_local_file(const std::string& file, std::string& out, std::size_t limit,
                          std::size_t cap, bool pipes, std::string& why);

// A regular file of the machine to be read a piece at a time; null with why (empty when the
// file is missing) otherwise.
std::unique_ptr<FileStream> open_local_file(const std::string& file, std::string& why);

// Writes bytes as the file's whole content. A file of the disk (or a new one) is written under
// a name beside it, flushed to the disk and then renamed, so that a full disk or a run cut
// short never leaves a file that looks whole; a device or a pipe is written straight. False
// with the reason in why, the file as it was.
bool write_local_file(const std::string& file, std::string_view bytes, std::string& why);

// root and path joined by one '/'; an empty root leaves the path as it is.
std::string join_path(std::string_view root, std::string_view path);

// Files under a root folder: a path is joined to the root.
class RootedFiles : public FileSource {
public:
    explicit RootedFiles(std::string root) : root_(std::move(root)) {}
    std::string where(std::string_view path) const override { return join_path(root_, path); }

private:
    std::string root_;
};

// A folder of the machine, read with the C++ library: for builds without SDL and for tests.
class FolderFiles final : public RootedFiles {
public:
    using RootedFiles::RootedFiles;
    bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) override;
    std::unique_ptr<FileStream> open(std::string_view path) override;
};

}  // namespace rf::platform
