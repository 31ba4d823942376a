/*
 * Converts between vectors and whole-degree bearings, folds counters into swinging animation
 * values, draws random reals and patches the quad just added. The bearing functions ending in U
 * build on the plain ones, so a change to those reaches both conventions. The patches share
 * m.ireturning, so they must run before another call moves it.
 */
#include "game/core/helpers.h"

#include <cmath>
#include <limits>

#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

std::int32_t signo(double num) {
    if (std::isnan(num)) return -55;
    return num < 0 ? -1 : 1;
}

std::int32_t coord_to_grado(double x, double y) {
    if (x == 0 && y == 0) return 0;
    double d = std::sqrt(std::fabs(x * x) + std::fabs(y * y));
    // Nonzero components whose squares underflow to 0 end here, before the divisions by d.
    if (d == 0) return 555;
    constexpr double C = kRadiansPerDegreeDiv;
    double g = 0;
    // Example: (-1, -1) has an arcsine of -45 degrees, and |-45 - 270| gives 315, between left and
    // down.
    if (x < 0 && y < 0) g = std::fabs(std::asin(y / d) / C - 270);
    else if (x < 0 && y > 0) g = std::acos(y / d) / C + 180;
    else if (x > 0 && y > 0) g = std::asin(y / d) / C + 90;
    else if (x > 0 && y < 0) g = std::fabs(std::asin(x / d) / C);
    else if (x > 0) g = 90;
    else if (y > 0) g = 180;
    else if (x < 0) g = 270;
    else g = 0;
    return inte(g);
}

// Mirroring x reverses the turning direction and the half turn moves zero to the top: (1, 0) gives
// 270, then 450, wrapped to 90.
double coord_to_gradoU(double x, double y) {
    std::int32_t c = coord_to_grado(-x, y);
    if (c + 180 >= 360) return c - 180;
    if (c + 180 < 0) return c + 540;
    return c + 180;
}

// Folds the bearing into 0 to 90, then restores the signs: 315 folds to 45 and both components
// turn negative.
void grade_to_coord_xy(double grade, double dist, double& x, double& y) {
    double a = grade;
    if (grade > 270) a = 360 - grade;
    else if (grade > 180) a = grade - 180;
    else if (grade > 90) a = 180 - grade;
    double r = a * kRadiansPerDegreeMul;
    double X = dist * std::sin(r);
    double Y = dist * std::cos(r);
    if (grade > 270) {
        X = -X;
        Y = -Y;
    } else if (grade > 180) {
        X = -X;
    } else if (grade > 90) {
        // the reduced angle already gives both signs
    } else {
        Y = -Y;
    }
    x = X;
    y = Y;
}

double grade_to_coord_x(double grade, double dist) {
    double a = grade;
    if (grade > 270) a = 360 - grade;
    else if (grade > 180) a = grade - 180;
    else if (grade > 90) a = 180 - grade;
    const double X = dist * std::sin(a * kRadiansPerDegreeMul);
    return grade > 180 ? -X : X;
}

double grade_to_coord(std::string_view axis, double grade, double dist) {
    if (axis == "x") return grade_to_coord_x(grade, dist);
    double X = 0;
    double Y = 0;
    grade_to_coord_xy(grade, dist, X, Y);
    if (axis == "y") return Y;
    return 0;
}

double grade_to_coordU(std::string_view axis, double grade, double dist) {
    if (axis == "x") return grade_to_coord("x", grade, dist);
    if (axis == "y") return 0 - grade_to_coord("y", grade, dist);
    return -1;
}

// One wrap suffices only for operands within a turn: 350 + 20 gives 10, but 700 + 100 gives 440.
std::int32_t suma_grados(std::int32_t gr1, std::int32_t gr2) {
    std::int32_t s = gr1 + gr2;
    if (s >= 360) return s - 360;
    if (s < 0) return s + 360;
    return s;
}

std::int32_t fuin_fuan(double num, std::int32_t max) {
    if (max == 0) return 0;
    float n = std::trunc(static_cast<float>(num));
    float fmax = static_cast<float>(max);
    // The parity of q tells the direction: with max 4, num 5 has q = 1 and r = 1, so it gives 4 -
    // 1 = 3.
    float q = std::trunc(n / fmax);
    float r = n - q * fmax;
    bool even = std::fmod(q, 2.0f) == 0.0f;
    return inte(even ? r : fmax - r);
}

double range(Main& m, double min, double max) {
    return static_cast<double>(
        m.pf.random->range(static_cast<float>(min), static_cast<float>(max)));
}

std::int32_t irn4(const Main& m) { return m.ireturning; }

namespace {
// The slot the layout helpers patch; a register outside the list (only a script can put it
// there) patches slot 0, which is never drawn.
class8_plane& patched_slot(Main& m) { return at_or_null(m.plane, m.ireturning); }
}  // namespace

void SCR(Main& m) { patched_slot(m).screen_move.clear(); }

// Scales the current width, so a second call leaves 0.5625 of it.
void CUA(Main& m) { patched_slot(m).w *= 0.75; }

void TXT4(Main& m, std::string_view s) {
    class8_plane& p = patched_slot(m);
    set_text(p.text, s);
    p.screen_move.clear();
}

}  // namespace rf
