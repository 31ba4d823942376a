// The literals scripts write: numbers, true, false, null, texts in double quotes and lists.
#include <charconv>
#include <cmath>

#include "app/runner/value.h"
#include "game/core/real_chars.h"

namespace rf::app {

namespace {

// Reads one script literal by recursive descent over a string view, with a single position that
// only moves forward. Each parse_literal call builds its own LiteralParser, whose parse takes one
// value and insists that nothing but blanks follows it. The first character that is not blank
// decides which reader takes over, and the list reader calls value again for its items, so lists
// can nest. A malformed literal sets error and returns false straight up through the callers; out
// may then hold part of a list, so it counts only after true.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class LiteralParser {
  public:
    explicit LiteralParser(std::string_view s) : s_(s) {}

    bool parse(Value& out, std::string& error) {
        if (!value(out, error)) return false;
        skip();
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

    // number is the fallback: whatever starts with no quote or bracket and is none of the three
    // words is judged as a number, so `yes` fails with number's message.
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

    // Matches whole words only: the word must end at a blank, a comma, ']' or the end of the text.
    // In `trueish` the next character is 'i', so nothing is consumed and number reports the entire
    // token.
    bool word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        std::size_t end = pos_ + w.size();
        if (end < s_.size() && s_[end] != ',' && s_[end] != ']' && !is_space(s_[end])) return false;
        pos_ = end;
        return true;
    }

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
                // A backslash as the very last character gets the missing-quote error instead of a
                // read past the end.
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
        skip();
        // The empty list needs its own case, since value would take ']' for a number without
        // digits. For that reason `[1,]` is refused: a comma must be followed by an item.
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            Value item;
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

    bool number(Value& out, std::string& error) {
        std::size_t start = pos_;
        while (pos_ < s_.size() && !is_space(s_[pos_]) && s_[pos_] != ',' && s_[pos_] != ']')
            ++pos_;
        std::string_view tok = s_.substr(start, pos_ - start);
        std::string_view digits = tok;
        // `+5` reads as 5: digits loses the sign, while tok keeps it for the message.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        double d = 0;
        auto r = real_from_chars(digits.data(), digits.data() + digits.size(), d);
        // The conversion has to use up the whole token, so `12px` is refused rather than read as
        // 12; results out of range or not finite are refused as well.
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
            !std::isfinite(d)) {
            error = "'" + std::string(tok) + "' is not a number, true, false or a quoted text";
            return false;
        }
        out = Value::of_number(d);
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

bool parse_literal(std::string_view text, Value& out, std::string& error) {
    return LiteralParser(text).parse(out, error);
}

}  // namespace rf::app
