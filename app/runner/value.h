#pragma once
// The values of the script runner: what a path evaluates to, what a call returns and the
// literals scripts write; their JSON form; and the parser of literals.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rf::app {

// A JSON value: what a path evaluates to, and the literals scripts write.
struct Value {
    enum class Kind { Null, Bool, Number, Text, List, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    bool single = false;  // a single-precision number: printed in float's shortest form
    std::string text;
    std::vector<Value> items;
    struct Member;  // a key and its value; defined below, once Value is complete
    std::vector<Member> members;

    static Value null();
    static Value of_bool(bool b);
    static Value of_number(double d);
    static Value of_float(float f);
    static Value of_text(std::string_view s);
    static Value list();
    static Value object();
    Value& add(std::string key, Value v);  // appends a member of an object
};

// Defined out of the class so that clang does not need Value complete inside it.
struct Value::Member {
    std::string first;
    Value second;
};

inline Value Value::null() {
    return {};
}

// Deep equality; numbers compare as reals, so an integer field equals the same real.
bool operator==(const Value& a, const Value& b);
inline bool operator==(const Value::Member& a, const Value::Member& b) {
    return a.first == b.first && a.second == b.second;
}

void write_json(std::string& out, const Value& v);
void write_json_text(std::string& out, std::string_view s);
void write_json_number(std::string& out, double d);
std::string to_json(const Value& v);

// Parses a literal: a number, true, false, null, a text in double quotes (\" \\ \n \t escape)
// or a list of literals in brackets. The whole of text must be the literal.
bool parse_literal(std::string_view text, Value& out, std::string& error);

// s without the blanks (spaces, tabs, line ends) at either end.
std::string_view trim_blanks(std::string_view s);

}  // namespace rf::app
