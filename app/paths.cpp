/*
 * Lets a text name a piece of the game's state, which can then be read, printed as JSON, counted
 * or set. compile_path resolves the text once into a Path that points at entries of the reflection
 * tables; evaluate then reads that Path from a World as a Value, a small tree like a JSON
 * document. For writing, parse_literal makes a Value from text, check_assign tests that it suits
 * the Path, and assign stores it. assign relies on that check having passed. A Path holds no
 * address inside a Main, so the record is looked up anew at each use.
 */
#include "app/paths.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/real_chars.h"
#include "game/core/world.h"
#include "platform/headless/headless.h"

namespace rf::app {

// --- values ---------------------------------------------------------------------------------

Value Value::of_bool(bool b) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}

Value Value::of_number(double d) {
    Value v;
    v.kind = Kind::Number;
    v.number = d;
    return v;
}

Value Value::of_float(float f) {
    Value v = of_number(f);
    // Each float widens to a double exactly, so nothing is lost by storing it there. The mark
    // makes write_json narrow it again: 0.1f held as a double is 0.10000000149..., and would be
    // printed with those extra digits.
    v.single = true;
    return v;
}

Value Value::of_text(std::string_view s) {
    Value v;
    v.kind = Kind::Text;
    v.text = s;
    return v;
}

Value Value::list() {
    Value v;
    v.kind = Kind::List;
    return v;
}

Value Value::object() {
    Value v;
    v.kind = Kind::Object;
    return v;
}

// Appends without looking for the key, so order is kept and a repeated key would appear twice.
// Returning the object allows chained calls.
Value& Value::add(std::string key, Value v) {
    members.emplace_back(std::move(key), std::move(v));
    return *this;
}

// Equality is exact: numbers are compared without tolerance, and two objects with the same members
// in another order differ. The single mark plays no part, so of_float(0.5f) equals of_number(0.5),
// but of_float(0.1f) does not equal of_number(0.1).
bool operator==(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Value::Kind::Null:
            return true;
        case Value::Kind::Bool:
            return a.boolean == b.boolean;
        case Value::Kind::Number:
            return a.number == b.number;
        case Value::Kind::Text:
            return a.text == b.text;
        case Value::Kind::List:
            return a.items == b.items;
        case Value::Kind::Object:
            return a.members == b.members;
    }
    return false;
}

void write_json_text(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes of 0x80 and above would be negative
                // there, count as control characters and break UTF-8 text. They are copied
                // unchanged instead.
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    // The upper four bits, then the lower four: byte 0x1b becomes 1 and b after
                    // the two zeros.
                    out += hex[(c >> 4) & 0xf];
                    out += hex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void write_json_number(std::string& out, double d) {
    // JSON has no spelling for these.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    out.append(buf, real_to_chars(buf, buf + sizeof buf, d));
}

namespace {
// Passes the value on as a float, so that the digits are chosen for float precision and not for
// the widened double.
void write_json_float(std::string& out, float f) {
    if (!std::isfinite(f)) {
        out += "null";
        return;
    }
    char buf[32];
    out.append(buf, real_to_chars(buf, buf + sizeof buf, f));
}
}  // namespace

// Appends to out and calls itself for nested values, so a whole tree is built in one string. A
// comma is written before each item but the first, which leaves empty lists and objects as bare
// brackets.
void write_json(std::string& out, const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null:
            out += "null";
            break;
        case Value::Kind::Bool:
            out += v.boolean ? "true" : "false";
            break;
        case Value::Kind::Number:
            if (v.single)
                write_json_float(out, static_cast<float>(v.number));
            else
                write_json_number(out, v.number);
            break;
        case Value::Kind::Text:
            write_json_text(out, v.text);
            break;
        case Value::Kind::List:
            out += '[';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i > 0) out += ',';
                write_json(out, v.items[i]);
            }
            out += ']';
            break;
        case Value::Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < v.members.size(); ++i) {
                if (i > 0) out += ',';
                write_json_text(out, v.members[i].first);
                out += ':';
                write_json(out, v.members[i].second);
            }
            out += '}';
            break;
    }
}

std::string to_json(const Value& v) {
    std::string s;
    write_json(s, v);
    return s;
}

// --- literals -------------------------------------------------------------------------------

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The result is a view into the caller's characters and lives no longer than they do.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Reads one literal by recursive descent: a number, true, false, null, a quoted text, or a list of
// these. There is no syntax for objects. The methods share the cursor pos_: each starts on the
// first character of its part and on success leaves the cursor just behind it. The parser keeps
// only a view of the text.
class LiteralParser {
  public:
    explicit LiteralParser(std::string_view s) : s_(s) {}

