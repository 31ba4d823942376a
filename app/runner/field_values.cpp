/*
 * Translates between the typed fields of the game's records and the Value type that scripts use. A
 * Field supplies a kind and an address inside the record at base, and the functions here cast that
 * address according to the kind. Nothing verifies the cast, so base must be a record of the type
 * the field belongs to. Reading goes from record_value through field_value to element_value, while
 * fits decides which values a field may be given. No state is kept, and no function here changes a
 * record.
 */
#include "app/runner/field_values.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/scene.h"

namespace rf::app {


// Frames count as a list for reading and measuring, although fits accepts no value for them.
bool is_list(FieldKind k) {
    return k == FieldKind::RealList || k == FieldKind::IntList || k == FieldKind::TextList ||
           k == FieldKind::Frames;
}

// A field that is not a list has size 0, which element_value relies on to answer null for it.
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

namespace {
Value frame_value(const platform::SpriteFrame& fr) {
    Value v = Value::object();
    v.add("sheet", Value::of_number(fr.sheet));
    v.add("index", Value::of_number(fr.index));
    v.add("x", Value::of_number(fr.x));
    v.add("y", Value::of_number(fr.y));
    v.add("w", Value::of_number(fr.w));
    v.add("h", Value::of_number(fr.h));
    v.add("pivot_x", Value::of_float(fr.pivot_x));
    v.add("pivot_y", Value::of_float(fr.pivot_y));
    return v;
}
}  // namespace

Value element_value(const Field& f, void* base, std::size_t i) {
    // The bound is tested before any indexing, so a position past the end reads as null instead of
    // touching memory outside the list: with three elements, 2 is read and 3 gives null.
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
        // All list kinds arrive here and are built element by element. An empty list gives an
        // empty list value, not null.
        default: {
            Value v = Value::list();
            std::size_t n = list_size(f, base);
            for (std::size_t i = 0; i < n; ++i) v.items.push_back(element_value(f, base, i));
            return v;
        }
    }
}

// Adds the fields in the order of type.fields, all read from the same base, so a dump follows the
// order of the type's table.
Value record_value(const RecordType& type, void* base) {
    Value v = Value::object();
    for (const Field& f : type.fields) v.add(f.name, field_value(f, base));
    return v;
}

bool field_equals(const Field& f, void* base, const Value& v) {
    void* p = f.at(base);
    switch (f.kind) {
        case FieldKind::Real:
            return v.kind == Value::Kind::Number && *static_cast<double*>(p) == v.number;
        case FieldKind::Int:
            // The integer is widened to double for the comparison, which is exact for 32 bits, so
            // 3 does not match 3.5; truncating v instead would make them equal.
            return v.kind == Value::Kind::Number && *static_cast<std::int32_t*>(p) == v.number;
        case FieldKind::Bool:
            return v.kind == Value::Kind::Bool && *static_cast<bool*>(p) == v.boolean;
        case FieldKind::Text:
            return v.kind == Value::Kind::Text && *static_cast<std::string*>(p) == v.text;
        // List fields give false whatever v holds.
        default:
            return false;
    }
}

// The phrase follows "is" in check_assign's message, as in "is a list of reals, it cannot take
// ...".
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

// The kind of one entry of a list. Other kinds come back unchanged, Frames among them, which is
// how check_assign also refuses a single frame.
FieldKind element_kind(FieldKind k) {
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

// Tells whether v may be stored in a field of kind k, judged by type and integer range alone;
// index bounds and list lengths are checked when assigning.
bool fits(FieldKind k, const Value& v) {
    switch (k) {
        case FieldKind::Real:
            return v.kind == Value::Kind::Number;
        case FieldKind::Int:
            // This test is what makes the later cast to a 32-bit integer well defined. NaN fails
            // the comparison with its own truncation, and infinities fail the range.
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
            // An empty list fits all three kinds. The recursion goes one level deep, since element
            // kinds are scalar, so a list inside a list is refused.
            if (v.kind != Value::Kind::List) return false;
            for (const Value& item : v.items)
                if (!fits(element_kind(k), item)) return false;
            return true;
        case FieldKind::Frames:
            return false;
    }
    return false;
}

}  // namespace rf::app
