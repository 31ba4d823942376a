// The edges of what a script line may hold: the start-up store values at the ends of the 32-bit
// range, which a recording of a full purse writes and must read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/runner/script.h"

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

// A path or a value written again is the one kept the first time, and every line is still
// checked for itself: a path that was fine on one line is refused on another where its value
// does not fit.
TEST(ScriptTables, APathOrValueWrittenAgainIsKeptOnceAndEachLineStillChecked) {
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("1 set gold 5\n2 dump gold fps gold\n3 expect gold == 5\n"
                             "4 set gold 5\n",
                             "s.txt", ScriptRules{}, script, error))
        << error;
    EXPECT_EQ(script.paths.size(), 2u) << "gold and fps";
    EXPECT_EQ(script.values.size(), 1u) << "5";
    ASSERT_EQ(script.commands.size(), 4u);
    const CommandDetail& dump = script.detail(script.commands[1]);
    ASSERT_EQ(dump.path_count, 3u);
    const char* texts[] = {"gold", "fps", "gold"};
    for (std::uint32_t i = 0; i < dump.path_count; ++i)
        EXPECT_EQ(script.path(dump, i).text, texts[i]) << i;
    EXPECT_EQ(script.extra(script.detail(script.commands[2])).source, "gold == 5");
    EXPECT_EQ(script.detail(script.commands[3]).line, 4);

    EXPECT_FALSE(parse_script("1 set gold 5\n2 set gold \"lots\"\n", "s.txt", ScriptRules{},
                              script, error));
    EXPECT_EQ(error, "s.txt:2: 'gold' is a real, it cannot take \"lots\"");
    EXPECT_FALSE(parse_script("1 dump fps\n2 dump fps no_such_field\n", "s.txt", ScriptRules{},
                              script, error));
    EXPECT_EQ(error, "s.txt:2: unknown path 'no_such_field'");
}

}  // namespace
}  // namespace rf::app
