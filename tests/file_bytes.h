#pragma once
// A file's bytes, whole, for the tests that write damaged files and read what was written.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rf::test {

// The file's bytes; "" when it cannot be read.
inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file holds exactly these bytes afterwards.
inline void write_all(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace rf::test
