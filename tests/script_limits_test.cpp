// The edges of what a script line may hold: the start-up store values at the ends of the 32-bit
// range, which a recording of a full purse writes and must read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/script.h"

namespace rf::app {
namespace {

TEST(ScriptStoreLine, TakesEvery32BitWholeNumberAndNothingBeyond) {
    struct Case {
        const char* value;
        bool taken;
        std::int32_t read;
    };
    const Case cases[] = {
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"0", true, 0},
    };
    for (const Case& c : cases) {
        Script script;
        std::string error;
        const std::string text = std::string("0 store \"gold\" ") + c.value + "\n";
        const bool taken = parse_script(text, "s.txt", ScriptRules{}, script, error);
        EXPECT_EQ(taken, c.taken) << c.value << ": " << error;
        if (c.taken) {
            ASSERT_EQ(script.store.size(), 1u) << c.value;
            EXPECT_TRUE(script.store[0].is_int) << c.value;
            EXPECT_EQ(script.store[0].int_value, c.read) << c.value;
        } else {
            EXPECT_EQ(error, std::string("s.txt:1: the store holds 32-bit whole numbers and "
                                         "texts, not ") + c.value);
        }
    }
}

}  // namespace
}  // namespace rf::app
