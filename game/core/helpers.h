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

// The straight-line distance between two points. Defined here so that the per-pair loops of
// the battle inline it.
inline double distancia(double x1, double y1, double x2, double y2) {
    double dx = x1 - x2;
    double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}
// The sign: -1 below 0, 1 otherwise (0 included), -55 for not-a-number.
std::int32_t signo(double num);
// The bearing of a vector from below, in whole degrees: 0 down, 90 right, 180 up, 270 left.
std::int32_t coord_to_grado(double x, double y);
// The bearing from above, clockwise from up: 0 up, 90 right, 180 down, 270 left.
double coord_to_gradoU(double x, double y);
// One component ("x" or "y"; anything else 0) of the vector of length dist at a bearing from
// below.
double grade_to_coord(std::string_view axis, double grade, double dist);
// grade_to_coord's "x" alone, with the same value.
double grade_to_coord_x(double grade, double dist);
// Both components of grade_to_coord at once, with the same values as the two calls.
void grade_to_coord_xy(double grade, double dist, double& x, double& y);
// The same for a bearing from above: y turned over; an axis other than "x" or "y" gives -1.
double grade_to_coordU(std::string_view axis, double grade, double dist);
// The sum of two angles in degrees, wrapped once: 360 off from 360 on, 360 on below 0.
std::int32_t suma_grados(std::int32_t gr1, std::int32_t gr2);
// A triangle wave: num (truncated) counts up to max and back down again, 0 .. max .. 0, for
// animations that swing back and forth. 0 when max is 0.
std::int32_t fuin_fuan(double num, std::int32_t max);

// inte and max2 are defined here: they run for every unit and coin of every step.
// Truncation toward zero to a 32-bit integer, saturating outside its range (0 for NaN).
inline std::int32_t inte(double n) {
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0) return 2147483647;
    if (n <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(n);
}

// The remainder of num (truncated) by max, with the sign of num, as C's %: the frame counter
// of looping animations. 0 when max is 0.
inline std::int32_t max2(double num, std::int32_t max) {
    std::int32_t n = inte(num);
    if (max == 0) return 0;
    std::int32_t q = n / max;
    return n - q * max;
}
// A uniform random real in [min, max], both ends included, drawn in single precision.
double range(Main& m, double min, double max);
// The return register ireturning: the slot the last add_plane, unit_add2 or fire_add2 took.
std::int32_t irn4(const Main& m);
// The quad just added (plane[ireturning]) is fixed to the screen: no camera, no zoom.
void SCR(Main& m);
// The quad just added is drawn three quarters as wide.
void CUA(Main& m);
// The label just added shows the text s, fixed to the screen.
void TXT4(Main& m, std::string_view s);

}  // namespace rf
