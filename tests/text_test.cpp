#include "game/core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace rf {
namespace {

// Counters on screen read as players write numbers: no trailing zeros, no exponent.
TEST(NumberText, ShortestDecimalFormWithoutExponent) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {2, "2"},           {1.5, "1.5"}, {0, "0"},   {-3, "-3"},
        {100000, "100000"}, {0.1, "0.1"}, {24, "24"}, {1e21, "1000000000000000000000"}};
    for (const Case& c : cases) {
        char buf[32];
        EXPECT_EQ(number_text(buf, c.v), c.text) << c.v;
    }
    char buf[32];
    EXPECT_EQ(number_text(buf, 1e300), "1e+300") << "too long to write out in full";
}

// Texts are compared a word at a time: every length around the word sizes, a difference at
// every position (first, last, inside the overlap of the two words), and a text that is the
// other's prefix.
TEST(TextIs, SameTextOnlyAtEveryLengthAndPosition) {
    const std::string base = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t n = 0; n <= 33; ++n) {
        const std::string s = base.substr(0, n);
        const std::string copy(s.data(), s.size());  // its own buffer, not a shared one
        EXPECT_TRUE(text_is(s, copy)) << n;
        EXPECT_FALSE(text_is(s, base.substr(0, n + 1))) << n;
        if (n > 0) {
            EXPECT_FALSE(text_is(s, base.substr(0, n - 1))) << n;
        }
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = copy;
            other[at] = '#';
            EXPECT_FALSE(text_is(s, other)) << n << " differing at " << at;
        }
    }
    EXPECT_TRUE(text_is(std::string(), ""));
    EXPECT_FALSE(text_is(std::string("on"), "o"));
}

}  // namespace
}  // namespace rf
