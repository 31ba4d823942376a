/*
 * Turns a script's text into a Script: a flat list of small commands in step order, beside the
 * tables of details, paths, values and extras that they reach by index. parse_script cuts the text
 * into lines and split_words cuts each line into views; step 0 then goes to parse_start, a command
 * that needs more than a Command holds to parse_detail, and the rest to parse_plain. Tables lets
 * details share paths and values written alike. Messages come up as bare text, and parse_script
 * puts the script's name and line number before them.
 */
#include "app/runner/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "game/core/real_chars.h"

namespace rf::app {

// A recorded hour is hundreds of thousands of commands: keep each one small.
static_assert(sizeof(Command) <= 32, "a command of a script grew");

// The words are views into line and last no longer than its text. Quotes and brackets hold their
// spaces together, and the quotes stay in the word for the literal reader: `3 call f [1, 2] "a b"
// # note` gives `3`, `call`, `f`, `[1, 2]` and `"a b"`. After a failure words holds whatever was
// cut before it.
bool split_words(std::string_view line, std::vector<std::string_view>& words,
                 std::string& error) {
    words.clear();
    std::size_t start = 0;
    bool in_word = false;
    bool in_quote = false;
    int depth = 0;
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (in_quote) {
            // A backslash takes the next character with it, so `\"` does not end the text. As the
            // line's last character it has nothing to take, and the quote is then reported as
            // unclosed.
            if (c == '\\' && i + 1 < line.size())
                ++i;
            else if (c == '"')
                in_quote = false;
            continue;
        }
        // Outside quotes a `#` ends the line even inside a word or a bracket: `a#b` gives `a`.
        if (c == '#') break;
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (space && depth == 0) {
            if (in_word) words.push_back(line.substr(start, i - start));
            in_word = false;
            continue;
        }
        if (!in_word) start = i;
        in_word = true;
        if (c == '"') in_quote = true;
        if (c == '[' || c == '(') ++depth;
        // Brackets are counted, not paired by kind, and a stray closing one leaves the depth at 0.
        // A bracket left open is no error here: the rest of the line becomes one word, for the
        // path or literal reader to judge.
        if ((c == ']' || c == ')') && depth > 0) --depth;
    }
    if (in_quote) {
        error = "a text without its closing quote";
        return false;
    }
    // The loop stopped at the line's end or at a `#`; i is the end of the last word either way.
    if (in_word) words.push_back(line.substr(start, i - start));
    return true;
}

// The same words as copies, for a caller that keeps them longer than the line. On failure words is
// empty.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
    std::vector<std::string_view> views;
    words.clear();
    if (!split_words(line, views, error)) return false;
    words.assign(views.begin(), views.end());
    return true;
}

namespace {

using Words = std::vector<std::string_view>;

struct VerbName {
    const char* name;
    Command::Verb verb;
};

// A row here also needs its case in parse_detail or parse_plain, whose defaults refuse the line.
// script_verbs picks the name up by itself.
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

// Names are compared whole, so `<` may stand before `<=`. The message for an unknown comparison in
// parse_detail spells this list out by hand and has to follow it.
constexpr OpName kOps[] = {
    {"==", Command::Op::Eq},   {"!=", Command::Op::Ne}, {"<", Command::Op::Lt},
    {"<=", Command::Op::Le},   {">", Command::Op::Gt},  {">=", Command::Op::Ge},
    {"has", Command::Op::Has},
};

std::string quoted(std::string_view w) {
    std::string s = "'";
    s += w;
    s += '\'';
    return s;
}

// A number as literals write it (an optional sign, finite), read without making a Value.
bool number_word(std::string_view w, double& out, std::string& error) {
    std::string_view digits = w;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    auto r = real_from_chars(digits.data(), end, out);
    // The whole word must be used up, so `12px` fails at `p`; the last test refuses infinities and
    // NaN, which would otherwise reach the pointer's position.
    if (digits.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(out)) {
        error = quoted(w) + " is not a number";
        return false;
    }
    return true;
}

// n counts the arguments after STEP and VERB, hence the 2: `set PATH VALUE` has n = 2 and four
// words. The form goes into the message as it is given.
bool count(const Words& words, std::size_t n, std::string_view form, std::string& error) {
    if (words.size() == n + 2) return true;
    error = "expected `";
    error += form;
    error += '`';
    return false;
}

// Places in a table, found by the text each was written as: open addressing over a table of
// places, so that a script of many different paths costs a few bytes a path here and no
// allocation of its own.
class TextIndex {
public:
    // Marks a free slot, so it can't be used as a place.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The slot of text: its place when it is known, else kEmpty, to be filled with the place
    // it is given (then call added). text_of(place) is the text a place was written as.
    template <class TextOf>
    std::uint32_t& slot(std::string_view text, const TextOf& text_of) {
        // Growing before the search keeps the table at most half full, so the loop below meets a
        // free slot and ends. 64 slots take 32 places; the next call doubles them. Growth also
        // moves the slots, so a reference returned earlier must not be used after another call.
        if ((used_ + 1) * 2 > slots_.size()) grow();
        // The size starts at 64 and doubles, so it is a power of two and the mask stands in for a
        // remainder.
        const std::size_t mask = slots_.size() - 1;
        // The hash is kept beside each place, so that a place is only looked at when it is
        // likely to be the one.
        const auto h = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
        // Linear probing that wraps at the end: with 64 slots a hash of 130 starts at slot 2, then
        // tries 3 and 4. Places are not removed, so the first free slot proves the text unknown.
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.place == kEmpty) {
                // The hash is written before the caller decides to fill the slot. If the slot
                // stays free, the next text to land there overwrites it.
                s.hash = h;
                return s.place;
            }
            if (s.hash == h && text_of(s.place) == text) return s.place;
        }
    }
    // Whether a place given to the slot just found is kept. The index stops growing at a size
    // that stays in the processor's cache: a script naming more different paths than that
    // (a generated one) keeps the rest as they come, without a look-up that misses the cache.
    bool takes_more() const { return used_ < kMaxPlaces; }
    // Belongs with each filled slot: growth goes by this count, and slots filled without it could
    // use up the free ones that end a search.
    void added() { ++used_; }

