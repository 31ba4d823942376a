// The printf-and-strtod stand-ins for std::to_chars and std::from_chars on reals, which the
// browser build uses, held against the library's own on this machine: every text must be the
// same, so that the page shows and reports the same numbers as the desktop.
#include "game/core/real_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using rf::real_chars_detail::from_chars;
using rf::real_chars_detail::to_chars;

template <class Real>
std::string library_text(Real v, bool fixed, std::size_t room) {
    std::vector<char> buf(room);
    auto r = fixed ? std::to_chars(buf.data(), buf.data() + room, v, std::chars_format::fixed)
                   : std::to_chars(buf.data(), buf.data() + room, v);
    if (r.ec != std::errc()) return "(too large)";
    return std::string(buf.data(), r.ptr);
}

template <class Real>
std::string our_text(Real v, bool fixed, std::size_t room) {
    std::vector<char> buf(room);
    auto r = to_chars(buf.data(), buf.data() + room, v, fixed);
    if (r.ec != std::errc()) return "(too large)";
    return std::string(buf.data(), r.ptr);
}

// Both forms, with room for any text and with the game's usual 32 bytes.
template <class Real>
void expect_same(Real v) {
    for (bool fixed : {false, true})
        for (std::size_t room : {std::size_t{400}, std::size_t{32}})
            ASSERT_EQ(our_text(v, fixed, room), library_text(v, fixed, room))
                << (fixed ? "fixed" : "shortest") << " in " << room << " bytes, bits "
                << std::hex << std::bit_cast<std::conditional_t<sizeof(Real) == 8, std::uint64_t, std::uint32_t>>(v);
}

TEST(RealChars, ChosenValuesAreWrittenAsTheLibraryWritesThem) {
    const double table[] = {
        0.0, -0.0, 1, -1, 0.1, 0.5, 1.5, 2.75, 7, 10, 100000, 1e15, 1e16, 1e17, 1e20, 1e21, 1e22,
        1e23, 123456789012345678.0, 9007199254740993.0, 0.3, 2.0 / 3, 1e-5, 1e-7, 1.25e-10,
        5e-324, DBL_MIN, DBL_MAX, -DBL_MAX, 4.35, 2750, -300, 1.8181818181818181 / 165 * 55,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::nan(""),
    };
    for (double v : table) expect_same(v);
    const float floats[] = {0.0f, 0.1f, 1.5f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 16777217.0f,
                            0.7f, -2.5f, 1e10f};
    for (float v : floats) expect_same(v);
}

// Powers of two are where the gap to the next value below halves: the shortest text has the
// least room there.
TEST(RealChars, PowersOfTwoAndTheirNeighboursAreWrittenAsTheLibraryWritesThem) {
    for (int e = -1074; e <= 1023; ++e) {
        const double v = std::ldexp(1.0, e);
        expect_same(v);
        expect_same(std::nextafter(v, 0.0));
        expect_same(std::nextafter(v, INFINITY));
    }
    for (int e = -149; e <= 127; ++e) {
        const float v = std::ldexp(1.0f, e);
        expect_same(v);
        expect_same(std::nextafter(v, 0.0f));
    }
}

TEST(RealChars, AnyBitsAreWrittenAsTheLibraryWritesThem) {
    std::mt19937_64 bits(20240601);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(bits());
        if (!std::isnan(v)) expect_same(v);
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (!std::isnan(f)) expect_same(f);
    }
    // Numbers such as a game shows: hundredths and thousandths of modest size.
    for (int i = -200000; i <= 200000; i += 7) expect_same(i / 1000.0);
}

TEST(RealChars, TextsAreReadAsTheLibraryReadsThem) {
    const char* table[] = {"0", "-0", "1", "1.5", "-2.75", ".5", "5.", "1e5", "1E-3", "1e", "1e+",
                           "12abc", "inf", "-inf", "nan", "infinity", "+1", " 1", "", "-", ".",
                           "e5", "0x10", "1e400", "-1e400", "0.1000000000000000055511151231257827",
                           "123456789012345678901234567890"};
    for (const char* text : table) {
        const std::string s = text;
        double ours = -42, theirs = -42;
        auto a = from_chars(s.data(), s.data() + s.size(), ours);
        auto b = std::from_chars(s.data(), s.data() + s.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << "'" << s << "'";
        EXPECT_EQ(a.ptr - s.data(), b.ptr - s.data()) << "'" << s << "'";
        if (a.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(ours, theirs) << "'" << s << "'";
        }
    }
}

}  // namespace
