#include "writer/coord_format.h"

#include <cmath>
#include <cstdlib>

#include "platform/platform.h"

namespace morix {

namespace {
bool IsImperial(int units) { return units == 0 || units == 2 || units == 4 || units == 6; }
bool IsMetric(int units) { return units == 1 || units == 3 || units == 5 || units == 7; }

// The converted value of the unit table, as a double.
double Convert(std::int32_t value, int units) {
  const double v = value;
  switch (units) {
    case kMil:
      return v / 10000.0;
    case kMM:
      return v * 0.0254 / 10000.0;
    case kInch:
      return v / 10000000.0;
    case kCM:
      return v * 0.0254 / 100000.0;
    case kDefaultUnit:
      return v / 100000.0;
    case kMetre:
      return v * 0.0254 / 10000000.0;
    default:
      return v / 10000.0;
  }
}

void AppendInteger(std::string& out, std::uint64_t n) {
  char digits[24];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}
}  // namespace

int AutoUnit(std::int32_t value, int system) {
  const std::int64_t a = std::llabs(static_cast<std::int64_t>(value));
  if (IsImperial(system)) return a < 5000000 ? kMil : kInch;
  if (IsMetric(system)) return a > 393700786 ? kMetre : a >= 39370078 ? kCM : kMM;
  return system;
}

const char* UnitSuffix(int units) {
  static const char* const kSuffix[] = {"mil", "mm", "in", "cm", "", "m", "AutoImperial", "AutoMetric"};
  return units >= 0 && units < 8 ? kSuffix[units] : "";
}

// The value is cut into its whole part and its fraction; the fraction is
// rounded to 3 (imperial) or 5 (metric) decimals, the product being formed in
// extended precision and rounded half to even, so a binary value just above
// or below a decimal half decides the digit.  The sum is then printed with 3
// or 2 decimals and trailing zeros and a bare point are removed.
std::string FormatCoord(std::int32_t value, int units) {
  if (units == kAutoImperial) units = AutoUnit(value, 0);
  if (units == kAutoMetric) units = AutoUnit(value, 1);
  const bool metric = IsMetric(units);
  const double v = Convert(value, units);
  const double whole = std::trunc(v);
  const double fraction = v - whole;
  const long double scale = metric ? 100000.0L : 1000.0L;
  const long double scaled = std::nearbyint(static_cast<long double>(fraction) * scale);

  // Digits of |whole| and |scaled| as integers; the fraction may round up to
  // a whole unit.
  const bool negative = v < 0 && (whole != 0 || scaled != 0);
  std::uint64_t intPart = static_cast<std::uint64_t>(std::fabs(whole));
  std::uint64_t fracPart = static_cast<std::uint64_t>(std::fabs(scaled));
  const std::uint64_t one = metric ? 100000 : 1000;
  if (fracPart >= one) {
    intPart += fracPart / one;
    fracPart %= one;
  }
  std::uint64_t printed = fracPart;  // in thousandths (imperial) or hundredths (metric)
  int decimals = 3;
  if (metric) {
    // Printing with two decimals rounds the fifth-decimal value half away
    // from zero.
    decimals = 2;
    printed = fracPart / 1000 + (fracPart % 1000 >= 500 ? 1 : 0);
    if (printed >= 100) {
      intPart += 1;
      printed -= 100;
    }
  }
  std::string out;
  if (negative && (intPart != 0 || printed != 0)) out += '-';
  AppendInteger(out, intPart);
  if (printed != 0) {
    char digits[3];
    std::uint64_t p = printed;
    for (int i = decimals - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + p % 10);
      p /= 10;
    }
    int len = decimals;
    while (len > 0 && digits[len - 1] == '0') --len;
    out += platform::DecimalSeparator();
    out.append(digits, static_cast<std::size_t>(len));
  }
  return out;
}

std::string FormatCoordUnit(std::int32_t value, int units) {
  if (units == kAutoImperial) units = AutoUnit(value, 0);
  if (units == kAutoMetric) units = AutoUnit(value, 1);
  return FormatCoord(value, units) + UnitSuffix(units);
}

double NormalizeAngle(double degrees) {
  if (!std::isfinite(degrees)) return degrees;
  if (degrees > 360.0) degrees = std::fmod(degrees, 360.0) == 0.0 ? 360.0 : std::fmod(degrees, 360.0);
  if (degrees < 0.0) {
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0) degrees += 360.0;
  }
  return degrees == 0.0 ? 0.0 : degrees;  // never -0
}

std::int32_t MilToInternal(double mils) {
  const double units = std::nearbyint(mils * 10000.0);
  if (!(units >= -2147483648.0)) return INT32_MIN;
  if (units > 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(units);
}

}  // namespace morix