    bool parse(Value& out, std::string& error) {
        if (!value(out, error)) return false;
        skip();
        // Catches a second value: in "1 2" the number ends at the space, and the 2 is left over.
        if (pos_ != s_.size()) {
            error = "unexpected '" + std::string(s_.substr(pos_)) + "' after the value";
            return false;
        }
        return true;
    }

  private:
    void skip() {
        while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
    }

    // The first character decides for texts and lists, then the three words are tried. Whatever
    // remains goes to number, whose message therefore names all the accepted forms.
    bool value(Value& out, std::string& error) {
        skip();
        if (pos_ >= s_.size()) {
            error = "missing value";
            return false;
        }
        char c = s_[pos_];
        if (c == '"') return text(out, error);
        if (c == '[') return list(out, error);
        if (word("true")) {
            out = Value::of_bool(true);
            return true;
        }
        if (word("false")) {
            out = Value::of_bool(false);
            return true;
        }
        if (word("null")) {
            out = Value::null();
            return true;
        }
        return number(out, error);
    }

    // Matches only a whole word, ended by a space, a comma, a ']' or the end of the text.
    // "trueish" thus fails and is reported in full by number. The cursor moves only on a match, so
    // that the caller can try the next word from the same place.
    bool word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        std::size_t end = pos_ + w.size();
        if (end < s_.size() && s_[end] != ',' && s_[end] != ']' && !is_space(s_[end])) return false;
        pos_ = end;
        return true;
    }

    // Called with the cursor on the opening quote. Commas, brackets and spaces inside the quotes
    // are plain characters here, and out is set only once the closing quote is found.
    bool text(Value& out, std::string& error) {
        ++pos_;  // the opening quote
        std::string t;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') {
                out = Value::of_text(t);
                return true;
            }
            if (c == '\\') {
                // A backslash as the very last character leaves nothing to escape, so it ends in
                // the message about the missing quote.
                if (pos_ >= s_.size()) break;
                char e = s_[pos_++];
                switch (e) {
                    case '"':
                        t += '"';
                        break;
                    case '\\':
                        t += '\\';
                        break;
                    case 'n':
                        t += '\n';
                        break;
                    case 't':
                        t += '\t';
                        break;
                    default:
                        error = std::string("unknown escape '\\") + e + "' in a text";
                        return false;
                }
                continue;
            }
            t += c;
        }
        error = "a text without its closing quote";
        return false;
    }

    bool list(Value& out, std::string& error) {
        ++pos_;  // '['
        out = Value::list();
        // The empty list needs this test of its own, because value would refuse a ']'. For the
        // same reason "[1,]" is an error.
        skip();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            Value item;
            // Lists may nest, as value comes back here for an inner '['.
            if (!value(item, error)) return false;
            out.items.push_back(std::move(item));
            skip();
            if (pos_ >= s_.size()) {
                error = "a list without its closing ']'";
                return false;
            }
            char c = s_[pos_++];
            if (c == ']') return true;
            if (c != ',') {
                error = std::string("expected ',' or ']' in a list, found '") + c + "'";
                return false;
            }
        }
    }

    // Cuts the token at a space, a comma or a ']' first and converts it as a whole, so that
    // "12abc" is refused with the full token in the message.
    bool number(Value& out, std::string& error) {
        std::size_t start = pos_;
        while (pos_ < s_.size() && !is_space(s_[pos_]) && s_[pos_] != ',' && s_[pos_] != ']')
            ++pos_;
        std::string_view tok = s_.substr(start, pos_ - start);
        std::string_view digits = tok;
        // "+3" is passed on as "3", while the message below still quotes the token as it was
        // typed.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        double d = 0;
        // Infinity and NaN are turned away even if the conversion accepts them; write_json could
        // only print them as null.
        if (digits.empty() || !real_from_chars(digits, d) || !std::isfinite(d)) {
            error = "'" + std::string(tok) + "' is not a number, true, false or a quoted text";
            return false;
        }
        out = Value::of_number(d);
        return true;
    }

    std::string_view s_;
    // The next unread character; equal to the size of s_ at the end.
    std::size_t pos_ = 0;
};

}  // namespace

bool parse_literal(std::string_view text, Value& out, std::string& error) {
    return LiteralParser(text).parse(out, error);
}

// --- fields as values -----------------------------------------------------------------------

