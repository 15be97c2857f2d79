#include "format/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <vector>
#include <string>

#include "platform/platform.h"

namespace morix {
namespace {

struct NumberCase {
  double value;
  const char* fixed1;
  const char* general;
};

// Each row: the value, its "%.1f" text and its "%g" text.
const NumberCase kNumberCases[] = {
    // Whole numbers and plain fractions.
    {0.0, "0.0", "0"},
    {90.0, "90.0", "90"},
    {-270.0, "-270.0", "-270"},
    {45.0, "45.0", "45"},
    {22.5, "22.5", "22.5"},
    {0.19843, "0.2", "0.19843"},
    {138.9, "138.9", "138.9"},
    {-1234.5678, "-1234.6", "-1234.5678"},
    // Halves round away from zero, exact binary halves included.
    {0.25, "0.3", "0.25"},
    {-0.25, "-0.3", "-0.25"},
    {0.75, "0.8", "0.75"},
    {2.45, "2.5", "2.45"},
    {0.05, "0.1", "0.05"},
    {-0.05, "-0.1", "-0.05"},
    // Binary values just below a decimal half count as the half.
    {0.15, "0.2", "0.15"},
    {0.35, "0.4", "0.35"},
    // Rounding that carries into a new leading digit.
    {9.96, "10.0", "9.96"},
    {-99.95, "-100.0", "-99.95"},
    // Values rounding to zero have no sign; negative zero neither.
    {-0.0, "0.0", "0"},
    {0.04, "0.0", "0.04"},
    {-0.04, "0.0", "-0.04"},
    // 15 significant digits at most, no trailing zeros.
    {1.0 / 3.0, "0.3", "0.333333333333333"},
    {2.0 / 3.0, "0.7", "0.666666666666667"},
    {0.1 + 0.2, "0.3", "0.3"},
    {123456.789012345678, "123456.8", "123456.789012346"},
    // The exponent form starts below 0.00001.
    {0.0001, "0.0", "0.0001"},
    {0.00001, "0.0", "0.00001"},
    {0.0000123, "0.0", "0.0000123"},
    {9.99999999999999e-6, "0.0", "9.99999999999999E-6"},
    {9.999999999999999e-6, "0.0", "0.00001"},
    {1e-7, "0.0", "1E-7"},
    {-1.5e-7, "0.0", "-1.5E-7"},
    {1.25e-100, "0.0", "1.25E-100"},
    {5e-324, "0.0", "4.94065645841247E-324"},
    // ... and at 16 digits before the point.
    {1e14, "100000000000000.0", "100000000000000"},
    {999999999999999.0, "999999999999999.0", "999999999999999"},
    {999999999999999.9, "1000000000000000.0", "1E15"},
    {1e15, "1000000000000000.0", "1E15"},
    {-1.5e20, "-150000000000000000000.0", "-1.5E20"},
    {123456789012345678.0, "123456789012346000.0", "1.23456789012346E17"},
};

TEST(NumbersTest, FixedAndGeneralTexts) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.general);
    EXPECT_EQ(FormatFixed1(c.value), c.fixed1);
    EXPECT_EQ(FormatGeneral(c.value), c.general);
  }
}

TEST(NumbersTest, NonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(FormatGeneral(inf), "INF");
  EXPECT_EQ(FormatGeneral(-inf), "-INF");
  EXPECT_EQ(FormatGeneral(nan), "NAN");
  EXPECT_EQ(FormatFixed1(-inf), "-INF");
  EXPECT_EQ(FormatFixed1(nan), "NAN");
}

TEST(NumbersTest, Integers) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-42, "-42"},
      {2147483647, "2147483647"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatInt(c.value), c.text);
}



// Each row: a host value, a unit, FormatCoord's text and FormatCoordUnit's.
struct CoordCase {
  std::int32_t value;
  int units;
  const char* text;
  const char* withUnit;
};

const CoordCase kCoordCases[] = {
    {0, kMil, "0", "0mil"},
    {25000, kMil, "2.5", "2.5mil"},
    {100000, kMil, "10", "10mil"},
    {12344, kMil, "1.234", "1.234mil"},
    {123456789, kMil, "12345.679", "12345.679mil"},
    {-12344, kMil, "-1.234", "-1.234mil"},
    {4, kMil, "0", "0mil"},
    {-4, kMil, "0", "0mil"},
    // A fourth decimal of 5 rounds by the binary value of the double.
    {5, kMil, "0.001", "0.001mil"},
    {25, kMil, "0.003", "0.003mil"},
    {625, kMil, "0.062", "0.062mil"},
    {-5, kMil, "-0.001", "-0.001mil"},
    {-625, kMil, "-0.062", "-0.062mil"},
    {9995, kMil, "1", "1mil"},
    {-9995, kMil, "-1", "-1mil"},
    {INT32_MAX, kMil, "214748.365", "214748.365mil"},
    {INT32_MIN, kMil, "-214748.365", "-214748.365mil"},
    {10, kMil, "0.001", "0.001mil"},
    {1000000, kMil, "100", "100mil"},
    {10000000, kInch, "1", "1in"},
    {12345678, kInch, "1.235", "1.235in"},
    {100000, kDefaultUnit, "1", "1"},
    {10000, kMM, "0.03", "0.03mm"},
    {393701, kMM, "1", "1mm"},
    {-393701, kMM, "-1", "-1mm"},
    {3937008, kCM, "1", "1cm"},
    {393700787, kMetre, "1", "1m"},
    // Automatic units choose by size, and the suffix names the unit chosen.
    {4999999, kAutoImperial, "500", "500mil"},
    {-4999999, kAutoImperial, "-500", "-500mil"},
    {5000000, kAutoImperial, "0.5", "0.5in"},
    {-5000000, kAutoImperial, "-0.5", "-0.5in"},
    {10000, kAutoMetric, "0.03", "0.03mm"},
    {39370077, kAutoMetric, "100", "100mm"},
    {39370078, kAutoMetric, "10", "10cm"},
    {393700787, kAutoMetric, "1", "1m"},
};