private:
    // Once 65536 places are in, the next look-up grows the table to 262144 slots, and there it
    // stays.
    static constexpr std::size_t kMaxPlaces = 1 << 16;

    struct Slot {
        std::uint32_t place = kEmpty;
        std::uint32_t hash = 0;
    };

    // The kept hashes are enough to place the entries again; no text is read. The entries are
    // already distinct, so the first free slot will do.
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.place == kEmpty) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].place != kEmpty) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The script's tables as it is read: a path or a value written the same way again is found,
// not made again.
struct Tables {
    Script& out;
    TextIndex paths;
    TextIndex values;
    // Runs parallel to out.values: value() adds to both, so one place serves for both. Paths need
    // no such list, since a Path carries its text.
    std::vector<std::string> value_texts;  // as each value was written

    // The place of the path written as text, compiled on its first use.
    bool path(std::string_view text, std::uint32_t& place, std::string& error) {
        // s points into the index and is filled further down, which holds because nothing in
        // between looks up another path. If the path does not compile, the slot stays free.
        std::uint32_t& s =
            paths.slot(text, [this](std::uint32_t p) -> std::string_view { return out.paths[p].text; });
        if (s != TextIndex::kEmpty) {
            place = s;
            return true;
        }
        Path p;
        if (!compile_path(text, p, error)) return false;
        place = static_cast<std::uint32_t>(out.paths.size());
        out.paths.push_back(std::move(p));
        // Past the limit the path is still stored and usable, but the same text later is compiled
        // again and gets a second place.
        if (paths.takes_more()) {
            s = place;
            paths.added();
        }
        return true;
    }
    // The detail's paths, from the words [from, to).
    bool detail_paths(const Words& words, std::size_t from, std::size_t to, CommandDetail& d,
                      std::string& error) {
        // A detail owns a run of neighbours in path_refs, while the paths themselves are shared
        // and may lie anywhere. As a script's first command, `5 dump a b a` adds the refs 0, 1, 0
        // with a path_count of 3, and just two paths.
        d.first_path = static_cast<std::uint32_t>(out.path_refs.size());
        d.path_count = static_cast<std::uint32_t>(to - from);
        for (std::size_t i = from; i < to; ++i) {
            std::uint32_t place = 0;
            if (!path(words[i], place, error)) return false;
            out.path_refs.push_back(place);
        }
        return true;
    }
    // Works as path() does. Sameness goes by the text as written, so `1` and `1.0` become two
    // values.
    bool value(std::string_view text, std::uint32_t& place, std::string& error) {
        std::uint32_t& s = values.slot(
            text, [this](std::uint32_t p) -> std::string_view { return value_texts[p]; });
        if (s != TextIndex::kEmpty) {
            place = s;
            return true;
        }
        Value v;
        if (!parse_literal(text, v, error)) return false;
        place = static_cast<std::uint32_t>(out.values.size());
        out.values.push_back(std::move(v));
        value_texts.emplace_back(text);
        if (values.takes_more()) {
            s = place;
            values.added();
        }
        return true;
    }
    // Adds a fresh entry at each call, so call it once per detail: a second call would point the
    // detail at a new, empty one and lose what the first was given.
    CommandExtra& extra(CommandDetail& d) {
        d.extra = static_cast<std::uint32_t>(out.extras.size());
        return out.extras.emplace_back();
    }
};

