// Values as JSON: whole numbers as whole numbers, other reals in their shortest round-trip form
// (single-precision ones in float's), texts with their control characters escaped.
#include <charconv>
#include <cmath>

#include "app/runner/value.h"
#include "game/core/real_chars.h"

namespace rf::app {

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
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xf];
                    out += hex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

namespace {
// The shortest text that reads back as the same value of its own type.
template <class Real>
void write_shortest(std::string& out, Real v) {
    // JSON has no spelling for these.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // A whole number is written out in full (200000, never 2e+05) up to where that gets
    // absurd; fixed notation is still the shortest form that reads back as the same value.
    const bool whole = std::trunc(v) == v && std::fabs(v) < static_cast<Real>(1e21);
    auto r = whole ? real_to_chars_fixed(buf, buf + sizeof buf, v)
                   : real_to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
}  // namespace

void write_json_number(std::string& out, double d) { write_shortest(out, d); }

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
                write_shortest(out, static_cast<float>(v.number));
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

}  // namespace rf::app