namespace {

bool is_list(FieldKind k) {
    return k == FieldKind::RealList || k == FieldKind::IntList || k == FieldKind::TextList ||
           k == FieldKind::Frames;
}

// Gives 0 for scalar kinds. at returns an untyped pointer, so each cast must match the type that
// the table's kind stands for; a wrong kind in a table would misread memory.
std::size_t list_size(const Field& f, void* base) {
    switch (f.kind) {
        case FieldKind::RealList:
            return f.reals(base).size();
        case FieldKind::IntList:
            return f.ints(base).size();
        case FieldKind::TextList:
            return static_cast<std::vector<std::string>*>(f.at(base))->size();
        case FieldKind::Frames:
            return static_cast<std::vector<platform::SpriteFrame>*>(f.at(base))->size();
        default:
            return 0;
    }
}

Value frame_value(const platform::SpriteFrame& fr) {
    Value v = Value::object();
    v.add("sheet", Value::of_number(fr.sheet));
    v.add("index", Value::of_number(fr.index));
    v.add("x", Value::of_number(fr.x));
    v.add("y", Value::of_number(fr.y));
    v.add("w", Value::of_number(fr.w));
    v.add("h", Value::of_number(fr.h));
    // The two pivots are floats and marked as such, the other members are plain numbers.
    v.add("pivot_x", Value::of_float(fr.pivot_x));
    v.add("pivot_y", Value::of_float(fr.pivot_y));
    return v;
}

// One element of a list field; null when out of range.
Value element_value(const Field& f, void* base, std::size_t i) {
    // A list's length is known only once there is a record, so the index is tested here and not
    // when the path is compiled. Reading past the end gives null, where assign reports an error.
    if (i >= list_size(f, base)) return Value::null();
    switch (f.kind) {
        case FieldKind::RealList:
            return Value::of_number(f.reals(base)[i]);
        case FieldKind::IntList:
            return Value::of_number(f.ints(base)[i]);
        case FieldKind::TextList:
            return Value::of_text((*static_cast<std::vector<std::string>*>(f.at(base)))[i]);
        case FieldKind::Frames:
            return frame_value((*static_cast<std::vector<platform::SpriteFrame>*>(f.at(base)))[i]);
        default:
            return Value::null();
    }
}

Value field_value(const Field& f, void* base) {
    void* p = f.at(base);
    switch (f.kind) {
        case FieldKind::Real:
            return Value::of_number(*static_cast<double*>(p));
        case FieldKind::Int:
            return Value::of_number(*static_cast<std::int32_t*>(p));
        case FieldKind::Bool:
            return Value::of_bool(*static_cast<bool*>(p));
        case FieldKind::Text:
            return Value::of_text(*static_cast<std::string*>(p));
        // The remaining kinds are taken to be lists. A new scalar kind without a case of its own
        // would come out as an empty list.
        default: {
            Value v = Value::list();
            std::size_t n = list_size(f, base);
            for (std::size_t i = 0; i < n; ++i) v.items.push_back(element_value(f, base, i));
            return v;
        }
    }
}

// The members follow the order of the type's table, which therefore sets the order in the JSON
// too.
Value record_value(const RecordType& type, void* base) {
    Value v = Value::object();
    for (const Field& f : type.fields) v.add(f.name, field_value(f, base));
    return v;
}

// Whether a scalar field holds the value, without building a value.
bool field_equals(const Field& f, void* base, const Value& v) {
    // count_value calls this for each record in use, hence the direct comparison. Lists are never
    // equal here; compile_count refuses them beforehand.
    void* p = f.at(base);
    switch (f.kind) {
        case FieldKind::Real:
            return v.kind == Value::Kind::Number && *static_cast<double*>(p) == v.number;
        case FieldKind::Int:
            // The integer is converted to double for this, which is exact for 32 bits.
            return v.kind == Value::Kind::Number && *static_cast<std::int32_t*>(p) == v.number;
        case FieldKind::Bool:
            return v.kind == Value::Kind::Bool && *static_cast<bool*>(p) == v.boolean;
        case FieldKind::Text:
            return v.kind == Value::Kind::Text && *static_cast<std::string*>(p) == v.text;
        default:
            return false;
    }
}

// Worded to follow "is" in the messages, as in "'PATH' is an integer, it cannot take 2.5".
const char* kind_word(FieldKind k) {
    switch (k) {
        case FieldKind::Real:
            return "a real";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Bool:
            return "a truth value";
        case FieldKind::Text:
            return "a text";
        case FieldKind::RealList:
            return "a list of reals";
        case FieldKind::IntList:
            return "a list of integers";
        case FieldKind::TextList:
            return "a list of texts";
        case FieldKind::Frames:
            return "a list of sprite frames";
    }
    return "?";
}

// The kind of one element of a list field.
FieldKind element_kind(FieldKind k) {
    // Frames has no element kind of its own and maps to itself, so check_assign refuses a single
    // frame by the same test as the whole list.
    switch (k) {
        case FieldKind::RealList:
            return FieldKind::Real;
        case FieldKind::IntList:
            return FieldKind::Int;
        case FieldKind::TextList:
            return FieldKind::Text;
        default:
            return k;
    }
}

// Decides whether a literal may be stored in, or compared with, a field of this kind. The later
// casts to a 32-bit integer depend on it, since converting a double that is out of range is
// undefined.
bool fits(FieldKind k, const Value& v) {
    switch (k) {
        case FieldKind::Real:
            return v.kind == Value::Kind::Number;
        case FieldKind::Int:
            // 3.0 passes, 2.5 fails because trunc gives 2, and 3000000000 is above the limit of
            // 2147483647.
            return v.kind == Value::Kind::Number && std::trunc(v.number) == v.number &&
                   v.number >= std::numeric_limits<std::int32_t>::min() &&
                   v.number <= std::numeric_limits<std::int32_t>::max();
        case FieldKind::Bool:
            return v.kind == Value::Kind::Bool;
        case FieldKind::Text:
            return v.kind == Value::Kind::Text;
        case FieldKind::RealList:
        case FieldKind::IntList:
        case FieldKind::TextList:
            if (v.kind != Value::Kind::List) return false;
            // An empty list fits any of the three kinds. Its length is not judged here but in
            // assign.
            for (const Value& item : v.items)
                if (!fits(element_kind(k), item)) return false;
            return true;
        case FieldKind::Frames:
            return false;
    }
    return false;
}

// --- path syntax ----------------------------------------------------------------------------

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Cuts the longest run of name characters off the front of s and leaves s at what follows. The
// name is empty, and s unchanged, if the first character is none.
std::string_view take_name(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && is_name_char(s[n])) ++n;
    std::string_view name = s.substr(0, n);
    s.remove_prefix(n);
    return name;
}