// The words after STEP and VERB of a command that carries a detail.
bool parse_detail(const Words& words, const ScriptRules& rules, Command::Verb verb,
                  Tables& t, CommandDetail& d, std::string& error) {
    switch (verb) {
        case Command::Verb::Set: {
            if (!count(words, 2, "set PATH VALUE", error)) return false;
            if (!t.detail_paths(words, 2, 3, d, error)) return false;
            if (!t.value(words[3], d.value, error)) return false;
            // There is no world yet, so this checks the path against the value alone. The run's
            // own assign can still fail, and reports the line kept in the detail.
            return check_assign(t.out.path(d), t.out.value(d), error);
        }
        case Command::Verb::Call: {
            if (words.size() < 3) {
                error = "expected `call ROUTINE ARG...`";
                return false;
            }
            d.routine = find_routine(words[2]);
            if (d.routine == nullptr) {
                error = "no routine " + quoted(words[2]) + " can be called";
                return false;
            }
            std::vector<Value> given;
            for (std::size_t i = 3; i < words.size(); ++i) {
                Value v;
                if (!parse_literal(words[i], v, error)) return false;
                given.push_back(std::move(v));
            }
            // The arguments are prepared once, here, and the run hands the finished list straight
            // to the routine.
            return prepare_args(*d.routine, given, t.extra(d).args, error);
        }
        case Command::Verb::Dump: {
            if (words.size() < 3) {
                error = "expected `dump PATH...`";
                return false;
            }
            return t.detail_paths(words, 2, words.size(), d, error);
        }
        case Command::Verb::Expect: {
            if (!count(words, 3, "expect PATH OP VALUE", error)) return false;
            if (!t.detail_paths(words, 2, 3, d, error)) return false;
            bool found = false;
            for (const OpName& o : kOps) {
                if (words[3] == o.name) {
                    d.op = o.op;
                    found = true;
                }
            }
            if (!found) {
                error = "no comparison " + quoted(words[3]) + " (==, !=, <, <=, >, >= or has)";
                return false;
            }
            if (!t.value(words[4], d.value, error)) return false;
            const Value& value = t.out.value(d);
            // The path's value is unknown until the run, but the literal's kind is known now. The
            // run's comparison orders just two numbers or two texts, so `x < [1]` could not hold
            // and is refused. The other comparisons take a literal of any kind.
            bool ordered = d.op == Command::Op::Lt || d.op == Command::Op::Le ||
                           d.op == Command::Op::Gt || d.op == Command::Op::Ge;
            if (ordered && value.kind != Value::Kind::Number && value.kind != Value::Kind::Text) {
                error = std::string(words[3]) + " compares with a number or a text, not " +
                        std::string(words[4]);
                return false;
            }
            // Kept for the message of a failed expect. The step and the verb are left out and the
            // spacing evened: `7 expect  a   >=  10` is kept as `a >= 10`.
            std::string& source = t.extra(d).source;
            for (std::size_t i = 2; i < words.size(); ++i) {
                if (i > 2) source += ' ';
                source += words[i];
            }
            return true;
        }
        case Command::Verb::Screenshot: {
            if (!count(words, 1, "screenshot FILE", error)) return false;
            if (!rules.screenshots) {
                error = "screenshot needs a renderer: run with --offscreen or in a window";
                return false;
            }
            std::string file(words[2]);
            // A bare name is taken as it stands. One with a space or a `#` needs quotes, and then
            // follows the rules of a text literal.
            if (!file.empty() && file.front() == '"') {
                Value v;
                if (!parse_literal(file, v, error) || v.kind != Value::Kind::Text) return false;
                file = v.text;
            }
            // Reached with `""`, which is a word of two characters but an empty text.
            if (file.empty()) {
                error = "screenshot needs a file name";
                return false;
            }
            t.extra(d).file = std::move(file);
            return true;
        }
        default:
            return false;
    }
}

