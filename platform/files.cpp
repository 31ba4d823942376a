/*
 * Reads asset files either whole, into a string, or piece by piece through a stream. Opening a
 * folder file gives a stream over a C file handle, while the general fallback reads everything
 * first and serves it from memory. Both kinds of stream keep their own position and refuse to seek
 * past the end.
 */
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace rf::platform {

std::string join_path(std::string_view root, std::string_view path) {
    std::string out(root);
    if (!out.empty() && out.back() != '/') out += '/';
    out += path;
    return out;
}

bool FolderFiles::read(std::string_view path, std::string& out, std::size_t limit) {
    out.clear();
    std::ifstream in(where(path), std::ios::binary);
    if (!in) return false;
    char buf[16384];
    while (out.size() < limit) {
        // Never asks for more than the limit still allows, so a limit of 24 takes at most 24 bytes
        // from a larger file.
        const std::size_t want = std::min(sizeof buf, limit - out.size());
        in.read(buf, static_cast<std::streamsize>(want));
        // Appended before the stream is tested: the last, short read sets the failure flags but
        // still delivered bytes.
        out.append(buf, static_cast<std::size_t>(in.gcount()));
        if (!in) return in.eof();  // a short file ends here; anything else is a read error
    }
    return true;
}

namespace {
// A file held whole in memory.
class MemoryStream final : public FileStream {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(void* to, std::size_t n) override {
        // The position never passes the end, because seek() refuses that, so the subtraction
        // cannot wrap. At the end this gives 0.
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

// A file of the machine, read with the C library.
class FolderStream final : public FileStream {
public:
    // Takes over the handle and closes it on destruction; a copy would close it a second time,
    // hence the deleted copies.
    FolderStream(std::FILE* f, std::uint64_t size) : f_(f), size_(size) {}
    ~FolderStream() override { std::fclose(f_); }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
    std::size_t read(void* to, std::size_t n) override { return std::fread(to, 1, n, f_); }
    bool seek(std::uint64_t at) override {
        // The size is compared first because fseek() itself accepts positions beyond the end.
        return at <= size_ && std::fseek(f_, static_cast<long>(at), SEEK_SET) == 0;
    }
    std::uint64_t size() const override { return size_; }

private:
    std::FILE* f_;
    std::uint64_t size_;
};
}  // namespace

std::unique_ptr<FileStream> FileSource::open(std::string_view path) {
    std::string bytes;
    if (!read(path, bytes)) return nullptr;
    return std::make_unique<MemoryStream>(std::move(bytes));
}

std::unique_ptr<FileStream> FolderFiles::open(std::string_view path) {
    std::FILE* f = std::fopen(where(path).c_str(), "rb");
    if (f == nullptr) return nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // A failed seek or ftell() leaves the size negative. The rewind matters, as reading would
    // otherwise start at the end; until a stream owns the handle, it must be closed by hand.
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return std::make_unique<FolderStream>(f, static_cast<std::uint64_t>(size));
}

}  // namespace rf::platform
