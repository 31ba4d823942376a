#pragma once
// Script files for the headless runner: one command per line, `STEP VERB ARGS...`, `#` starts a
// comment. Every line is checked when the file is read (paths resolved, call arguments
// converted), so a bad line stops the run before it starts, with its line number.

#include <string>
#include <string_view>
#include <vector>

#include "app/calls.h"
#include "app/paths.h"

namespace rf::app {

struct Command {
    enum class Verb { Down, Up, Tap, Hold, Move, Back, Set, Call, Ad, Dump, Expect, Screenshot };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Has };
    enum class AdEvent { Ready, Expire, Reward };

    long step = 0;
    int line = 0;
    Verb verb = Verb::Dump;
    double x = 0, y = 0;      // pointer verbs
    std::vector<Path> paths;  // set and expect: one; dump: one or more
    Value value;              // set and expect
    Op op = Op::Eq;
    const Routine* routine = nullptr;  // call
    std::vector<CallArg> args;
    AdEvent ad = AdEvent::Ready;
    std::string file;    // screenshot
    std::string source;  // the command as written after the verb, for messages

    // Input, set, call and ad act before the step; dump, expect and screenshot after it.
    bool before_step() const {
        return verb != Verb::Dump && verb != Verb::Expect && verb != Verb::Screenshot;
    }
};

struct Script {
    std::vector<Command> commands;  // by step; the commands of one step in file order
    long last_step = 0;             // 0 when there are no commands
};

struct ScriptRules {
    bool screenshots = false;  // a renderer exists, so `screenshot` can work
};

// Reads a whole script. False with "NAME:LINE: what is wrong" in error.
bool parse_script(std::string_view text, std::string_view name, const ScriptRules& rules,
                  Script& out, std::string& error);

// Splits one line into words: spaces separate words except inside double quotes, brackets and
// parentheses; `#` outside quotes ends the line. False on an unclosed quote.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace rf::app
