// `set PATH VALUE`: which values a path takes, and writing them into the world.
#include <cstdint>
#include <string>

#include "app/field_values.h"
#include "app/paths.h"

namespace rf::app {

namespace {

// Writes through an untyped pointer, so `kind` must match the real type behind `p`; a mismatch
// would write over unrelated memory. Kinds without a case write nothing.
void assign_scalar(FieldKind kind, void* p, const Value& v) {
    switch (kind) {
        case FieldKind::Real:
            *static_cast<double*>(p) = v.number;
            break;
        // The cast drops any fraction: 2.9 would be stored as 2.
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

// Looks at the path and the value but not at the world, so it cannot tell whether an element
// exists; `assign` finds that out. It has to pass first, since `assign` uses `path.field` and the
// value without repeating these checks.
bool check_assign(const Path& path, const Value& value, std::string& error) {
    if (path.kind != Path::Kind::Data || path.field == nullptr) {
        error = "only a field or a list element can be set, not '" + path.text + "'";
        return false;
    }
    // A negative `element` means the whole field; from 0 up it picks one element, and the value is
    // then judged by the element's kind.
    FieldKind kind = path.element >= 0 ? element_kind(path.field->kind) : path.field->kind;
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

bool assign(const Path& path, const Value& value, Main& m, std::string& error) {
    void* base = path_base(path, m);
    const Field& f = *path.field;
    // A field that is not a list counts as 0 long, so an element path into it fails the range test
    // below and never reaches the switch.
    std::size_t n = is_list(f.kind) ? list_size(f, base) : 0;
    if (path.element >= 0) {
        std::size_t i = static_cast<std::size_t>(path.element);
        // With n = 3, indexes 0 to 2 pass and 3 is refused.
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
        // Refused before the first write, so a list is never left half set: 3 items for n = 4 stop
        // here, and the loops below can index `value.items` up to n.
        error = "'" + path.text + "' holds " + std::to_string(n) + " elements, not " +
                std::to_string(value.items.size());
        return false;
    }
    switch (f.kind) {
        case FieldKind::RealList:
            for (std::size_t i = 0; i < n; ++i) f.reals(base)[i] = value.items[i].number;
            break;
        case FieldKind::IntList:
            for (std::size_t i = 0; i < n; ++i)
                f.ints(base)[i] = static_cast<std::int32_t>(value.items[i].number);
            break;
        case FieldKind::TextList: {
            auto& v = *static_cast<std::vector<std::string>*>(f.at(base));
            // Rebuilt from nothing, so a value without items leaves an empty list.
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
