#pragma once
// The routines a script can `call`, by name. Each entry of the table in calls.cpp is one line,
// `routine<&name>("name")`: the adapter reads the routine's parameter types, checks and converts
// the script's arguments when the script is read, and turns a returned value into JSON.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/runner/paths.h"

namespace rf {
struct Main;
}

namespace rf::app {

enum class ArgKind { World, Real, Int, Bool, Text, RealList };

// One argument as the script wrote it, converted for its parameter.
struct CallArg {
    Value value;
    std::vector<double> reals;  // a RealList argument
};

struct Routine {
    const char* name;
    std::span<const ArgKind> params;  // the script's arguments (the world is passed by itself)
    // Runs the routine; true when it returned a value, which is then in result.
    bool (*run)(Main& m, const CallArg* args, Value& result);
};

std::span<const Routine> routines();
const Routine* find_routine(std::string_view name);

// Checks the script's arguments against the routine's parameters and converts them.
bool prepare_args(const Routine& r, const std::vector<Value>& given, std::vector<CallArg>& out,
                  std::string& error);

const char* arg_word(ArgKind k);

// --- the adapter ----------------------------------------------------------------------------

namespace detail {

template <class T>
constexpr ArgKind arg_kind() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Main>)
        return ArgKind::World;
    else if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float>)
        return ArgKind::Real;
    else if constexpr (std::is_same_v<U, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<U>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<U, std::string_view> || std::is_same_v<U, std::string>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<U, std::vector<double>> ||
                       std::is_same_v<U, std::span<const double>>)
        return ArgKind::RealList;
    else
        static_assert(sizeof(U) == 0, "a parameter type the script runner cannot pass");
}

template <class... A>
inline constexpr std::array<ArgKind, sizeof...(A)> kArgKinds = {arg_kind<A>()...};

template <class T>
decltype(auto) pass(Main& m, const CallArg* args, std::size_t i) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Main>)
        return (m);
    else if constexpr (std::is_same_v<U, double>)
        return args[i].value.number;
    else if constexpr (std::is_same_v<U, float>)
        return static_cast<float>(args[i].value.number);
    else if constexpr (std::is_same_v<U, bool>)
        return args[i].value.boolean;
    else if constexpr (std::is_integral_v<U>)
        return static_cast<U>(args[i].value.number);
    else if constexpr (std::is_same_v<U, std::string_view>)
        return std::string_view(args[i].value.text);
    else if constexpr (std::is_same_v<U, std::string>)
        return (args[i].value.text);
    else if constexpr (std::is_same_v<U, std::vector<double>>)
        return (args[i].reals);
    else if constexpr (std::is_same_v<U, std::span<const double>>)
        return std::span<const double>(args[i].reals);
}

template <class R>
Value result_value(const R& r) {
    if constexpr (std::is_same_v<R, bool>)
        return Value::of_bool(r);
    else if constexpr (std::is_arithmetic_v<R>)
        return Value::of_number(static_cast<double>(r));
    else
        return Value::of_text(std::string_view(r));
}

template <auto F, class R, class... A, std::size_t... I>
bool invoke(Main& m, const CallArg* args, Value& result, std::index_sequence<I...>) {
    // The world is not one of the script's arguments, so later arguments shift down by one.
    constexpr std::size_t skip = sizeof...(A) > 0 && kArgKinds<A...>[0] == ArgKind::World ? 1 : 0;
    using Params = std::tuple<A...>;
    if constexpr (std::is_void_v<R>) {
        F(pass<std::tuple_element_t<I, Params>>(m, args, I - skip)...);
        return false;
    } else {
        result = result_value<std::remove_cvref_t<R>>(
            F(pass<std::tuple_element_t<I, Params>>(m, args, I - skip)...));
        return true;
    }
}

template <auto F, class R, class... A>
bool run(Main& m, const CallArg* args, Value& result) {
    return invoke<F, R, A...>(m, args, result, std::index_sequence_for<A...>{});
}

template <auto F, class R, class... A>
constexpr Routine make_routine(const char* name, R (*)(A...)) {
    constexpr auto& kinds = kArgKinds<A...>;
    constexpr std::size_t skip = sizeof...(A) > 0 && kinds[0] == ArgKind::World ? 1 : 0;
    return Routine{name, std::span<const ArgKind>(kinds.data() + skip, kinds.size() - skip),
                   &run<F, R, A...>};
}

}  // namespace detail

// A table entry for a free function; a Main& (or const Main&) first parameter gets the world.
template <auto F>
constexpr Routine routine(const char* name) {
    return detail::make_routine<F>(name, F);
}

}  // namespace rf::app
