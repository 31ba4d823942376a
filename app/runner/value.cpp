/*
 * Builds the tagged values that the script runner passes around, compares them and trims text. A
 * factory starts from a default Value, sets its kind and fills the one field that goes with it, so
 * readers must check kind before they trust a field.
 */
#include "app/runner/value.h"

namespace rf::app {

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
    // Widening float to double loses nothing, so 0.1f is kept as the double nearest to it in
    // float, which differs from 0.1 written as a double.
    Value v = of_number(f);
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

Value& Value::add(std::string key, Value v) {
    members.push_back({std::move(key), std::move(v)});
    return *this;
}

// The single flag takes no part, and object members must match in order as well as in content.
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

std::string_view trim_blanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace rf::app
