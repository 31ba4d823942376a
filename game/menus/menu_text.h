#pragma once
// The texts that menus put together every step (a price, the purse, a window's message) are
// built in a buffer on the stack, so showing them allocates nothing.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rf {

class MenuText {
public:
    MenuText& operator<<(std::string_view s) {
        for (char c : s) {
            if (n_ == sizeof buf_) break;  // a longer text is cut, never overrun
            buf_[n_++] = c;
        }
        return *this;
    }
    // A whole number in decimal; the fraction of a real, if any, is dropped.
    MenuText& whole(double v) {
        if (!std::isfinite(v)) return *this;
        double t = std::trunc(v);
        if (t > 9.0e18) t = 9.0e18;
        if (t < -9.0e18) t = -9.0e18;
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<std::int64_t>(t));
        if (ec == std::errc()) *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
        return *this;
    }
    std::string_view view() const { return std::string_view(buf_, n_); }

private:
    char buf_[128];
    std::size_t n_ = 0;
};

}  // namespace rf
