// The numeric and layout helpers, at the values the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/helpers.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

struct GradoCase {
    double x, y;
    std::int32_t below;  // bearing from below
};

TEST(Helpers, BearingFromBelowOnAxesAndDiagonals) {
    const GradoCase cases[] = {
        {0, 0, 0},    {1, 0, 90},    {0, 1, 180},   {-1, 0, 270},  {0, -1, 0},
        {-1, -1, 315}, {1, 1, 135},  {-1, 1, 225},  {1, -1, 45},   {5, 0, 90},
        {0, -7.5, 0}, {-3, 0, 270},
    };
    for (const GradoCase& c : cases) {
        EXPECT_EQ(coord_to_grado(c.x, c.y), c.below) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(Helpers, BearingFromBelowUnderflowAndTruncation) {
    // Both squares underflow to zero although the vector is not zero.
    EXPECT_EQ(coord_to_grado(1e-200, 1e-200), 555);
    // The angle is truncated, never rounded: just below 90 stays 89.
    EXPECT_EQ(coord_to_grado(1, 0.001), 90);
    EXPECT_EQ(coord_to_grado(1, -0.02), 88);
}

TEST(Helpers, BearingFromAbove) {
    EXPECT_EQ(coord_to_gradoU(0, 1), 0);
    EXPECT_EQ(coord_to_gradoU(1, 0), 90);
    EXPECT_EQ(coord_to_gradoU(0, -1), 180);
    EXPECT_EQ(coord_to_gradoU(-1, 0), 270);
    EXPECT_EQ(coord_to_gradoU(1, 1), 45);
    EXPECT_EQ(coord_to_gradoU(0, 0), 180);
    EXPECT_EQ(coord_to_gradoU(1e-200, 1e-200), 375);
}

TEST(Helpers, VectorComponents) {
    EXPECT_NEAR(grade_to_coord("x", 90, 10), 10, 1e-5);
    EXPECT_DOUBLE_EQ(grade_to_coord("y", 0, 10), -10);
    EXPECT_DOUBLE_EQ(grade_to_coordU("y", 0, 10), 10);
    EXPECT_EQ(grade_to_coordU("z", 0, 10), -1);
    EXPECT_EQ(grade_to_coord("z", 0, 10), 0);
    // Every quadrant, against dist * sin and -dist * cos; the single-precision degree
    // constant keeps the results within a few millionths of the exact ones.
    for (double g : {-30.0, 0.0, 45.0, 90.0, 135.0, 180.0, 200.0, 270.0, 300.0, 359.0}) {
        double r = g * M_PI / 180;
        EXPECT_NEAR(grade_to_coord("x", g, 10), 10 * std::sin(r), 1e-5) << g;
        EXPECT_NEAR(grade_to_coord("y", g, 10), -10 * std::cos(r), 1e-5) << g;
        EXPECT_NEAR(grade_to_coordU("y", g, 10), 10 * std::cos(r), 1e-5) << g;
    }
}

TEST(Helpers, DegreeConstantsDifferInTheirLastDigits) {
    EXPECT_EQ(kRadiansPerDegreeMul, static_cast<double>(static_cast<float>(M_PI / 180)));
    EXPECT_NE(kRadiansPerDegreeDiv, kRadiansPerDegreeMul);
    EXPECT_NEAR(kRadiansPerDegreeDiv, kRadiansPerDegreeMul, 1e-9);
}

TEST(Helpers, AngleSumWrapsOnce) {
    EXPECT_EQ(suma_grados(350, 20), 10);
    EXPECT_EQ(suma_grados(-30, 10), 340);
    EXPECT_EQ(suma_grados(400, 400), 440);
    EXPECT_EQ(suma_grados(180, 180), 0);
}

TEST(Helpers, SignDistanceAndTruncation) {
    EXPECT_EQ(signo(0), 1);
    EXPECT_EQ(signo(-0.0), 1);
    EXPECT_EQ(signo(-0.5), -1);
    EXPECT_EQ(signo(std::numeric_limits<double>::quiet_NaN()), -55);
    EXPECT_DOUBLE_EQ(distancia(0, 0, 3, 4), 5);
    EXPECT_EQ(inte(6.9), 6);
    EXPECT_EQ(inte(-6.9), -6);
}

TEST(Helpers, RemainderAndPingPong) {
    EXPECT_EQ(max2(7.9, 3), 1);
    EXPECT_EQ(max2(-7, 3), -1);
    EXPECT_EQ(max2(44, 22), 0);
    EXPECT_EQ(max2(5, 22), 5);
    const std::int32_t expected[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0};
    for (int n = 0; n < 17; ++n) EXPECT_EQ(fuin_fuan(n, 4), expected[n]) << n;
    EXPECT_EQ(fuin_fuan(5.7, 4), 3);
}

TEST(Helpers, RandomRealStaysInItsClosedInterval) {
    test::TestWorld w;
    for (int i = 0; i < 2000; ++i) {
        double r = range(*w.m, -3, 5);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 5);
        // Drawn in single precision.
        ASSERT_EQ(r, static_cast<double>(static_cast<float>(r)));
    }
    EXPECT_EQ(range(*w.m, 2, 2), 2);
}

TEST(Helpers, LayoutPatchesActOnTheSlotInTheRegister) {
    test::TestWorld w;
    Main& m = *w.m;
    m.ireturning = 7;
    m.plane[7].w = 100;
    m.plane[7].screen_move = "on";
    CUA(m);
    EXPECT_DOUBLE_EQ(m.plane[7].w, 75);
    SCR(m);
    EXPECT_EQ(m.plane[7].screen_move, "");
    m.plane[7].screen_move = "on";
    TXT4(m, "BUY");
    EXPECT_EQ(m.plane[7].text, "BUY");
    EXPECT_EQ(m.plane[7].screen_move, "");
    EXPECT_EQ(irn4(m), 7);
    // After a failed add the register is 0 and slot 0 takes the patch.
    m.ireturning = 0;
    TXT4(m, "x");
    EXPECT_EQ(m.plane[0].text, "x");
    // A register outside the list patches nothing out of bounds.
    m.ireturning = 5000;
    CUA(m);
    m.ireturning = -3;
    SCR(m);
}

}  // namespace
}  // namespace rf
