// The syntax of paths: names, indices, count(...), the probes and store keys.
#include "app/runner/paths.h"

#include <charconv>

#include "app/runner/field_values.h"

namespace rf::app {

namespace {

// Turns the text of a path into a Path whose names are already resolved to scripts, pools and
// fields, so that later reads and assignments need no lookup by name. compile_path tries the forms
// in a fixed order: count(...), the probes, store[...], then scene scripts, pools and finally
// fields of the world. The helpers take a string view by reference and cut off what they have
// read, leaving the remainder for the next one. The first failure sets error and returns false,
// with out possibly half filled, so a Path is usable only after true.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Gives an empty name, and consumes nothing, when s starts with another character; callers then
// fail on the empty name. A leading digit is accepted here, as the lookups decide what exists.
std::string_view take_name(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && is_name_char(s[n])) ++n;
    std::string_view name = s.substr(0, n);
    s.remove_prefix(n);
    return name;
}

// "[12]" at the front of s.
bool take_index(std::string_view& s, int& index, std::string& error) {
    // The result says whether a bracket was there, not whether the index was good. A malformed one
    // also returns true, with index -1 and error set, so callers must test index < 0 before using
    // it.
    if (s.empty() || s.front() != '[') return false;
    std::size_t close = s.find(']');
    // For "[12]" close is 3 and digits is the two characters from 1. Without a bracket to close
    // it, digits is empty and the test below refuses it.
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
    // Nothing after the base is valid and leaves field null, which stands for the whole script,
    // record or world.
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
        if (index < 0) return false;
        if (!is_list(out.field->kind)) {
            error = "'" + std::string(name) + "' is not a list";
            return false;
        }
        // Only the sign and the field's kind have been checked by now; the index is not compared
        // with any list length here.
        out.element = index;
    }
    if (!rest.empty()) {
        error = "unexpected '" + std::string(rest) + "'";
        return false;
    }
    return true;
}

// In `unit.team==1` the pool is unit, the field team and the value 1. Blanks may surround the pool
// name and the `==`, but not follow the dot, where the field name must start at once.
bool compile_count(std::string_view inner, Path& out, std::string& error) {
    out.kind = Path::Kind::Count;
    inner = trim_blanks(inner);
    std::string_view rest = inner;
    std::string_view name = take_name(rest);
    out.pool = find_pool(name);
    if (out.pool == nullptr) {
        error = "count of '" + std::string(name) + "', which is not a pool";
        return false;
    }
    rest = trim_blanks(rest);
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
    rest = trim_blanks(rest);
    if (rest.substr(0, 2) != "==") {
        error = "count(POOL.FIELD==VALUE) expected";
        return false;
    }
    rest.remove_prefix(2);
    if (!parse_literal(rest, out.count_value, error)) return false;
    // Settling here that the value suits a field that is no list means a wrong comparison is
    // reported when the path is compiled, not while records are being counted.
    if (is_list(out.count_field->kind) || !fits(out.count_field->kind, out.count_value)) {
        error = "'" + std::string(fname) + "' is " + kind_word(out.count_field->kind) +
                ", it cannot be compared with " + to_json(out.count_value);
        return false;
    }
    return true;
}

}  // namespace

// The order matches path_type's, so base and type belong together. For a pool path, record must be
// set: a whole pool has record -1 and no single base.
void* path_base(const Path& p, Main& m) {
    if (p.script != nullptr) return p.script->at(m);
    if (p.pool != nullptr) return p.pool->at(m, p.record);
    return &m;
}

const RecordType& path_type(const Path& p) {
    if (p.script != nullptr) return *p.script->type;
    if (p.pool != nullptr) return *p.pool->type;
    return main_type();
}

// Resetting out first keeps a reused Path from carrying over a pool, field or element of an
// earlier one.
bool compile_path(std::string_view text, Path& out, std::string& error) {
    out = Path{};
    text = trim_blanks(text);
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
        // Drops the six characters in front and the bracket at the end: `count(unit)` has 11, so 4
        // remain from position 6.
        return compile_count(text.substr(6, text.size() - 7), out, error);
    }

    struct Probe {
        const char* name;
        Path::Kind kind;
    };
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
    // Probes match only as the entire text and come before the lookups, so they win over a script,
    // pool or world field of the same name.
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
        // The key goes through the literal reader, so it may hold ']' or an escaped quote.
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

    if (const SceneScript* s = find_scene_script(name)) {
        out.script = s;
        return compile_field(rest, *s->type, out, error);
    }

    if (const Pool* pool = find_pool(name)) {
        out.pool = pool;
        // A bare pool name keeps record at -1, the whole pool. Anything further must start with an
        // index, so `unit.hp` is refused.
        if (rest.empty()) return true;
        int index = -1;
        if (!take_index(rest, index, error)) {
            error = "unexpected '" + std::string(rest) + "' after the pool " + std::string(name);
            return false;
        }
        // take_index has already set error for a malformed index.
        if (index < 0) return false;
        if (index >= pool->size) {
            error = std::string(name) + " has " + std::to_string(pool->size) +
                    " records, there is no [" + std::to_string(index) + "]";
            return false;
        }
        out.record = index;
        return compile_field(rest, *pool->type, out, error);
    }

    if (find_field(main_type(), name) == nullptr) {
        error = "unknown path '" + std::string(text) + "'";
        return false;
    }
    // The added dot lets a world field go through the same code as a field of a record: `fps` is
    // compiled as `.fps`. The temporary string may die after the call, since out keeps a pointer
    // to the field and no view of the text.
    return compile_field("." + std::string(text), main_type(), out, error);
}

}  // namespace rf::app