// The words after STEP and VERB of a command that needs no detail.
bool parse_plain(const Words& words, Command& c, std::string& error) {
    switch (c.verb) {
        case Command::Verb::Down:
        case Command::Verb::Up:
        case Command::Verb::Tap:
        case Command::Verb::Hold:
        case Command::Verb::Move:
            if (words.size() != 4) {
                error = "expected `";
                error += words[1];
                error += " X Y`";
                return false;
            }
            // X is read first and stops the line when it is bad, so the message names the first
            // wrong word.
            return number_word(words[2], c.x, error) && number_word(words[3], c.y, error);
        case Command::Verb::Back:
            return count(words, 0, "back", error);
        case Command::Verb::Ad:
            if (!count(words, 1, "ad ready|expire|reward", error)) return false;
            if (words[2] == "ready")
                c.ad = Command::AdEvent::Ready;
            else if (words[2] == "expire")
                c.ad = Command::AdEvent::Expire;
            else if (words[2] == "reward")
                c.ad = Command::AdEvent::Reward;
            else {
                error = "no ad event " + quoted(words[2]) + " (ready, expire or reward)";
                return false;
            }
            return true;
        default:
            return false;
    }
}

// A line of step 0: how the run starts, before the scene scripts do.
bool parse_start(const Words& words, Script& out, std::string& error) {
    // These lines make no command; they fill fields of the Script that the runner reads while it
    // puts the run together. For the seed and the adverts, the command line wins over them.
    const std::string_view verb = words[1];
    if (verb == "seed") {
        if (!count(words, 1, "0 seed N", error)) return false;
        const std::string_view w = words[2];
        auto r = std::from_chars(w.data(), w.data() + w.size(), out.seed);
        // Refuses text after the digits, as in `12x`, and a number too large for the seed.
        if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) {
            error = "the seed needs a whole number from 0, not " + quoted(w);
            return false;
        }
        // Noted apart from the number because 0 is a seed too: without the flag, `0 seed 0` would
        // look like a script with no seed line.
        out.seed_given = true;
        return true;
    }
    if (verb == "ads") {
        if (!count(words, 1, "0 ads on|off", error)) return false;
        if (words[2] != "on" && words[2] != "off") {
            error = "ads takes on or off, not " + quoted(words[2]);
            return false;
        }
        // Tells `0 ads off` from no line at all; without a line the options' setting holds.
        out.ads_given = true;
        out.ads_on = words[2] == "on";
        return true;
    }
    if (verb == "store") {
        if (!count(words, 2, "0 store KEY VALUE", error)) return false;
        Value key, value;
        if (!parse_literal(words[2], key, error)) return false;
        if (key.kind != Value::Kind::Text) {
            error = "a store key is a text in double quotes, not " + std::string(words[2]);
            return false;
        }
        if (!parse_literal(words[3], value, error)) return false;
        StoreValue v;
        v.key = key.text;
        if (value.kind == Value::Kind::Text) {
            // The number branch leaves is_int alone, so it relies on a StoreValue starting out as
            // a number.
            v.is_int = false;
            v.text = value.text;
        } else if (value.kind == Value::Kind::Number && value.number == std::floor(value.number) &&
                   value.number >= std::numeric_limits<std::int32_t>::min() &&
                   value.number <= std::numeric_limits<std::int32_t>::max()) {
            // The range is tested before the cast because converting a double that does not fit is
            // undefined. 2147483647 passes; 2147483648 and 1.5 are refused.
            v.int_value = static_cast<std::int32_t>(value.number);
        } else {
            error = "the store holds 32-bit whole numbers and texts, not " +
                    std::string(words[3]);
            return false;
        }
        // A key given twice keeps its last value, as two writes would.
        for (StoreValue& s : out.store) {
            if (s.key == v.key) {
                s = std::move(v);
                return true;
            }
        }
        out.store.push_back(std::move(v));
        return true;
    }
    error = "step 0 is the start-up: only seed, ads and store lines go there, not " +
            quoted(verb);
    return false;
}

// Used for the list of verbs and for the hint about a misplaced start-up line. parse_start
// compares the names itself, so a new one has to be added there as well.
constexpr const char* kStartVerbs[] = {"seed", "ads", "store"};

// Joined at compile time, step verbs first. The array's size comes from both tables, so a new row
// makes its own room.
constexpr auto kVerbNames = [] {
    std::array<const char*, std::size(kVerbs) + std::size(kStartVerbs)> names{};
    std::size_t n = 0;
    for (const VerbName& v : kVerbs) names[n++] = v.name;
    for (const char* v : kStartVerbs) names[n++] = v;
    return names;
}();

}  // namespace