// "[12]" at the front of s.
bool take_index(std::string_view& s, int& index, std::string& error) {
    // There are three outcomes: false if there is no bracket at all, true with an index from 0, or
    // true with index -1 and error set. Callers must test for the negative index after a true.
    if (s.empty() || s.front() != '[') return false;
    std::size_t close = s.find(']');
    // In "[12].x" the bracket closes at 3, so two characters from 1 are the digits, and four are
    // removed below to leave ".x". Without a closing bracket digits is empty, which the test below
    // refuses.
    std::string_view digits = s.substr(1, close == std::string_view::npos ? 0 : close - 1);
    int v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (close == std::string_view::npos || digits.empty() || r.ec != std::errc() ||
        r.ptr != digits.data() + digits.size() || v < 0) {
        error = "bad index '" +
                std::string(s.substr(0, close == std::string_view::npos ? s.size() : close + 1)) +
                "' (a whole number from 0 in brackets)";
        index = -1;
        return true;
    }
    index = v;
    s.remove_prefix(close + 1);
    return true;
}

// ".FIELD" or ".FIELD[i]" of a record type, which must be the rest of the path.
bool compile_field(std::string_view rest, const RecordType& type, Path& out, std::string& error) {
    // Nothing after the record is valid: the path then means the whole record, and field stays
    // null.
    if (rest.empty()) return true;
    if (rest.front() != '.') {
        error = "unexpected '" + std::string(rest) + "'";
        return false;
    }
    rest.remove_prefix(1);
    std::string_view name = take_name(rest);
    out.field = find_field(type, name);
    if (out.field == nullptr) {
        error = std::string(type.name) + " has no field '" + std::string(name) + "'";
        return false;
    }
    int index = -1;
    if (take_index(rest, index, error)) {
        // take_index has already written the message.
        if (index < 0) return false;
        if (!is_list(out.field->kind)) {
            error = "'" + std::string(name) + "' is not a list";
            return false;
        }
        // Only the lower bound is certain here. The length belongs to the record, so element_value
        // and assign compare the index with it.
        out.element = index;
    }
    if (!rest.empty()) {
        error = "unexpected '" + std::string(rest) + "'";
        return false;
    }
    return true;
}

// Takes the text between the parentheses, either a pool alone or POOL.FIELD==VALUE. Names and
// literal are resolved here once, so that counting has only to compare.
bool compile_count(std::string_view inner, Path& out, std::string& error) {
    out.kind = Path::Kind::Count;
    inner = trim(inner);
    std::string_view rest = inner;
    std::string_view name = take_name(rest);
    out.pool = find_pool(name);
    if (out.pool == nullptr) {
        error = "count of '" + std::string(name) + "', which is not a pool";
        return false;
    }
    rest = trim(rest);
    if (rest.empty()) return true;
    if (rest.front() != '.') {
        error = "count(POOL) or count(POOL.FIELD==VALUE) expected";
        return false;
    }
    rest.remove_prefix(1);
    std::string_view fname = take_name(rest);
    out.count_field = find_field(*out.pool->type, fname);
    if (out.count_field == nullptr) {
        error = std::string(out.pool->type->name) + " has no field '" + std::string(fname) + "'";
        return false;
    }
    // Allows spaces before the "=="; those after it are skipped by the literal parser.
    rest = trim(rest);
    if (rest.substr(0, 2) != "==") {
        error = "count(POOL.FIELD==VALUE) expected";
        return false;
    }
    rest.remove_prefix(2);
    if (!parse_literal(rest, out.count_value, error)) return false;
    // The test for lists comes on top of fits, which would accept a list for a list field, though
    // field_equals could never match it.
    if (is_list(out.count_field->kind) || !fits(out.count_field->kind, out.count_value)) {
        error = "'" + std::string(fname) + "' is " + kind_word(out.count_field->kind) +
                ", it cannot be compared with " + to_json(out.count_value);
        return false;
    }
    return true;
}

