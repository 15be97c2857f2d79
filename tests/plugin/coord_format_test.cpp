/*
 * Table-driven tests of the coordinate helpers. FormatCoord renders an internal coordinate as text
 * in the system chosen by an integer, and FormatCoordUnit adds a unit suffix. AutoUnit picks a
 * system by magnitude, NormalizeAngle folds angles into one turn, and MilToInternal converts mils
 * back to internal units. The cases pin down rounding, removal of trailing zeros, signs near zero,
 * clamping at the int32 limits and the sizes at which automatic units switch.
 */
#include "format/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/platform.h"

namespace {

using morix::FormatCoord;
using morix::FormatCoordUnit;

// value is in internal units; units selects the system; text is the exact expected output.
struct CoordCase {
  std::int32_t value;
  int units;
  const char* text;
};

class FormatCoordTest : public ::testing::TestWithParam<CoordCase> {};

TEST_P(FormatCoordTest, Text) { EXPECT_EQ(FormatCoord(GetParam().value, GetParam().units), GetParam().text); }

// With units 0, 10000 internal units make one mil: 25000 gives "2.5", and trailing zeros are
// dropped. Values of ±4 round to "0" with no minus sign. 9995 is 0.9995 mil and rounds up to "1".
// INT32_MAX is 214748.3647 mil, which shows as 214748.365.
INSTANTIATE_TEST_SUITE_P(Mils, FormatCoordTest,
                         ::testing::Values(CoordCase{0, 0, "0"}, CoordCase{25000, 0, "2.5"}, CoordCase{100000, 0, "10"},
                                           CoordCase{12344, 0, "1.234"}, CoordCase{123456789, 0, "12345.679"},
                                           CoordCase{-12344, 0, "-1.234"}, CoordCase{4, 0, "0"}, CoordCase{-4, 0, "0"},
                                           // A fourth decimal of 5 rounds by the binary value of the double.
                                           CoordCase{5, 0, "0.001"}, CoordCase{25, 0, "0.003"},
                                           CoordCase{625, 0, "0.062"}, CoordCase{-5, 0, "-0.001"},
                                           CoordCase{-625, 0, "-0.062"}, CoordCase{9995, 0, "1"},
                                           CoordCase{-9995, 0, "-1"}, CoordCase{INT32_MAX, 0, "214748.365"},
                                           CoordCase{INT32_MIN, 0, "-214748.365"}, CoordCase{10, 0, "0.001"},
                                           CoordCase{1000000, 0, "100"}));

// Units 6 and 7 switch by size: 4999999 with units 6 stays at 500 of the smaller unit, while
// 5000000 becomes 0.5 of a larger one (inches, by the suffix cases). 39370077 and 39370078 switch
// the same way for units 7.
INSTANTIATE_TEST_SUITE_P(OtherUnits, FormatCoordTest,
                         ::testing::Values(CoordCase{10000000, 2, "1"}, CoordCase{12345678, 2, "1.235"},
                                           CoordCase{100000, 4, "1"}, CoordCase{10000, 1, "0.03"},
                                           CoordCase{393701, 1, "1"}, CoordCase{-393701, 1, "-1"},
                                           CoordCase{3937008, 3, "1"}, CoordCase{393700787, 5, "1"},
                                           // Automatic units choose by size.
                                           CoordCase{4999999, 6, "500"}, CoordCase{5000000, 6, "0.5"},
                                           CoordCase{39370077, 7, "100"}, CoordCase{39370078, 7, "10"}));

struct UnitCase {
  std::int32_t value;
  int units;
  const char* text;
};

class FormatCoordUnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(FormatCoordUnitTest, TextWithSuffix) {
  EXPECT_EQ(FormatCoordUnit(GetParam().value, GetParam().units), GetParam().text);
}

// The suffix follows the unit actually chosen, and negative values switch as their magnitudes do.
// Units 4 gets no suffix, as 100000 printing "1" shows.
INSTANTIATE_TEST_SUITE_P(Cases, FormatCoordUnitTest,
                         ::testing::Values(UnitCase{25000, 0, "2.5mil"}, UnitCase{1000000, 0, "100mil"},
                                           UnitCase{-5000000, 6, "-0.5in"}, UnitCase{-4999999, 6, "-500mil"},
                                           UnitCase{100000, 4, "1"}, UnitCase{393700787, 7, "1m"},
                                           UnitCase{10000, 7, "0.03mm"}, UnitCase{39370078, 7, "10cm"}));

// The result depends on both the magnitude and the starting system. Just below 393700787, system 5
// gives 3; at 393700787, system 7 gives 5. INT32_MIN is large enough to move system 0 to 2, and
// system 9 comes back unchanged for a small value.
TEST(AutoUnitTest, ThresholdsAndOtherSystems) {
  EXPECT_EQ(morix::AutoUnit(4999999, 0), 0);
  EXPECT_EQ(morix::AutoUnit(-5000000, 2), 2);
  EXPECT_EQ(morix::AutoUnit(39370077, 1), 1);
  EXPECT_EQ(morix::AutoUnit(39370078, 3), 3);
  EXPECT_EQ(morix::AutoUnit(393700786, 5), 3);
  EXPECT_EQ(morix::AutoUnit(393700787, 7), 5);
  EXPECT_EQ(morix::AutoUnit(INT32_MIN, 0), 2);
  EXPECT_EQ(morix::AutoUnit(123, 9), 9);
}

// Results lie in [0, 360], and 360 is kept: positive whole turns map to 360, while -720 maps to 0.
// -360 must give positive zero, which EXPECT_EQ alone cannot tell apart from -0.0, hence the
// signbit check.
TEST(NormalizeAngleTest, IntoZeroTo360) {
  EXPECT_EQ(morix::NormalizeAngle(360.0), 360.0);
  EXPECT_EQ(morix::NormalizeAngle(720.0), 360.0);
  EXPECT_EQ(morix::NormalizeAngle(725.5), 5.5);
  EXPECT_EQ(morix::NormalizeAngle(-90.0), 270.0);
  EXPECT_EQ(morix::NormalizeAngle(-720.0), 0.0);
  EXPECT_FALSE(std::signbit(morix::NormalizeAngle(-360.0)));
  EXPECT_EQ(morix::NormalizeAngle(0.0), 0.0);
}

// One mil is 10000 internal units. Half a unit (0.00005 mil) rounds to the even neighbour 0, and
// results past the int32 range clamp to INT32_MAX.
TEST(MilToInternalTest, RoundsHalvesToEven) {
  EXPECT_EQ(morix::MilToInternal(1.0), 10000);
  EXPECT_EQ(morix::MilToInternal(-2.5), -25000);
  EXPECT_EQ(morix::MilToInternal(0.00005), 0);  // 0.5 unit: to even
  EXPECT_EQ(morix::MilToInternal(1e9), INT32_MAX);
}

}  // namespace
