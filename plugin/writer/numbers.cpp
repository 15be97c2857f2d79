#include "writer/numbers.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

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

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixed1(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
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

}  // namespace morix
