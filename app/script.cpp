/*
 * Turns the text of a script into a list of commands sorted by step. parse_script takes the text
 * line by line: split_words cuts a line into words, the step and verb are read from the first two,
 * and parse_command checks the rest and fills the command. The first bad line ends the reading
 * with its number in the error. Sorting comes last, so lines may stand in any order in the file.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>

namespace rf::app {

// Scans once with two pieces of state: in_quote, where blanks, `#` and brackets are plain
// characters, and depth, the number of open brackets and parentheses. Quotes and backslashes stay
// in the word, because parse_literal needs them later. For example, `3 call f [1, 2] "a b"` gives
// five words, the last two being `[1, 2]` and `"a b"`.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string word;
    bool in_word = false;
    bool in_quote = false;
    int depth = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (in_quote) {
            word += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // text.
            if (c == '\\' && i + 1 < line.size()) {
                word += line[++i];
            } else if (c == '"') {
                in_quote = false;
            }
            continue;
        }
        if (c == '#') break;
        bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (space && depth == 0) {
            if (in_word) words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // begins.
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        word += c;
        if (c == '"') in_quote = true;
        if (c == '[' || c == '(') ++depth;
        // A closing bracket with none open leaves depth at 0; a negative depth would stop blanks
        // from separating words.
        if ((c == ']' || c == ')') && depth > 0) --depth;
    }
    if (in_quote) {
        error = "a text without its closing quote";
        return false;
    }
    if (in_word) words.push_back(std::move(word));
    return true;
}

namespace {

struct VerbName {
    const char* name;
    Command::Verb verb;
};

// A new verb needs an entry here, for parse_script to find it, and a case in parse_command.
constexpr VerbName kVerbs[] = {
    {"down", Command::Verb::Down},     {"up", Command::Verb::Up},
    {"tap", Command::Verb::Tap},       {"hold", Command::Verb::Hold},
    {"move", Command::Verb::Move},     {"back", Command::Verb::Back},
    {"set", Command::Verb::Set},       {"call", Command::Verb::Call},
    {"ad", Command::Verb::Ad},         {"dump", Command::Verb::Dump},
    {"expect", Command::Verb::Expect}, {"screenshot", Command::Verb::Screenshot},
};

struct OpName {
    const char* name;
    Command::Op op;
};

constexpr OpName kOps[] = {
    {"==", Command::Op::Eq},   {"!=", Command::Op::Ne}, {"<", Command::Op::Lt},
    {"<=", Command::Op::Le},   {">", Command::Op::Gt},  {">=", Command::Op::Ge},
    {"has", Command::Op::Has},
};

// Replaces whatever reason parse_literal gave with one that quotes the word, since a valid literal
// of another kind, such as true, fails here too.
bool number_word(const std::string& w, double& out, std::string& error) {
    Value v;
    if (!parse_literal(w, v, error) || v.kind != Value::Kind::Number) {
        error = "'" + w + "' is not a number";
        return false;
    }
    out = v.number;
    return true;
}

// Reads the words after STEP and VERB into the command.
bool parse_command(const std::vector<std::string>& words, const ScriptRules& rules, Command& c,
                   std::string& error) {
    const std::string& verb = words[1];
    // The 2 stands for STEP and VERB, which words still holds: `5 tap 10 20` has four words and
    // passes count(2, ...).
    auto count = [&](std::size_t n, const char* form) {
        if (words.size() == n + 2) return true;
        error = std::string("expected `") + form + "`";
        return false;
    };
    switch (c.verb) {
        case Command::Verb::Down:
        case Command::Verb::Up:
        case Command::Verb::Tap:
        case Command::Verb::Hold:
        case Command::Verb::Move: {
            std::string form = verb + " X Y";
            if (!count(2, form.c_str())) return false;
            return number_word(words[2], c.x, error) && number_word(words[3], c.y, error);
        }
        case Command::Verb::Back:
            return count(0, "back");
        case Command::Verb::Set: {
            if (!count(2, "set PATH VALUE")) return false;
            c.paths.resize(1);
            if (!compile_path(words[2], c.paths[0], error)) return false;
            if (!parse_literal(words[3], c.value, error)) return false;
            // Checked while reading, so a value that does not suit its path is reported with its
            // line instead of in the middle of a run.
            return check_assign(c.paths[0], c.value, error);
        }
        case Command::Verb::Call: {
            if (words.size() < 3) {
                error = "expected `call ROUTINE ARG...`";
                return false;
            }
            c.routine = find_routine(words[2]);
            if (c.routine == nullptr) {
                error = "no routine '" + words[2] + "' can be called";
                return false;
            }
            // A routine may be given no arguments; whether the number and kinds fit is left to
            // prepare_args, which fills c.args.
            std::vector<Value> given;
            for (std::size_t i = 3; i < words.size(); ++i) {
                Value v;
                if (!parse_literal(words[i], v, error)) return false;
                given.push_back(std::move(v));
            }
            return prepare_args(*c.routine, given, c.args, error);
        }
        case Command::Verb::Ad: {
            if (!count(1, "ad ready|expire|reward")) return false;
            if (words[2] == "ready")
                c.ad = Command::AdEvent::Ready;
            else if (words[2] == "expire")
                c.ad = Command::AdEvent::Expire;
            else if (words[2] == "reward")
                c.ad = Command::AdEvent::Reward;
            else {
                error = "no ad event '" + words[2] + "' (ready, expire or reward)";
                return false;
            }
            return true;
        }
        case Command::Verb::Dump: {
            if (words.size() < 3) {
                error = "expected `dump PATH...`";
                return false;
            }
            // Sized before compiling, so each path is built in place: word i goes to place i - 2.
            c.paths.resize(words.size() - 2);
            for (std::size_t i = 2; i < words.size(); ++i)
                if (!compile_path(words[i], c.paths[i - 2], error)) return false;
            return true;
        }
        case Command::Verb::Expect: {
            if (!count(3, "expect PATH OP VALUE")) return false;
            c.paths.resize(1);
            if (!compile_path(words[2], c.paths[0], error)) return false;
            bool found = false;
            // Whole words are compared, so `<` and `<=` cannot be confused whatever their order in
            // the table.
            for (const OpName& o : kOps) {
                if (words[3] == o.name) {
                    c.op = o.op;
                    found = true;
                }
            }
            if (!found) {
                error = "no comparison '" + words[3] + "' (==, !=, <, <=, >, >= or has)";
                return false;
            }
            if (!parse_literal(words[4], c.value, error)) return false;
            // An ordering needs a number or a text on the right: `expect p < true` is refused
            // here, while `expect p == true` is accepted.
            bool ordered = c.op == Command::Op::Lt || c.op == Command::Op::Le ||
                           c.op == Command::Op::Gt || c.op == Command::Op::Ge;
            if (ordered && c.value.kind != Value::Kind::Number &&
                c.value.kind != Value::Kind::Text) {
                error = words[3] + " compares with a number or a text, not " + words[4];
                return false;
            }
            return true;
        }
        case Command::Verb::Screenshot: {
            if (!count(1, "screenshot FILE")) return false;
            if (!rules.screenshots) {
                error = "screenshot needs a renderer: run with --offscreen";
                return false;
            }
            c.file = words[2];
            // A quoted name goes through the literal parser, which removes the quotes and resolves
            // escapes; a bare name is taken as written. A name with blanks therefore has to be
            // quoted.
            if (!c.file.empty() && c.file.front() == '"') {
                Value v;
                if (!parse_literal(c.file, v, error) || v.kind != Value::Kind::Text) return false;
                c.file = v.text;
            }
            // Reached by `""`, as split_words never yields an empty word.
            if (c.file.empty()) {
                error = "screenshot needs a file name";
                return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

// Clears out first, so nothing from an earlier script remains. After a failure, out still holds
// the commands read before the bad line, not yet sorted, and should not be used.
bool parse_script(std::string_view text, std::string_view name, const ScriptRules& rules,
                  Script& out, std::string& error) {
    out = Script{};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    std::vector<std::string> words;
    int line_no = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack its line end; then the whole rest of the text is consumed, which
        // ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Counted before blank and comment lines are skipped, so the numbers in errors match the
        // file.
        ++line_no;

        std::string why;
        auto fail = [&](const std::string& what) {
            error = std::string(name) + ":" + std::to_string(line_no) + ": " + what;
            return false;
        };
        if (!split_words(line, words, why)) return fail(why);
        if (words.empty()) continue;
        if (words.size() < 2) return fail("expected `STEP VERB ARGS...`");

        Command c;
        c.line = line_no;
        const std::string& step = words[0];
        auto r = std::from_chars(step.data(), step.data() + step.size(), c.step);
        // The whole word must be digits of a number that fits: `12x` stops early at the x, an
        // overflow sets ec, and 0 is below the first step.
        if (r.ec != std::errc() || r.ptr != step.data() + step.size() || c.step < 1)
            return fail("'" + step + "' is not a step number (a whole number from 1)");
        bool known = false;
        for (const VerbName& v : kVerbs) {
            if (words[1] == v.name) {
                c.verb = v.verb;
                known = true;
            }
        }
        if (!known) return fail("unknown verb '" + words[1] + "'");
        // Rebuilt from the words with single spaces, so extra blanks between words and a trailing
        // comment are dropped: `4 expect a  ==  1 # x` gives `a == 1`.
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (i > 2) c.source += ' ';
            c.source += words[i];
        }
        if (!parse_command(words, rules, c, why)) return fail(why);
        // A maximum, not the last line's step, since steps need not rise through the file.
        out.last_step = std::max(out.last_step, c.step);
        out.commands.push_back(std::move(c));
    }
    // Must be stable, so that commands of one step keep their file order: steps 5, 2, 5 become 2,
    // then the first 5, then the second.
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const Command& a, const Command& b) { return a.step < b.step; });
    return true;
}

}  // namespace rf::app
