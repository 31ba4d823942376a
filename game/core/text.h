#pragma once
// Tests and writes of the short texts that serve as flags and names ("on", "atk", "basic").
// They run in the per-unit and per-quad loops of every step, so they avoid the library calls
// of the general string operations: a test is a length check and a few byte compares, and a
// write that does not change the text does nothing.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/core/real_chars.h"

namespace rf {

// Room every display slot's text (and every tween's key) keeps from the start: more than the
// longest line the game writes, so that no step ever has to grow one.
inline constexpr std::size_t kTextRoom = 96;

inline bool text_is(const std::string& s, std::string_view w) {
    const std::size_t n = w.size();
    if (s.size() != n) return false;
    const char* a = s.data();
    const char* b = w.data();
    // Whole words where the text is long enough: its first and last 8 (or 4) bytes, which
    // overlap for a text shorter than 16 (or 8), and never a byte outside either text.
    auto same = [&](auto word, std::size_t at) {
        decltype(word) x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (!same(std::uint64_t{}, i)) return false;
        return same(std::uint64_t{}, n - 8);
    }
    if (n >= 4) return same(std::uint32_t{}, 0) && same(std::uint32_t{}, n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// s = v. Texts that fit the string's own buffer are copied in place, character by character.
inline void set_text(std::string& s, std::string_view v) {
    if (text_is(s, v)) return;
    const bool inside = v.data() >= s.data() && v.data() <= s.data() + s.size();
    if (v.size() > 15 || inside) {
        s.assign(v.data(), v.size());
        return;
    }
    s.clear();
    for (char c : v) s.push_back(c);
}

// The shortest decimal form of v that reads back as v ("2", "1.5", "100000"), written into buf
// without allocating; the result points into buf. Only a number too long to write out in full
// gets an exponent.
inline std::string_view number_text(char (&buf)[32], double v) {
    auto r = real_to_chars_fixed(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) r = real_to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) return {};
    return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
}

// A whole number as plain decimal digits ("37", "-5"), written into buf without allocating.
// A fraction is cut off toward zero; values beyond 64 bits saturate.
inline std::string_view whole_text(double n, char (&buf)[24]) {
    std::int64_t v = 0;
    if (n >= 9.2e18) v = INT64_MAX;
    else if (n <= -9.2e18) v = INT64_MIN;
    else if (!std::isnan(n)) v = static_cast<std::int64_t>(n);
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace rf
