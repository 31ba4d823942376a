#pragma once
// Small numeric and layout helpers used everywhere: distance, sign, the two angle conventions,
// angle addition, remainders, truncation, the random real and the patches of the quad just added.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace rf {

struct Main;

// Degrees per radian as the bearing conversion divides by it.
inline constexpr double kRadiansPerDegreeDiv = 0.0174532925199;
// The single-precision value of pi / 180 that the vector conversion multiplies by.
inline constexpr double kRadiansPerDegreeMul = 0.01745329238474369;

// Defined here so that the per-pair loops of the battle inline it.
inline double distancia(double x1, double y1, double x2, double y2) {
    double dx = x1 - x2;
    double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}
std::int32_t signo(double num);
// Bearing from below: 0 down, 90 right, 180 up, 270 left.
std::int32_t coord_to_grado(double x, double y);
// Bearing from above, clockwise from up.
double coord_to_gradoU(double x, double y);
double grade_to_coord(std::string_view axis, double grade, double dist);
// grade_to_coord's "x" alone, with the same value.
double grade_to_coord_x(double grade, double dist);
// Both components of grade_to_coord at once, with the same values as the two calls.
void grade_to_coord_xy(double grade, double dist, double& x, double& y);
double grade_to_coordU(std::string_view axis, double grade, double dist);
std::int32_t suma_grados(std::int32_t gr1, std::int32_t gr2);
std::int32_t fuin_fuan(double num, std::int32_t max);

// Defined here as well: they run for every unit and coin of every step.
inline std::int32_t inte(double n) {
    // Outside the integer range the result is undefined for the game; saturate rather than
    // invoke undefined behaviour.
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0) return 2147483647;
    if (n <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(n);
}

inline std::int32_t max2(double num, std::int32_t max) {
    std::int32_t n = inte(num);
    if (max == 0) return 0;  // no defined result; avoid the division fault
    std::int32_t q = n / max;
    return n - q * max;
}
double range(Main& m, double min, double max);
std::int32_t irn4(const Main& m);
void SCR(Main& m);
void CUA(Main& m);
void TXT4(Main& m, std::string_view s);

}  // namespace rf
