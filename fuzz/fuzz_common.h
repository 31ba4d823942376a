#pragma once
// Shared by the fuzz targets: a scratch folder of the process's own for the files a target
// writes, and the checks that turn a wrong answer into a crash the fuzzer keeps.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rf::fuzz {

namespace fs = std::filesystem;

// Under TMPDIR (scripts/fuzz.sh points it at memory), one folder per process so that parallel
// fuzzers never share files.
inline const fs::path& scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("rushfield-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Empties the scratch folder, so that every input starts from the same files.
inline void clear_scratch() {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(scratch(), ec))
        fs::remove_all(e.path(), ec);
}

inline void write_file(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write '%s'\n", p.c_str());
        std::abort();
    }
}

inline void write_file(const fs::path& p, const std::string& text) {
    write_file(p, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With RUSHFIELD_FUZZ_VERBOSE set, says how an input was answered (to check seeds by hand).
inline void note(const std::string& what) {
    static const bool verbose = std::getenv("RUSHFIELD_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "fuzz: %s\n", what.c_str());
}

// A broken promise of the code under test: abort, so libFuzzer saves the input.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace rf::fuzz