// Finds the record a path starts from: a scene script, a pool record, or Main itself if neither is
// set. For a pool path, record must be 0 or more; data_value deals with the whole pool before
// calling this.
void* base_of(const Path& p, Main& m) {
    if (p.script != nullptr) return p.script->at(m);
    if (p.pool != nullptr) return p.pool->at(m, p.record);
    return &m;
}

// Has to make its choices in the same order as base_of, because the pointer from there is read
// with the type from here.
const RecordType& type_of(const Path& p) {
    if (p.script != nullptr) return *p.script->type;
    if (p.pool != nullptr) return *p.pool->type;
    return main_type();
}

}  // namespace

// Tries the forms in a fixed order: count(...), the fixed names, store[...], scene scripts, pools,
// then the fields of Main. If a name exists twice, the earlier form hides the later. Nothing in a
// World is touched, so a path can be checked before there is a game. After a failure out may be
// half filled.
bool compile_path(std::string_view text, Path& out, std::string& error) {
    out = Path{};
    text = trim(text);
    // Kept for the messages of check_assign and assign.
    out.text = text;
    if (text.empty()) {
        error = "missing path";
        return false;
    }

    if (text.substr(0, 6) == "count(") {
        if (text.back() != ')') {
            error = "count(...) without its closing ')'";
            return false;
        }
        // "count(" has 6 characters and the closing bracket is one more, hence 6 and size minus 7:
        // the 9 characters of "count(ab)" leave 2, "ab".
        return compile_count(text.substr(6, text.size() - 7), out, error);
    }

    struct Probe {
        const char* name;
        Path::Kind kind;
    };
    // These are compared with the whole text, so each dotted form needs an entry of its own;
    // "sound" does not cover "sound.music".
    static constexpr Probe kProbes[] = {
        {"planes", Path::Kind::Planes},
        {"scene", Path::Kind::Scene},
        {"sound", Path::Kind::Sound},
        {"sound.music", Path::Kind::SoundMusic},
        {"sound.looping", Path::Kind::SoundLooping},
        {"sound.effects", Path::Kind::SoundEffects},
        {"store", Path::Kind::Store},
        {"log", Path::Kind::Log},
    };
    for (const Probe& p : kProbes) {
        if (text == p.name) {
            out.kind = p.kind;
            return true;
        }
    }
    if (text.substr(0, 6) == "store[") {
        if (text.back() != ']') {
            error = "store[\"KEY\"] without its closing ']'";
            return false;
        }
        Value key;
        // The key is read as a literal, so it may contain spaces, brackets and escaped quotes. For
        // store["a"] the 3 characters from the sixth on are parsed, quotes included.
        if (!parse_literal(text.substr(6, text.size() - 7), key, error)) return false;
        if (key.kind != Value::Kind::Text) {
            error = "a store key is a text in double quotes";
            return false;
        }
        out.kind = Path::Kind::StoreKey;
        out.key = key.text;
        return true;
    }

    std::string_view rest = text;
    std::string_view name = take_name(rest);
    if (name.empty()) {
        error = "'" + std::string(text) + "' is not a path";
        return false;
    }

    // A scene script is a single record, so its fields follow the name directly, without an index.
    if (const SceneScript* s = find_scene_script(name)) {
        out.script = s;
        return compile_field(rest, *s->type, out, error);
    }

    if (const Pool* pool = find_pool(name)) {
        out.pool = pool;
        // The bare name means the whole pool, which data_value lists record by record.
        if (rest.empty()) return true;
        int index = -1;
        if (!take_index(rest, index, error)) {
            error = "unexpected '" + std::string(rest) + "' after the pool " + std::string(name);
            return false;
        }
        if (index < 0) return false;
        // A pool's size stands in its table entry, so unlike a list index this one can be checked
        // fully now.
        if (index >= pool->size) {
            error = std::string(name) + " has " + std::to_string(pool->size) +
                    " records, there is no [" + std::to_string(index) + "]";
            return false;
        }
        out.record = index;
        return compile_field(rest, *pool->type, out, error);
    }

    // Looked up here only for a better message: compile_field would say that the record lacks the
    // field, though the user may have meant a pool or a script.
    if (find_field(main_type(), name) == nullptr) {
        error = "unknown path '" + std::string(text) + "'";
        return false;
    }
    // compile_field expects a dot in front, so "FIELD[2]" is passed as ".FIELD[2]". The temporary
    // string lasts until the call returns, and the path keeps no view of it.
    return compile_field("." + std::string(text), main_type(), out, error);
}