TEST(FormatCoordTest, TextsInEveryUnit) {
  for (const CoordCase& c : kCoordCases) {
    EXPECT_EQ(FormatCoord(c.value, c.units), c.text) << c.value << " in unit " << c.units;
    EXPECT_EQ(FormatCoordUnit(c.value, c.units), c.withUnit) << c.value << " in unit " << c.units;
  }
}

TEST(AutoUnitTest, ThresholdsAndOtherSystems) {
  EXPECT_EQ(AutoUnit(4999999, 0), 0);
  EXPECT_EQ(AutoUnit(-5000000, 2), 2);
  EXPECT_EQ(AutoUnit(39370077, 1), 1);
  EXPECT_EQ(AutoUnit(39370078, 3), 3);
  EXPECT_EQ(AutoUnit(393700786, 5), 3);
  EXPECT_EQ(AutoUnit(393700787, 7), 5);
  EXPECT_EQ(AutoUnit(INT32_MIN, 0), 2);
  EXPECT_EQ(AutoUnit(123, 9), 9);
}

TEST(NormalizeAngleTest, IntoZeroTo360) {
  EXPECT_EQ(NormalizeAngle(360.0), 360.0);
  EXPECT_EQ(NormalizeAngle(720.0), 360.0);
  EXPECT_EQ(NormalizeAngle(725.5), 5.5);
  EXPECT_EQ(NormalizeAngle(-90.0), 270.0);
  EXPECT_EQ(NormalizeAngle(-720.0), 0.0);
  EXPECT_FALSE(std::signbit(NormalizeAngle(-360.0)));
  EXPECT_EQ(NormalizeAngle(0.0), 0.0);
}

TEST(MilToInternalTest, RoundsHalvesToEven) {
  EXPECT_EQ(MilToInternal(1.0), 10000);
  EXPECT_EQ(MilToInternal(-2.5), -25000);
  EXPECT_EQ(MilToInternal(0.00005), 0);  // 0.5 unit: to even
  EXPECT_EQ(MilToInternal(1e9), INT32_MAX);
}


// The road FormatCoord takes for mils gives the text of the conversion
// through a double for every value, ties included.
TEST(FormatCoordTest, MilsByIntegersAgreeWithTheConversion) {
  std::mt19937 random(20261212);
  std::vector<std::int32_t> values = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 5, -9995, 9995, 5, -5};
  for (std::int32_t v = -300000; v <= 300000; ++v) values.push_back(v);
  for (int i = 0; i < 200000; ++i) values.push_back(static_cast<std::int32_t>(random()));
  for (std::int32_t v : values) ASSERT_EQ(FormatCoord(v, kMil), FormatCoordConverted(v, kMil)) << v;
}

// A C++ locale whose numbers use ',' as the decimal point.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Every number text of the output prints '.' and no grouping, whatever the
// process's separator setting and locales say.
TEST(NumberTextTest, PointWhateverTheSeparatorAndLocale) {
  const char savedSeparator = platform::DecimalSeparator();
  const std::locale savedLocale = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const std::string savedCLocale = std::setlocale(LC_ALL, nullptr);
  // A C locale with a decimal comma too, where the machine has one (the C++
  // locale above always is).
  bool commaCLocale = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      commaCLocale = true;
      break;
    }
  }
  platform::SetDecimalSeparator(',');

  EXPECT_EQ(FormatCoord(25000, kMil), "2.5");
  EXPECT_EQ(FormatCoord(123456789, kMil), "12345.679");
  EXPECT_EQ(FormatCoord(-12344, kMil), "-1.234");
  EXPECT_EQ(FormatCoord(254000, kMM), "0.65");
  EXPECT_EQ(FormatCoordUnit(25000, kMil), "2.5mil");
  EXPECT_EQ(FormatFixed1(1234.25), "1234.3");
  EXPECT_EQ(FormatGeneral(0.19843), "0.19843");
  EXPECT_EQ(FormatGeneral(1234567.5), "1234567.5");
  EXPECT_EQ(FormatInt(1234567), "1234567");

  platform::SetDecimalSeparator(savedSeparator);
  std::setlocale(LC_ALL, savedCLocale.c_str());
  std::locale::global(savedLocale);
  if (!commaCLocale) RecordProperty("c_locale", "none with a decimal comma on this machine");
}

}  // namespace
}  // namespace morix
