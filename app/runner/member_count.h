#pragma once
// How many members a plain record has, counted at compile time, so that a reflection table can
// be held to its record: the most initialisers the record's braces take. Works for aggregates
// (no constructors, all members public), as every record of the pools is.

#include <cstddef>
#include <string_view>

namespace rf::app::detail {

// Converts to any member type; only ever named in unevaluated braces.
struct AnyMember {
    template <class T>
    constexpr operator T() const noexcept;
};

template <class T, class... Taken>
constexpr std::size_t member_count() {
    if constexpr (requires { T{Taken{}..., AnyMember{}}; })
        return member_count<T, Taken..., AnyMember>();
    else
        return sizeof...(Taken);
}

// The names of a comma-separated list, as the preprocessor spells it out.
constexpr std::size_t names_in(std::string_view list) {
    std::size_t n = list.empty() ? 0 : 1;
    for (char c : list)
        if (c == ',') ++n;
    return n;
}

}  // namespace rf::app::detail

namespace rf::app {

template <class T>
inline constexpr std::size_t kMemberCount = detail::member_count<T>();

}  // namespace rf::app