// --- probes ---------------------------------------------------------------------------------

namespace {

Value planes_value(Main& m) {
    Value list = Value::list();
    for (int i = 0; i < kPlanes; ++i) {
        const class8_plane& p = m.plane[static_cast<std::size_t>(i)];
        // Hidden planes are left out, so a plane's place in the list is not its number. slot
        // carries that: with only 0 and 5 on, the list has two items, with slots 0 and 5.
        if (p.o != "on") continue;
        Value v = Value::object();
        v.add("slot", Value::of_number(i));
        v.add("kind", Value::of_text(p.kind));
        v.add("name", Value::of_text(p.name));
        v.add("xx", Value::of_number(p.xx));
        v.add("yy", Value::of_number(p.yy));
        v.add("w", Value::of_number(p.w));
        v.add("h", Value::of_number(p.h));
        v.add("frame", Value::of_number(p.frame));
        v.add("flip", Value::of_bool(p.flip));
        v.add("text", Value::of_text(p.text));
        v.add("screen_move", Value::of_text(p.screen_move));
        list.items.push_back(std::move(v));
    }
    return list;
}

Value color_value(const platform::Color& c) {
    Value v = Value::list();
    v.items.push_back(Value::of_float(c.r));
    v.items.push_back(Value::of_float(c.g));
    v.items.push_back(Value::of_float(c.b));
    v.items.push_back(Value::of_float(c.a));
    return v;
}

// The catalogue nick whose frames come from this sheet, "" if none.
std::string_view nick_of_sheet(const Main& m, int sheet) {
    // The first match wins, and only the first frame of each entry is looked at. The test for an
    // empty list has to precede front().
    for (const class8_sprite& s : m.sprite)
        if (s.filled && !s.sprite.empty() && s.sprite.front().sheet == sheet) return s.nick;
    return "";
}

const char* align_word(platform::TextAlign a) {
    switch (a) {
        case platform::TextAlign::UpperLeft:
            return "upper left";
        case platform::TextAlign::UpperCenter:
            return "upper center";
        case platform::TextAlign::UpperRight:
            return "upper right";
    }
    return "";
}

Value scene_value(const Main& m) {
    Value scene = Value::object();
    Value sprites = Value::list();
    Value labels = Value::list();
    Value effects = Value::list();
    // Without a scene the three lists are still there, only empty, so whoever reads the result
    // finds the same shape.
    if (const platform::Scene* sc = m.pf.scene) {
        // Only what can be seen: active sprite objects with a frame (the folder, the canvas and
        // the templates hold none), enabled labels, live and active effects that are no template.
        for (std::size_t i = 0; i < sc->sprites().size(); ++i) {
            const platform::SpriteObject& o = sc->sprites()[i];
            if (!o.active || !o.has_frame) continue;
            Value v = Value::object();
            // The index in the scene's full list, so an object's id does not shift when others are
            // hidden.
            v.add("id", Value::of_number(static_cast<double>(i)));
            v.add("name", Value::of_text(o.name));
            v.add("nick", Value::of_text(nick_of_sheet(m, o.frame.sheet)));
            v.add("frame", Value::of_number(o.frame.index));
            v.add("x", Value::of_float(o.x));
            v.add("y", Value::of_float(o.y));
            v.add("scale_x", Value::of_float(o.scale_x));
            v.add("scale_y", Value::of_float(o.scale_y));
            v.add("flip", Value::of_bool(o.flip));
            v.add("order", Value::of_number(o.sorting_order));
            v.add("tint", color_value(o.tint));
            v.add("flash_amount", Value::of_float(o.flash_amount));
            v.add("flash_color", color_value(o.flash_color));
            sprites.items.push_back(std::move(v));
        }
        for (std::size_t i = 0; i < sc->labels().size(); ++i) {
            const platform::TextLabel& l = sc->labels()[i];
            if (!l.enabled) continue;
            Value v = Value::object();
            v.add("id", Value::of_number(static_cast<double>(i)));
            v.add("text", Value::of_text(l.text));
            v.add("x", Value::of_float(l.x));
            v.add("y", Value::of_float(l.y));
            v.add("pivot_x", Value::of_float(l.pivot_x));
            v.add("pivot_y", Value::of_float(l.pivot_y));
            v.add("align", Value::of_text(align_word(l.align)));
            v.add("font_size", Value::of_number(l.font_size));
            v.add("order", Value::of_number(l.sorting_order));
            labels.items.push_back(std::move(v));
        }
        // The templates take the first places of the effect list, so the loop begins behind them.
        // The id still counts from the start of the full list.
        for (std::size_t i = static_cast<std::size_t>(sc->effect_template_count());
             i < sc->effects().size(); ++i) {
            const platform::Effect& e = sc->effects()[i];
            if (!e.alive || !e.active) continue;
            Value v = Value::object();
            v.add("id", Value::of_number(static_cast<double>(i)));
            v.add("template", Value::of_text(e.template_name));
            v.add("emitting", Value::of_bool(e.emitting));
            v.add("x", Value::of_float(e.x));
            v.add("y", Value::of_float(e.y));
            v.add("rotation", Value::of_float(e.rotation));
            v.add("scale", Value::of_float(e.scale));
            v.add("order", Value::of_number(e.sorting_order));
            effects.items.push_back(std::move(v));
        }
    }
    scene.add("sprites", std::move(sprites));
    scene.add("labels", std::move(labels));
    scene.add("effects", std::move(effects));
    return scene;
}

// Three answers are possible: null without an audio device in the world, an empty text while
// nothing plays, else the key of the clip.
Value music_value(const World& w) {
    if (w.audio == nullptr) return Value::null();
    if (!w.audio->playing) return Value::of_text("");
    return Value::of_text(w.m.sound.key_of_clip(w.audio->music));
}

Value looping_value(const World& w) {
    if (w.audio == nullptr) return Value::null();
    // The looping flag counts only while music plays, so a flag left over from a stopped clip
    // reads as false.
    return Value::of_bool(w.audio->playing && w.audio->looping);
}

Value effects_value(const World& w) {
    if (w.audio == nullptr) return Value::null();
    Value v = Value::list();
    for (int clip : w.audio->effects)
        v.items.push_back(Value::of_text(w.m.sound.key_of_clip(clip)));
    return v;
}

Value entry_value(const platform::KeyValueStore::Entry& e) {
    return e.is_int ? Value::of_number(e.int_value) : Value::of_text(e.string_value);
}

Value store_value(const World& w) {
    // Null means that there is no store; an empty store gives an object without members.
    if (w.m.pf.store == nullptr) return Value::null();
    Value v = Value::object();
    for (const auto& e : w.m.pf.store->entries()) v.add(e.key, entry_value(e));
    return v;
}

// A missing key gives null and so differs from a key stored with an empty text. The entries are
// searched because they tell whether the value is an integer or a text.
Value store_key_value(const World& w, const std::string& key) {
    if (w.m.pf.store == nullptr || !w.m.pf.store->has(key)) return Value::null();
    for (const auto& e : w.m.pf.store->entries())
        if (e.key == key) return entry_value(e);
    return Value::null();
}

Value log_value(const World& w) {
    if (w.log == nullptr) return Value::null();
    Value v = Value::list();
    for (const std::string& line : w.log->lines) v.items.push_back(Value::of_text(line));
    return v;
}

Value data_value(const Path& p, Main& m) {
    // This case must come first, since base_of would pass the negative record on to the pool. The
    // list includes records that are not in use, so that positions match record numbers.
    if (p.pool != nullptr && p.record < 0) {
        Value v = Value::list();
        for (int i = 0; i < p.pool->size; ++i)
            v.items.push_back(record_value(*p.pool->type, p.pool->at(m, i)));
        return v;
    }
    void* base = base_of(p, m);
    // From here on the path means a whole record, one element of a list, or a whole field, tested
    // in that order.
    if (p.field == nullptr) return record_value(type_of(p), base);
    if (p.element >= 0) return element_value(*p.field, base, static_cast<std::size_t>(p.element));
    return field_value(*p.field, base);
}

// Needs a path made by compile_count, which makes sure that pool is set.
double count_value(const Path& p, Main& m) {
    int n = 0;
    for (int i = 0; i < p.pool->size; ++i) {
        void* r = p.pool->at(m, i);
        // Records not in use are skipped before the comparison, so old contents that still match
        // are not counted.
        if (!p.pool->in_use(r)) continue;
        if (p.count_field != nullptr && !field_equals(*p.count_field, r, p.count_value)) continue;
        ++n;
    }
    return n;
}

// Relies on fits having accepted the value: it does not look at the value's kind, and the cast to
// an integer needs a number in range. List kinds are ignored.
void assign_scalar(FieldKind kind, void* p, const Value& v) {
    switch (kind) {
        case FieldKind::Real:
            *static_cast<double*>(p) = v.number;
            break;
        case FieldKind::Int:
            *static_cast<std::int32_t*>(p) = static_cast<std::int32_t>(v.number);
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(p) = v.boolean;
            break;
        case FieldKind::Text:
            *static_cast<std::string*>(p) = v.text;
            break;
        default:
            break;
    }
}

}  // namespace

