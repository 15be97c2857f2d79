#include "format/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <cstdlib>

namespace morix {

namespace {

constexpr int kSignificantDigits = 15;

// A decimal magnitude: digits d0 d1 ... with d0 standing at 10^exponent.
// No digits means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The exact decimal expansion of a finite double. Every double has a finite
// expansion of at most 767 significant digits; to_chars in scientific form with
// that precision prints all of them, correctly, without any locale.
Decimal ExactDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0.0) return d;

  char buffer[800];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 766);
  // The buffer holds the longest possible text; to_chars cannot fail here.
  (void)ec;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  d.exponent = exponent;
  return d;
}

void TrimTrailingZeros(Decimal& d) {
  const std::size_t last = d.digits.find_last_not_of('0');
  if (last == std::string::npos)
    d.digits.clear();
  else
    d.digits.resize(last + 1);
}

// Keeps the first `keep` digits, rounding the magnitude half up, i.e. the
// signed value half away from zero. keep may be zero or negative, in which
// case the value rounds to a single unit at 10^(exponent - keep + 1) or to 0.
void RoundToDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') {
      d.digits[i - 1] = '0';
      --i;
    }
    if (i > 0) {
      ++d.digits[i - 1];
    } else {
      // All nines (or nothing kept): the carry opens a new leading digit.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  TrimTrailingZeros(d);
}

// The value as the formats see it: 15 significant digits, no trailing zeros.
Decimal Rounded(double value) {
  Decimal d = ExactDecimal(value);
  RoundToDigits(d, kSignificantDigits);
  TrimTrailingZeros(d);
  return d;
}

// Digit k of the decimal (k counted from d0), '0' beyond the stored ones.
char DigitAt(const Decimal& d, int k) {
  return k >= 0 && k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(k)] : '0';
}

// Whole numbers below 10^15 are their own 15-digit decimal: both formats
// print them from the integer, without the exact expansion.
bool IsSmallWhole(double value, std::int64_t& whole) {
  if (!(std::fabs(value) < 1e15) || value != std::trunc(value)) return false;
  whole = static_cast<std::int64_t>(value);
  return true;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixed1(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (std::int64_t whole; IsSmallWhole(value, whole)) return FormatInt(whole) + ".0";
  Decimal d = Rounded(value);
  // Keep the digits down to the first decimal place, 10^-1.
  RoundToDigits(d, d.exponent + 2);
  if (d.digits.empty()) return "0.0";

  std::string text;
  if (d.negative) text += '-';
  if (d.exponent < 0) {
    text += '0';
  } else {
    for (int k = 0; k <= d.exponent; ++k) text += DigitAt(d, k);
  }
  text += '.';
  text += DigitAt(d, d.exponent + 1);
  return text;
}

std::string FormatGeneral(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (std::int64_t whole; IsSmallWhole(value, whole)) return FormatInt(whole);
  const Decimal d = Rounded(value);
  if (d.digits.empty()) return "0";

  const int count = static_cast<int>(d.digits.size());
  std::string text;
  if (d.negative) text += '-';

  if (d.exponent < -5 || d.exponent >= kSignificantDigits) {
    text += d.digits[0];
    if (count > 1) {
      text += '.';
      text.append(d.digits, 1, std::string::npos);
    }
    text += 'E';
    text += FormatInt(d.exponent);
    return text;
  }

  if (d.exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    text += d.digits;
    return text;
  }
  for (int k = 0; k <= d.exponent; ++k) text += DigitAt(d, k);
  if (count > d.exponent + 1) {
    text += '.';
    text.append(d.digits, static_cast<std::size_t>(d.exponent + 1), std::string::npos);
  }
  return text;
}

std::string FormatInt(std::int64_t value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}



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

namespace {

// Mils from whole host units, by integer arithmetic: exact wherever the
// digit after the third decimal is not 5, since then the converted double
// lies at least a tenth of a thousandth away from a rounding boundary and
// the conversion's error cannot move it across.  False for the ties, which
// the binary value of the double decides.
bool FormatMilsExactly(std::int32_t value, std::string& out) {
  const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  const std::int64_t rest = magnitude % 10000;  // ten-thousandths of a mil
  if (rest % 10 == 5) return false;
  std::uint64_t whole = static_cast<std::uint64_t>(magnitude / 10000);
  std::uint64_t thousandths = static_cast<std::uint64_t>(rest / 10 + (rest % 10 > 5 ? 1 : 0));
  if (thousandths == 1000) {
    ++whole;
    thousandths = 0;
  }
  if (value < 0 && (whole != 0 || thousandths != 0)) out += '-';
  AppendInteger(out, whole);
  if (thousandths != 0) {
    char digits[3] = {static_cast<char>('0' + thousandths / 100), static_cast<char>('0' + thousandths / 10 % 10),
                      static_cast<char>('0' + thousandths % 10)};
    int len = 3;
    while (digits[len - 1] == '0') --len;
    out += '.';
    out.append(digits, static_cast<std::size_t>(len));
  }
  return true;
}

std::int32_t ClampToCoord(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t CoordSum(std::int32_t a, std::int32_t b) { return ClampToCoord(std::int64_t{a} + b); }
std::int32_t CoordDifference(std::int32_t a, std::int32_t b) { return ClampToCoord(std::int64_t{a} - b); }

std::string FormatCoord(std::int32_t value, int units) {
  std::string out;
  AppendCoord(out, value, units);
  return out;
}

void AppendCoord(std::string& out, std::int32_t value, int units) {
  // FormatMilsExactly appends nothing when it declines.
  if (units == kMil && FormatMilsExactly(value, out)) return;
  out += FormatCoordConverted(value, units);
}

// The value is cut into its whole part and its fraction; the fraction is
// rounded to 3 (imperial) or 5 (metric) decimals, the product being formed in
// extended precision and rounded half to even, so a binary value just above
// or below a decimal half decides the digit.  The sum is then printed with 3
// or 2 decimals and trailing zeros and a bare point are removed.
std::string FormatCoordConverted(std::int32_t value, int units) {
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
    out += '.';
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
