#pragma once
// Reals to their shortest round-trip text and back. std::to_chars and std::from_chars where the
// standard library has them for reals; the browser build's library lacks them, and there printf
// and strtod stand in (the same digits, the spelling of an exponent may differ).

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace rf::app {

template <class Real>
char* real_to_chars(char* first, char* last, Real v) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v).ptr;
#else
    // The fewest significant digits that read back as the same value.
    const int most = sizeof(Real) == sizeof(float) ? 9 : 17;
    int n = 0;
    for (int digits = 1; digits <= most; ++digits) {
        n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*g", digits,
                          static_cast<double>(v));
        if (static_cast<Real>(std::strtod(first, nullptr)) == v) break;
    }
    return first + n;
#endif
}

// The whole text must be the number; no leading '+' or blanks, as std::from_chars.
inline bool real_from_chars(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
        text.front() == '+')
        return false;
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
#endif
}

}  // namespace rf::app