// Reads the state as it is at the moment of the call, so the same path can be evaluated again
// after each step. Null stands for a part the world does not have, such as audio, store or log.
Value evaluate(const Path& path, const World& world) {
    switch (path.kind) {
        case Path::Kind::Data:
            return data_value(path, world.m);
        case Path::Kind::Count:
            return Value::of_number(count_value(path, world.m));
        case Path::Kind::Planes:
            return planes_value(world.m);
        case Path::Kind::Scene:
            return scene_value(world.m);
        case Path::Kind::Sound: {
            // Answers with a single null instead of an object whose three members are null.
            if (world.audio == nullptr) return Value::null();
            Value v = Value::object();
            v.add("music", music_value(world));
            v.add("looping", looping_value(world));
            v.add("effects", effects_value(world));
            return v;
        }
        case Path::Kind::SoundMusic:
            return music_value(world);
        case Path::Kind::SoundLooping:
            return looping_value(world);
        case Path::Kind::SoundEffects:
            return effects_value(world);
        case Path::Kind::Store:
            return store_value(world);
        case Path::Kind::StoreKey:
            return store_key_value(world, path.key);
        case Path::Kind::Log:
            return log_value(world);
    }
    return Value::null();
}

// Tests what can be known without a Main: that the path names a field or a list element, and that
// the value suits its kind. Lengths and list indices depend on the record and are left to assign.
bool check_assign(const Path& path, const Value& value, std::string& error) {
    if (path.kind != Path::Kind::Data || path.field == nullptr) {
        error = "only a field or a list element can be set, not '" + path.text + "'";
        return false;
    }
    // With an index the value has to suit one element: a number for a list of reals, where the
    // path without the index needs a list.
    FieldKind kind = path.element >= 0 ? element_kind(path.field->kind) : path.field->kind;
    // Refused ahead of fits, which would fail too, but with a message that suggests another value
    // might do.
    if (kind == FieldKind::Frames) {
        error = "'" + path.text + "' cannot be set";
        return false;
    }
    if (!fits(kind, value)) {
        error = "'" + path.text + "' is " + kind_word(kind) + ", it cannot take " + to_json(value);
        return false;
    }
    return true;
}

