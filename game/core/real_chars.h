#pragma once
// Reals to their shortest round-trip text and back, as std::to_chars and std::from_chars do.
// The standard library's own functions are used where it has them for reals; the browser
// build's library has neither, and there printf and strtod stand in, with the same results:
// the fewest significant digits that read back as the same value, written out in fixed or
// scientific notation as std::to_chars would (the fallback is compiled everywhere so that the
// tests can hold it against the library's).

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace rf {

namespace real_chars_detail {

template <class Real>
Real read_real(const char* text) {
    if constexpr (std::is_same_v<Real, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Whether digits[0].digits[1..count) times ten to the e reads back as v.
template <class Real>
bool reads_back(const char* digits, int count, int e, Real v) {
    char text[48];
    int n = 0;
    text[n++] = digits[0];
    text[n++] = '.';
    for (int i = 1; i < count; ++i) text[n++] = digits[i];
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "e%d", e);
    return read_real<Real>(text) == v;
}

// One unit up (+1) or down (-1) in the last of the count digits, with the exponent of the
// first following a carry or a borrow past it.
inline void step_last_digit(char* digits, int count, int& e, int by) {
    int i = count - 1;
    if (by > 0) {
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {  // 99 -> 100: one digit more in front, as many kept
            digits[0] = '1';
            ++e;
        }
    } else {
        while (i >= 0 && digits[i] == '0') digits[i--] = '9';
        --digits[i];
        if (digits[0] == '0') {  // 100 -> 099: the first digit goes
            for (int k = 0; k + 1 < count; ++k) digits[k] = digits[k + 1];
            digits[count - 1] = '9';
            --e;
        }
    }
}

// The shortest decimal digits of a finite |v| > 0 ("15" for 1.5 and for 150) and the power of
// ten of the first one. At each length the nearest text is tried first; where the values
// below are closer together than those above (at a power of two) the nearest may miss while
// its neighbour a unit away still reads back.
template <class Real>
void shortest_digits(Real v, char (&digits)[24], int& count, int& exponent) {
    constexpr int kMost = std::is_same_v<Real, float> ? 9 : 17;
    char text[40];
    for (int n = 1;; ++n) {
        std::snprintf(text, sizeof text, "%.*e", n - 1, static_cast<double>(v));
        // text is "d.ddde[+-]xx"
        const char* p = text;
        count = 0;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits[count++] = *p;
        exponent = std::atoi(p + 1);
        if (n == kMost || reads_back(digits, count, exponent, v)) break;
        bool found = false;
        for (int by : {1, -1}) {
            char near[24];
            std::memcpy(near, digits, sizeof near);
            int e = exponent;
            step_last_digit(near, count, e, by);
            if (reads_back(near, count, e, v)) {
                std::memcpy(digits, near, sizeof near);
                exponent = e;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    while (count > 1 && digits[count - 1] == '0') --count;
}

inline std::to_chars_result put(char* first, char* last, const char* text, std::size_t n) {
    if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

// fixed: fixed notation only; otherwise whichever of fixed and scientific is shorter, fixed on
// a tie.
template <class Real>
std::to_chars_result to_chars(char* first, char* last, Real v, bool fixed) {
    if (v != v) return put(first, last, std::signbit(v) ? "-nan" : "nan", std::signbit(v) ? 4 : 3);
    const bool negative = std::signbit(v);
    if (std::isinf(v))
        return put(first, last, negative ? "-inf" : "inf", negative ? 4 : 3);
    if (v == 0) return put(first, last, negative ? "-0" : "0", negative ? 2 : 1);
    char digits[24];
    int count = 0, e = 0;
    shortest_digits(negative ? -v : v, digits, count, e);

    // Fixed: the digits, then zeros up to the point, or zeros after the point before them.
    char f[350];  // at most a sign, "0.", 323 zeros and 17 digits
    std::size_t nf = 0;
    if (negative) f[nf++] = '-';
    if (e >= 0 && count <= e + 1) {
        // A whole number: every text of it has as many digits or more, and of those the exact
        // value is the closest.
        nf += static_cast<std::size_t>(
            std::snprintf(f + nf, sizeof f - nf, "%.0f", static_cast<double>(negative ? -v : v)));
    } else if (e >= 0) {
        for (int i = 0; i <= e; ++i) f[nf++] = digits[i];
        f[nf++] = '.';
        for (int i = e + 1; i < count; ++i) f[nf++] = digits[i];
    } else {
        f[nf++] = '0';
        f[nf++] = '.';
        for (int i = 0; i < -e - 1; ++i) f[nf++] = '0';
        for (int i = 0; i < count; ++i) f[nf++] = digits[i];
    }
    if (!fixed) {
        char s[40];
        std::size_t ns = 0;
        if (negative) s[ns++] = '-';
        s[ns++] = digits[0];
        if (count > 1) {
            s[ns++] = '.';
            for (int i = 1; i < count; ++i) s[ns++] = digits[i];
        }
        ns += static_cast<std::size_t>(std::snprintf(s + ns, sizeof s - ns, "e%c%02d",
                                                     e < 0 ? '-' : '+', e < 0 ? -e : e));
        if (ns < nf) return put(first, last, s, ns);
    }
    return put(first, last, f, nf);
}

// The whole text must be the number: no blanks, no leading '+', no hexadecimal.
inline std::from_chars_result from_chars(const char* first, const char* last, double& out) {
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    const auto invalid = std::from_chars_result{first, std::errc::invalid_argument};
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) ||
                          body.front() == '.' || body.front() == 'i' || body.front() == 'I' ||
                          body.front() == 'n' || body.front() == 'N'))
        return invalid;
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        out = 0;  // as the library reads "0x1": the 0, and the rest is not the number's
        return {first + (text.size() - body.size()) + 1, std::errc()};
    }
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return invalid;
    const char* ptr = first + (end - s.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    out = d;
    return {ptr, std::errc()};
}

}  // namespace real_chars_detail

// std::to_chars(first, last, v): the shortest text, fixed or scientific.
template <class Real>
std::to_chars_result real_to_chars(char* first, char* last, Real v) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v);
#else
    return real_chars_detail::to_chars(first, last, v, false);
#endif
}

// std::to_chars(first, last, v, std::chars_format::fixed): the shortest text in fixed notation.
template <class Real>
std::to_chars_result real_to_chars_fixed(char* first, char* last, Real v) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v, std::chars_format::fixed);
#else
    return real_chars_detail::to_chars(first, last, v, true);
#endif
}

// std::from_chars(first, last, out) for a double.
inline std::from_chars_result real_from_chars(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, out);
#else
    return real_chars_detail::from_chars(first, last, out);
#endif
}

}  // namespace rf