// The span views a constant of the program, so the caller may keep it.
std::span<const char* const> script_verbs() { return kVerbNames; }

// Stops at the first bad line and returns false with its message; out then holds what was read
// before that line and should not be run. Blank and comment lines are skipped but still counted.
// An empty text is a valid script without commands.
bool parse_script(std::string_view text, std::string_view name, const ScriptRules& rules,
                  Script& out, std::string& error) {
    out = Script{};
    // Left in place, the mark would stick to the first word, and a step number would not be read
    // as one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    // One command a line at most: the commands are reserved once, not grown.
    out.commands.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                         1);
    Words words;
    std::string why;
    Tables tables{out, {}, {}, {}};
    int line_no = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        // On a last line without a newline, nl is npos: substr takes all that is left, and the
        // next statement empties text, which ends the loop. The `\r` of a Windows line stays in
        // line and counts as a space in split_words.
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++line_no;

        // Returns false so that a caller can write `return fail(...)`; the message reads like
        // `name:12: what`.
        auto fail = [&](const std::string& what) {
            error = std::string(name) + ":" + std::to_string(line_no) + ": " + what;
            return false;
        };
        if (line.size() > kMaxScriptLine)
            return fail("the line is " + std::to_string(line.size()) +
                        " bytes long; a line may have at most " +
                        std::to_string(kMaxScriptLine) + " (1 MiB)");
        if (!split_words(line, words, why)) return fail(why);
        if (words.empty()) continue;
        if (words.size() < 2) return fail("expected `STEP VERB ARGS...`");

        Command c;
        const std::string_view step = words[0];
        // The whole word must be the number: `5x` stops early, a number too large for the step
        // sets ec, and `-1` is read but refused by its sign.
        auto r = std::from_chars(step.data(), step.data() + step.size(), c.step);
        if (r.ec != std::errc() || r.ptr != step.data() + step.size() || c.step < 0)
            return fail(quoted(step) + " is not a step number (a whole number from 1)");
        // Start-up lines may stand anywhere in the script, even after later steps, and do not
        // count towards last_step.
        if (c.step == 0) {
            if (!parse_start(words, out, why)) return fail(why);
            continue;
        }
        bool known = false;
        for (const VerbName& v : kVerbs) {
            if (words[1] == v.name) {
                c.verb = v.verb;
                known = true;
            }
        }
        if (!known) {
            // `5 seed 3` is a known word in the wrong place, so it gets a message that says where
            // it belongs.
            for (const char* v : kStartVerbs)
                if (words[1] == v)
                    return fail(std::string(words[1]) + " is a start-up line: its step is 0");
            return fail("unknown verb " + quoted(words[1]));
        }
        if (c.has_detail()) {
            CommandDetail d;
            // Messages during the run name this line. A plain command has no detail and so keeps
            // no line number, which saves room in each recorded press.
            d.line = line_no;
            if (!parse_detail(words, rules, c.verb, tables, d, why)) return fail(why);
            // The index is taken before the push, so it is the new detail's own place. A detail
            // that failed to parse is not added.
            c.detail = static_cast<std::uint32_t>(out.details.size());
            out.details.push_back(std::move(d));
        } else if (!rules.presses && c.verb <= Command::Verb::Back) {
            // The test just above goes by the order of Command::Verb: the pointer's verbs must
            // stay below Back, and those a bot's script may use above it.
            return fail("the bot plays the pointer and the back key itself; a script for --bot "
                        "can set, call, deliver ads and probe, but not press");
        } else if (!parse_plain(words, c, why)) {
            return fail(why);
        }
        // Without a step count on the command line, the run ends here: a script whose highest step
        // is 600 plays 600 steps, unless the game quits or the window closes first.
        out.last_step = std::max(out.last_step, c.step);
        out.commands.push_back(c);
    }
    // A recording comes in step order already; sorting it anyway would copy it once more.
    auto by_step = [](const Command& a, const Command& b) { return a.step < b.step; };
    // The run walks the commands with one cursor that moves forward, so they must be in step
    // order. The sort is stable because commands of one step act in the order written: steps 9, 3,
    // 3 become 3, 3, 9 with the two 3s as they stood. Details stay put, so the commands' indices
    // remain right.
    if (!std::is_sorted(out.commands.begin(), out.commands.end(), by_step))
        std::stable_sort(out.commands.begin(), out.commands.end(), by_step);
    return true;
}

}  // namespace rf::app
