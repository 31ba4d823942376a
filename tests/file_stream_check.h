#pragma once
// What every file source's pieces must give: the same bytes as the whole file, from wherever
// seeking puts them, and nothing for a missing file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/files.h"

namespace rf::test {

inline void check_stream(platform::FileSource& source, const std::string& bytes) {
    std::unique_ptr<platform::FileStream> f = source.open("music.wav");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), bytes.size());
    std::string got(bytes.size() + 10, '\0');
    std::size_t n = 0;
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{100000}})
        n += f->read(got.data() + n, std::min(piece, got.size() - n));
    EXPECT_EQ(n, bytes.size()) << "fewer bytes at the end";
    EXPECT_EQ(got.substr(0, n), bytes);
    ASSERT_TRUE(f->seek(1000));
    char c = 0;
    ASSERT_EQ(f->read(&c, 1), 1u);
    EXPECT_EQ(c, bytes[1000]);
    ASSERT_TRUE(f->seek(bytes.size()));
    EXPECT_EQ(f->read(&c, 1), 0u);
    EXPECT_FALSE(f->seek(bytes.size() + 1));
    EXPECT_EQ(source.open("missing.wav"), nullptr);
}

// 20000 bytes of every value.
inline std::string stream_bytes() {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 131 % 251);
    return bytes;
}

}  // namespace rf::test
