#include "game/core/text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rf
