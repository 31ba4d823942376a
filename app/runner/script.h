#pragma once
// Script files for the headless runner: one command per line, `STEP VERB ARGS...`, `#` starts a
// comment. Every line is checked when the file is read (paths resolved, call arguments
// converted), so a bad line stops the run before it starts, with its line number.
//
// A recorded hour of play is hundreds of thousands of pointer lines, so a command is a small
// fixed record; what the probes, set and call carry lives in a side table of details.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/calls.h"
#include "app/runner/paths.h"

namespace rf::app {

struct Command {
    enum class Verb : std::uint8_t {
        Down, Up, Tap, Hold, Move, Back, Set, Call, Ad, Dump, Expect, Screenshot
    };
    enum class Op : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Has };
    enum class AdEvent : std::uint8_t { Ready, Expire, Reward };

    long step = 0;
    double x = 0, y = 0;       // pointer verbs
    std::uint32_t detail = 0;  // set, call, dump, expect, screenshot: its entry in the details
    Verb verb = Verb::Dump;
    AdEvent ad = AdEvent::Ready;

    // Input, set, call and ad act before the step; dump, expect and screenshot after it.
    bool before_step() const {
        return verb != Verb::Dump && verb != Verb::Expect && verb != Verb::Screenshot;
    }
    bool has_detail() const {
        return verb == Verb::Set || verb == Verb::Call || verb == Verb::Dump ||
               verb == Verb::Expect || verb == Verb::Screenshot;
    }
};

// What a command beyond the pointer, the back key and the ad events carries. A script names
// the same few paths and values again and again: each is kept once, in the script's tables, and
// a detail refers to it by its place there, so that a script costs a small multiple of its text.
struct CommandDetail {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    int line = 0;
    Command::Op op = Command::Op::Eq;  // expect
    std::uint32_t first_path = 0;      // set and expect: one path; dump: one or more
    std::uint32_t path_count = 0;
    std::uint32_t value = kNone;       // set and expect
    std::uint32_t extra = kNone;       // call, expect and screenshot
    const Routine* routine = nullptr;  // call
};

// What only the rarer commands carry.
struct CommandExtra {
    std::vector<CallArg> args;  // call
    std::string file;           // screenshot
    std::string source;         // expect: the command as written after the verb, for its message
};

// A key of the progress store as a `0 store KEY VALUE` line gives it before start-up.
struct StoreValue {
    std::string key;
    bool is_int = true;
    std::int32_t int_value = 0;
    std::string text;
};

struct Script {
    std::vector<Command> commands;  // by step; the commands of one step in file order
    std::vector<CommandDetail> details;
    std::deque<Path> paths;                // every path the script names, once (kept in
                                           // blocks: a long script never copies them)
    std::vector<std::uint32_t> path_refs;  // the details' paths, as places in paths
    std::vector<Value> values;             // every value the script writes, once
    std::vector<CommandExtra> extras;
    long last_step = 0;  // 0 when there are no commands

    // Start-up, from the lines of step 0: the seed (`0 seed N`), the advertising switch
    // (`0 ads on|off`) and the progress the store holds (`0 store KEY VALUE`).
    bool seed_given = false;
    std::uint64_t seed = 0;
    bool ads_given = false;
    bool ads_on = true;
    std::vector<StoreValue> store;

    const CommandDetail& detail(const Command& c) const { return details[c.detail]; }
    // The detail's path number i.
    const Path& path(const CommandDetail& d, std::size_t i = 0) const {
        return paths[path_refs[d.first_path + i]];
    }
    const Value& value(const CommandDetail& d) const { return values[d.value]; }
    const CommandExtra& extra(const CommandDetail& d) const { return extras[d.extra]; }
};

// The longest script read: a recorded day of play is well under this.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 30;
// The longest line a script may have.
inline constexpr std::size_t kMaxScriptLine = std::size_t{1} << 20;

struct ScriptRules {
    bool screenshots = false;  // a renderer exists, so `screenshot` can work
    bool presses = true;       // pointer and back-key lines may be given (not with --bot)
};

// Every verb a script line can have, the start-up ones of step 0 last.
std::span<const char* const> script_verbs();

// Reads a whole script. False with "NAME:LINE: what is wrong" in error.
bool parse_script(std::string_view text, std::string_view name, const ScriptRules& rules,
                  Script& out, std::string& error);

// Splits one line into words: spaces separate words except inside double quotes, brackets and
// parentheses; `#` outside quotes ends the line. False on an unclosed quote. Each word is a
// piece of the line as written, quotes and escapes included.
bool split_words(std::string_view line, std::vector<std::string_view>& words, std::string& error);
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace rf::app