// Call it only after check_assign has accepted the same path and value: field is used without a
// null test, and the value's kind is not looked at again. The errors left to find are a wrong
// index or length, and both are found before anything is written.
bool assign(const Path& path, const Value& value, Main& m, std::string& error) {
    void* base = base_of(path, m);
    const Field& f = *path.field;
    std::size_t n = is_list(f.kind) ? list_size(f, base) : 0;
    if (path.element >= 0) {
        std::size_t i = static_cast<std::size_t>(path.element);
        if (i >= n) {
            error = "'" + path.text + "': the list has " + std::to_string(n) + " elements";
            return false;
        }
        switch (f.kind) {
            case FieldKind::RealList:
                f.reals(base)[i] = value.number;
                break;
            case FieldKind::IntList:
                f.ints(base)[i] = static_cast<std::int32_t>(value.number);
                break;
            case FieldKind::TextList:
                (*static_cast<std::vector<std::string>*>(f.at(base)))[i] = value.text;
                break;
            default:
                break;
        }
        return true;
    }
    // Lists of reals and integers keep their fixed length; a list of texts takes any length.
    if ((f.kind == FieldKind::RealList || f.kind == FieldKind::IntList) &&
        value.items.size() != n) {
        error = "'" + path.text + "' holds " + std::to_string(n) + " elements, not " +
                std::to_string(value.items.size());
        return false;
    }
    switch (f.kind) {
        case FieldKind::RealList:
            // The lengths were compared above, so n is valid for both the field and the items.
            for (std::size_t i = 0; i < n; ++i) f.reals(base)[i] = value.items[i].number;
            break;
        case FieldKind::IntList:
            for (std::size_t i = 0; i < n; ++i)
                f.ints(base)[i] = static_cast<std::int32_t>(value.items[i].number);
            break;
        case FieldKind::TextList: {
            // The old texts are dropped, so the list ends up exactly as long as the value; an
            // empty value empties it.
            auto& v = *static_cast<std::vector<std::string>*>(f.at(base));
            v.clear();
            for (const Value& item : value.items) v.push_back(item.text);
            break;
        }
        default:
            assign_scalar(f.kind, f.at(base), value);
            break;
    }
    return true;
}

}  // namespace rf::app
